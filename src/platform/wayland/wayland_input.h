/*
 * The seat's keyboard and pointer: their events fed to the core (the
 * keyboard through wayland_keyboard.h), and the pointer's shape, by name
 * where the compositor offers cursor-shape-v1, else from the cursor theme.
 */
#ifndef CALC_WAYLAND_INPUT_H
#define CALC_WAYLAND_INPUT_H

struct wl_keyboard;
struct wl_pointer;

void WaylandKeyboardAttach(wl_keyboard *keyboard);
void WaylandKeyboardDetach();
void WaylandPointerAttach(wl_pointer *pointer);
void WaylandPointerDetach();
// The buffer scale changed: the pointer's image follows.
void WaylandPointerScaleChanged();
// Shows the pointer in the shape (a MouseCursor value) over the window.
void WaylandSetPointerShape(int shape);
// Shows the cursor theme's cursor of the name (left_ptr where it has none),
// for the pointer's latest entry.
void WaylandShowCursor(const char *name);

#endif
