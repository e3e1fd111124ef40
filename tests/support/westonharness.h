/*
 * Weston harness: a private weston on its X11 backend inside a private Xvfb,
 * for the end-to-end tests of what a compositor without server-side
 * decorations shows (GNOME's kind; weston offers no xdg-decoration either).
 *
 * weston's one output is an X window; its pixels are read back from Xvfb,
 * and input reaches weston's seat through XTest on that window. The output
 * shows weston's plain background (no panel, no animations); weston draws
 * its pointer into the output's pixels, so the pointer is parked in the
 * output's bottom-right corner whenever it is not in use, and what is shown
 * there is not the windows'. Every wait has a timeout.
 * Functions that can fail return false and leave the reason in LastError().
 */
#ifndef CALC_TESTS_SUPPORT_WESTONHARNESS_H
#define CALC_TESTS_SUPPORT_WESTONHARNESS_H

#include "rgb_image.h"
#include "xharness.h"

#include <string>
#include <vector>

namespace wst {

// The background weston's desktop shell paints, which no window pixel matches.
constexpr xh::Rgb BACKGROUND{32, 64, 96};

const std::string &LastError();

struct WestonServer {
    xh::XServer x;
    xh::ChildProcess compositor;
    std::string folder;       // the harness's own: configuration, runtime folder
    std::string runtimeDir;   // XDG_RUNTIME_DIR of weston and its clients
    std::string socket;       // WAYLAND_DISPLAY, a name in runtimeDir
    xh::XWindow output = 0;   // weston's output window in Xvfb
    int width = 0, height = 0;  // the output's, in its pixels
};

// weston on PATH; false (the reason in LastError) when it is not there.
bool WestonPresent();

// An output of width x height logical pixels at the scale; the output's
// pixels (width and height in the record) are the scale times as many.
bool StartWeston(WestonServer *server, int width = 1024, int height = 900, int scale = 1, double timeoutSeconds = 15);
void StopWeston(WestonServer *server);

// "NAME=value" entries a client of weston needs (WAYLAND_DISPLAY, XDG_RUNTIME_DIR).
std::vector<std::string> ClientEnvironment(const WestonServer &server);

// The output's pixels now.
bool ReadOutput(const WestonServer &server, RgbImage *image);

// The box of every pixel that is not the background, in output pixels,
// leaving out the corner where the pointer is parked; false when there is none.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};
bool ShownBox(const RgbImage &output, Box *box);

// Input on the output, in its pixels (XTest; weston takes them as the
// logical point they lie in); keys go to weston's window.
bool MovePointer(const WestonServer &server, int x, int y);
// The pointer parked in the output's bottom-right corner, then off the output.
bool PointerAway(const WestonServer &server);
bool PressButton(const WestonServer &server, int button = 1);
bool ReleaseButton(const WestonServer &server, int button = 1);
// From one point to another in steps, the button held from the first to the last.
bool Drag(const WestonServer &server, int fromX, int fromY, int toX, int toY, xh::KeySymbol modifier = 0);
bool TypeText(const WestonServer &server, const std::string &text);
bool TapKey(const WestonServer &server, xh::KeySymbol keysym);

}  // namespace wst

#endif
