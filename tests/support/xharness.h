/*
 * X harness: drives real programs in a private Xvfb for the end-to-end tests,
 * the window layer's probes and the desktop figures.
 *
 * It starts its own X server (so nothing appears on a developer's desktop),
 * launches a program with DISPLAY pointing at it, finds the program's window
 * by title, sends real input through XTest, reads the window's pixels back,
 * resizes and closes the window, and waits for the program's exit status.
 * Every wait has a timeout and every child is killed when it is not reaped,
 * so a failing scenario never hangs.
 *
 * One header for each job: processes and the server, windows, input, pixels.
 * Xlib itself stays out of them (its macros None, Bool and Status clash with
 * other headers); the X types appear as opaque handles. Functions that can
 * fail return false and leave the reason in LastError().
 */
#ifndef CALC_TESTS_SUPPORT_XHARNESS_H
#define CALC_TESTS_SUPPORT_XHARNESS_H

#include "xharness_input.h"
#include "xharness_pixels.h"
#include "xharness_process.h"
#include "xharness_window.h"

#endif
