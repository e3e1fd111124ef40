/*
 * Key press to changed pixels on Wayland: a digit typed through the rig's
 * virtual keyboard, and the first frame of the output, copied through
 * wlr-screencopy's copy_with_damage (asked for before the press), that shows
 * the strip across the calculator's expression line changed by a typed
 * character. The presses follow the X11 figure's pattern (key_latency.h), so
 * the blinking caret stays in its shown half there too.
 */
#ifndef CALC_BENCH_E2E_WAYLAND_KEY_LATENCY_H
#define CALC_BENCH_E2E_WAYLAND_KEY_LATENCY_H

#include "key_latency.h"
#include "wharness.h"
#include "wharness_screencopy.h"

// The calculator's window is the one at `window` on the output; one press
// that is not counted comes first.
bool MeasureWaylandKeyLatency(wh::WaylandServer *server, wh::ScreenCopy *copy, const wh::WindowInfo &window,
                              int presses, KeyLatency *latency);

#endif
