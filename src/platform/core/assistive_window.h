/*
 * Assistive window: what the accessibility bridge needs of the window layer
 * beyond raylib's API: where the window is and whether it has the focus, the
 * root window's AT_SPI_BUS, and a way to end the frame wait for a click an
 * assistive technology asked for.
 */
#ifndef CALC_PLATFORM_ASSISTIVE_WINDOW_H
#define CALC_PLATFORM_ASSISTIVE_WINDOW_H

// The window's top-left corner on the screen (x and y may be null) and
// whether it has the input focus, from the backend.
bool AssistiveWindowPlacement(int *x, int *y, bool *focused);

// A text property of the X root window (AT_SPI_BUS), from the backend.
bool AssistiveRootProperty(const char *name, char *text, int capacity);

// Whether the window is on an X display (whose root window and display name
// say where the accessibility bus is), from the backend.
bool AssistiveWindowOnX();

// Ends the frame wait now, so that the next frame starts at once; no input
// event is made.
void WakeFrameForAssistiveAction();

#endif
