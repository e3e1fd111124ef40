/*
 * The few X calls the desktop figures need beyond the X harness, kept lean
 * because they sit inside timed loops: a strip read back as the server's raw
 * bytes (one request, no attribute query), key and button events sent with
 * the key code looked up beforehand, and colour checks on such strips.
 */
#ifndef CALC_BENCH_E2E_BENCH_X11_H
#define CALC_BENCH_E2E_BENCH_X11_H

#include "xharness.h"

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

// A rectangle of a window, in window pixels.
struct Strip {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The strip's pixels as XGetImage returns them, 32 bits a pixel in the
// server's order; false when the window is gone or the strip is not on screen.
bool ReadStrip(_XDisplay *display, xh::XWindow window, Strip strip, std::vector<uint32_t> *pixels);
// True when the strip reads back and every pixel has the colour.
bool StripIs(_XDisplay *display, xh::XWindow window, Strip strip, xh::Rgb colour);

// The key that carries the keysym unshifted; 0 when there is none.
unsigned KeyCodeOf(_XDisplay *display, xh::KeySymbol keysym);
// One XTest event, flushed at once; nothing waits for the server.
void SendKeyEvent(_XDisplay *display, unsigned keyCode, bool down);
void SendButtonEvent(_XDisplay *display, int button, bool down);

// Waits until no viewable window has the title (the last program's window
// goes away a little after its process).
bool WaitForNoWindow(_XDisplay *display, const std::string &title, double timeoutSeconds);

// Prints "bench_desktop: what", with the harness's reason when asked, and
// returns false.
bool Complain(const std::string &what, bool withHarnessReason = true);

// Sleeps until the monotonic clock reads the time (xh::Now), in whole ms or less.
void SleepUntil(double when);

#endif
