/*
 * Assistive window: what the accessibility bridge needs of the window layer
 * beyond raylib's API: where the window is and whether it has the focus, its
 * pixels against the canvas's, the root window's AT_SPI_BUS, and a way to end
 * the frame wait for a click an assistive technology asked for.
 */
#ifndef CALC_PLATFORM_ASSISTIVE_WINDOW_H
#define CALC_PLATFORM_ASSISTIVE_WINDOW_H

// The window's top-left corner on the screen (x and y may be null) and
// whether it has the input focus, from the backend.
bool AssistiveWindowPlacement(int *x, int *y, bool *focused);

// How a box in the canvas's pixels becomes one in the window's own, as
// assistive technologies want it: scale canvas pixels make a window pixel,
// in 120ths, and where the canvas's 0,0 lies in the window.
struct AssistiveWindowUnits {
    int scale;
    int offsetX, offsetY;
};

// The window's units now, from the backend: 120, 0, 0 on X11; on Wayland
// the buffer's scale and the content's place below our own title bar.
AssistiveWindowUnits AssistiveUnits();

// A text property of the X root window (AT_SPI_BUS), from the backend.
bool AssistiveRootProperty(const char *name, char *text, int capacity);

// Whether the window is on an X display (whose root window and display name
// say where the accessibility bus is), from the backend.
bool AssistiveWindowOnX();

// Ends the frame wait now, so that the next frame starts at once; no input
// event is made.
void WakeFrameForAssistiveAction();

#endif
