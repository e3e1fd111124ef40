/*
 * X harness: drives real programs in a private Xvfb for the end-to-end tests
 * and the desktop figures.
 *
 * It starts its own X server (so nothing appears on a developer's desktop),
 * launches a program with DISPLAY pointing at it, finds the program's window
 * by title, sends real input through XTest, reads the window's pixels back,
 * resizes and closes the window, and waits for the program's exit status.
 * Every wait has a timeout and every child is killed when it is not reaped,
 * so a failing scenario never hangs.
 *
 * Xlib itself stays out of this header (its macros None, Bool and Status
 * clash with other headers); the X types appear as opaque handles.
 * Functions that can fail return false and leave the reason in LastError().
 */
#ifndef CALC_TESTS_E2E_XHARNESS_H
#define CALC_TESTS_E2E_XHARNESS_H

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

namespace xh {

using XWindow = unsigned long;  // an X window id
using KeySymbol = unsigned long;  // an X keysym, e.g. XK_Escape from <X11/keysym.h>

// Time a key or button is held in a tap: about one frame at 60 frames a
// second, so the press and the release never fall into the same frame.
constexpr int TAP_HOLD_MS = 20;

struct XServer {
    pid_t pid = -1;
    int number = -1;           // the display number, e.g. 5 for ":5"
    std::string name;          // ":5"
    _XDisplay *display = nullptr;  // the harness's own connection
    std::string logPath;       // Xvfb's stdout and stderr
};

struct LaunchSpec {
    std::vector<std::string> argv;      // argv[0] is the program's path
    std::string display;                // DISPLAY for the child; empty: DISPLAY unset
    std::vector<std::string> extraEnv;  // "NAME=value" entries added or replacing
    std::vector<std::string> removeEnv; // names taken out of the environment
    std::string cwd;                    // working folder; empty: the harness's own
};

struct ChildProcess {
    pid_t pid = -1;
    double startTime = 0;      // Now() just before the fork
    std::string stdoutPath;    // where the child's stdout and stderr went
    std::string stderrPath;
    bool reaped = false;
};

struct ExitStatus {
    bool exited = false;       // ended through exit(): code is valid
    int code = -1;
    int signal = 0;            // the signal that ended it, if not exited
};

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb &) const = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width × height × 3, rows top to bottom
};

struct SizeHints {
    bool hasMin = false;       // WM_NORMAL_HINTS' PMinSize
    int minWidth = 0;
    int minHeight = 0;
    bool hasMax = false;       // PMaxSize: a window that cannot grow has max = min
    int maxWidth = 0;
    int maxHeight = 0;
};

struct WindowGeometry {
    int x = 0;                 // top-left corner in root coordinates
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
};

// The reason the last failing call gave.
const std::string &LastError();

// Seconds on a monotonic clock.
double Now();
void SleepMs(int ms);

// X server. StartXServer launches Xvfb on a free display (it picks the number
// itself through -displayfd), with one 24-bit screen and no window manager,
// and connects to it.
bool StartXServer(XServer *server, int width = 1280, int height = 1024, double timeoutSeconds = 10);
void StopXServer(XServer *server);

// Processes. The child gets the harness's environment with DISPLAY set as the
// launch options say, stdin from /dev/null, and stdout and stderr in fresh files.
bool Launch(const LaunchSpec &launch, ChildProcess *child);
// False on timeout (the child keeps running; KillChild ends it).
bool WaitForExit(ChildProcess *child, double timeoutSeconds, ExitStatus *status);
bool IsRunning(ChildProcess *child);
void KillChild(ChildProcess *child);
std::string ReadTextFile(const std::string &path);
std::string ChildStdout(const ChildProcess &child);
std::string ChildStderr(const ChildProcess &child);
// Splits a text into lines; the newline ending the last line makes no empty line.
std::vector<std::string> SplitLines(const std::string &text);

// Windows.
// A viewable top-level window whose WM_NAME or _NET_WM_NAME is the title.
bool FindWindowByTitle(_XDisplay *display, const std::string &title, double timeoutSeconds, XWindow *window);
// The same without waiting: 0 when there is none.
XWindow FindWindowNow(_XDisplay *display, const std::string &title);
bool GetWindowGeometry(_XDisplay *display, XWindow window, WindowGeometry *geometry);
bool GetWindowTitle(_XDisplay *display, XWindow window, std::string *title);
bool FocusWindow(_XDisplay *display, XWindow window);
bool ResizeWindow(_XDisplay *display, XWindow window, int width, int height, double timeoutSeconds);
// WM_NORMAL_HINTS; false when the window has none.
bool GetSizeHints(_XDisplay *display, XWindow window, SizeHints *hints);
// The minimum size from WM_NORMAL_HINTS; false when the hint is not set.
bool GetMinSizeHint(_XDisplay *display, XWindow window, int *width, int *height);
// The close button: a WM_DELETE_WINDOW client message, as a window manager sends it.
bool RequestClose(_XDisplay *display, XWindow window);
bool WindowExists(_XDisplay *display, XWindow window);

// Keyboard, through XTest. Keysyms come from <X11/keysym.h>. TapKey holds
// the key for TAP_HOLD_MS (and shift with it where the keysym needs shift);
// PressKey and ReleaseKey send one event each and do not wait.
bool TapKey(_XDisplay *display, KeySymbol keysym);
bool PressKey(_XDisplay *display, KeySymbol keysym);
bool ReleaseKey(_XDisplay *display, KeySymbol keysym);
// One tap per character (shift held where the character needs it).
bool TypeText(_XDisplay *display, const std::string &text);
// Every character pressed and released at once, as fast as XTest takes them,
// then a sync: a burst that lands between two frames.
bool TypeBurst(_XDisplay *display, const std::string &text);
// Waits until the server has processed every request sent so far.
void Sync(_XDisplay *display);

// Mouse, through XTest, in window coordinates. Buttons: 1 left, 2 middle, 3 right.
bool MoveMouse(_XDisplay *display, XWindow window, int x, int y);
// The same in screen (root window) coordinates.
bool MoveMouseOnScreen(_XDisplay *display, int x, int y);
bool PressButton(_XDisplay *display, int button);
bool ReleaseButton(_XDisplay *display, int button);
bool Click(_XDisplay *display, XWindow window, int x, int y, int button = 1);

// Pixels.
bool GrabWindow(_XDisplay *display, XWindow window, Image *image);
// A rectangle of the window, clipped to it; a full grab of 500x800 takes a
// few ms of the server's time, a strip a small part of that.
bool GrabRegion(_XDisplay *display, XWindow window, int x, int y, int width, int height, Image *image);
Rgb PixelAt(const Image &image, int x, int y);
// Polls the window's pixels every pollMs until the predicate holds; the last
// image read is left in *last (when given), also on timeout.
bool WaitForPixels(_XDisplay *display, XWindow window, const std::function<bool(const Image &)> &predicate,
                   double timeoutSeconds, Image *last = nullptr, int pollMs = 5);
// True when every pixel of the rectangle [x, x+w) × [y, y+h) has the colour.
bool RegionIs(const Image &image, int x, int y, int w, int h, Rgb colour);
bool SavePng(const Image &image, const std::string &path);

// Linux /proc figures of a running process.
bool ResidentKilobytes(pid_t pid, long *kilobytes);
bool CpuSeconds(pid_t pid, double *seconds);

}  // namespace xh

#endif
