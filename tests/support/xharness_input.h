/*
 * X harness, input: real key presses, typing, bursts, pointer motion and
 * clicks, all through XTest.
 */
#ifndef CALC_TESTS_SUPPORT_XHARNESS_INPUT_H
#define CALC_TESTS_SUPPORT_XHARNESS_INPUT_H

#include "xharness_window.h"

#include <string>

struct _XDisplay;

namespace xh {

using KeySymbol = unsigned long;  // an X keysym, e.g. XK_Escape from <X11/keysym.h>

// Time a key or button is held in a tap: about one frame at 60 frames a
// second, so the press and the release never fall into the same frame.
constexpr int TAP_HOLD_MS = 20;

// Keyboard. TapKey holds the key for TAP_HOLD_MS (and shift with it where the
// keysym needs shift); PressKey and ReleaseKey send one event each and do not wait.
bool TapKey(_XDisplay *display, KeySymbol keysym);
bool PressKey(_XDisplay *display, KeySymbol keysym);
bool ReleaseKey(_XDisplay *display, KeySymbol keysym);
// One tap per character (shift held where the character needs it).
bool TypeText(_XDisplay *display, const std::string &text);
// Every character pressed and released at once, as fast as XTest takes them,
// then a sync: a burst that lands between two frames.
bool TypeBurst(_XDisplay *display, const std::string &text);

// Mouse, in window coordinates. Buttons: 1 left, 2 middle, 3 right.
bool MoveMouse(_XDisplay *display, XWindow window, int x, int y);
// The same in screen (root window) coordinates.
bool MoveMouseOnScreen(_XDisplay *display, int x, int y);
bool PressButton(_XDisplay *display, int button);
bool ReleaseButton(_XDisplay *display, int button);
bool Click(_XDisplay *display, XWindow window, int x, int y, int button = 1);

}  // namespace xh

#endif
