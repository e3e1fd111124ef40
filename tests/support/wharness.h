/*
 * Wayland harness: drives real programs under a private headless sway for
 * the end-to-end tests and the desktop figures, as the X harness does under
 * Xvfb.
 *
 * The compositor runs headless with the pixman renderer in a runtime folder
 * of its own (as an unprivileged user when the harness runs as root, since
 * sway refuses root), with every window floating at the output's top-left
 * corner without borders. Input comes from the harness's own client through
 * the virtual keyboard and virtual pointer protocols; pixels are read with
 * grim, windows resized and closed with swaymsg. Every wait has a timeout.
 * Functions that can fail return false and leave the reason in LastError().
 */
#ifndef CALC_TESTS_SUPPORT_WHARNESS_H
#define CALC_TESTS_SUPPORT_WHARNESS_H

#include "rgb_image.h"
#include "xharness_process.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wh {

struct InputClient;

// The reason the last failing call gave.
const std::string &LastError();
// Keeps the reason and returns false (for the harness's own files).
bool FailWith(const std::string &why);

struct WaylandServer {
    xh::ChildProcess compositor;
    std::string runtimeDir;  // XDG_RUNTIME_DIR of the compositor and its clients
    std::string socket;      // WAYLAND_DISPLAY, a name in runtimeDir
    std::string swaySocket;  // SWAYSOCK
    int width = 0, height = 0;
    InputClient *input = nullptr;
};

struct CompositorOptions {
    int width = 1280;
    int height = 1024;
    int scale = 1;
};

// The tools the rig runs, found on PATH; false (with the missing one in
// LastError) when one is not there.
bool RigToolsPresent();

bool StartCompositor(WaylandServer *server, const CompositorOptions &options, double timeoutSeconds = 10);
void StopCompositor(WaylandServer *server);

// "NAME=value" entries a client of the compositor needs (WAYLAND_DISPLAY, XDG_RUNTIME_DIR).
std::vector<std::string> ClientEnvironment(const WaylandServer &server);

// A swaymsg command (or -t <type> when `type` is given); its output in *output.
bool Sway(const WaylandServer &server, const std::string &command, std::string *output = nullptr,
          const std::string &type = "");

struct WindowInfo {
    int x = 0, y = 0, width = 0, height = 0;
    std::string title;
};

// Waits until a window of the app id is mapped, and where it is.
bool WaitForWindow(const WaylandServer &server, const std::string &appId, double timeoutSeconds, WindowInfo *info);
// The window's box and title now; false when there is no such window.
bool FindWindow(const WaylandServer &server, const std::string &appId, WindowInfo *info);

// Whether the compositor at the socket (a name in the runtime folder) offers a
// global of the interface: its registry, read by a client of the harness's own.
bool OffersGlobal(const std::string &runtimeDir, const std::string &socket, const std::string &interface,
                  bool *offered);

// Whether the compositor offers a global of the interface (as its registry
// told the rig's input client at start).
bool CompositorOffers(const WaylandServer &server, const std::string &interface);

// The output's pixels in the box (output coordinates), through grim, at the
// output's own pixels times `scale` (0: grim's choice, the largest integer
// scale of the outputs).
bool ReadPixels(const WaylandServer &server, int x, int y, int width, int height, RgbImage *image,
                double scale = 0);

// Input through the harness's own virtual devices (US layout). Each call
// returns once the compositor has taken the events.
bool TypeText(WaylandServer *server, const std::string &text);
bool TapKey(WaylandServer *server, uint32_t evdevKey);
bool PressKey(WaylandServer *server, uint32_t evdevKey);
bool ReleaseKey(WaylandServer *server, uint32_t evdevKey);
// The pointer to a point of the output.
bool MovePointer(WaylandServer *server, int x, int y);
bool PressButton(WaylandServer *server, uint32_t evdevButton);
bool ReleaseButton(WaylandServer *server, uint32_t evdevButton);

}  // namespace wh

#endif
