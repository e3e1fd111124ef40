/*
 * What a backend gives the core: a window (or none), time, events and a place
 * to show frames.
 *
 * The core (core_*.cpp) implements the raylib API once: input queues, frame
 * clock and pacing, the draw list and its change detection, and the font. It
 * calls these functions. The window layer defines them once
 * (backend_choice.cpp), passing each to the window backend the run opened,
 * whose table (backend_table.h) holds its own functions under its own names
 * (x11/, wayland/); the unit tests' record/backend_record.cpp defines them
 * itself. A backend feeds
 * its events to the core through core.h, and both draw their pixels through
 * the one present path (frame_present.h).
 */
#ifndef CALC_PLATFORM_BACKEND_H
#define CALC_PLATFORM_BACKEND_H

#include "draw_list.h"
#include "raylib.h"

// Opens the window at the size (the backend reports a different actual size
// through CoreWindowSizeEvent); false when it can't, having told the core why
// (CoreWindowProblem) where the user must know more than "no window". It
// never prints and never ends the program.
bool PlatformOpenWindow(int width, int height, const char *title, unsigned int configFlags);
void PlatformCloseWindow();
// Whether a frame loop still has a window to run in.
bool PlatformHasWindow();
void PlatformSetMinSize(int width, int height);

// Seconds since the window opened.
double PlatformTime();

// Hands every waiting event to the core, then waits up to `seconds` (up to
// about a second when the app hinted a long wait) for more until the core
// asks to wake (CoreWakeRequested, core.h); false when the backend cannot
// wait (its clock only moves when told), so the core stops waiting.
bool PlatformWaitEvents(double seconds);

// The wait is over and a frame is about to start: the backend brings in
// anything it keeps until then (the pointer's latest position).
void PlatformFrameStarts();

// Shows the frame: the region's pixels are drawn again from the list (the
// whole view when `whole`), everything else is as last shown.
void PlatformPresent(const DrawList &frame, DrawRegion region, bool whole);

// A text property of the X root window (AT_SPI_BUS, where the accessibility
// bus says it is) into text, NUL-terminated; false when there is none or no
// X root window to read.
bool PlatformReadRootProperty(const char *name, char *text, int capacity);

// Whether the window is on an X display, whose root window and display name
// say where its accessibility bus is; elsewhere (Wayland) only the session
// bus can.
bool PlatformWindowOnX();

// The window's top-left corner on the screen and whether it has the input
// focus; false when the backend cannot tell. x and y may be null: the focus
// alone is asked for once a frame, so it must be known without a round trip.
bool PlatformWindowPlacement(int *x, int *y, bool *focused);

// How the canvas's pixels map to the window's own, as assistive technologies
// are to be told of boxes: scale is how many canvas pixels a window pixel
// is, in 120ths; (offsetX, offsetY) is where the canvas's 0,0 lies in the
// window (below a title bar the backend draws itself). 120, 0, 0 where the
// window is as many pixels as the canvas.
void PlatformAssistiveUnits(int *scale, int *offsetX, int *offsetY);

#endif
