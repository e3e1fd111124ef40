/*
 * Pointer shapes by name through cursor-shape-v1, where the compositor
 * offers it: the compositor draws them from its own theme, so the client
 * never loads one.
 */
#ifndef CALC_WAYLAND_CURSOR_SHAPE_H
#define CALC_WAYLAND_CURSOR_SHAPE_H

#include <cstdint>

struct wl_pointer;
struct wl_registry;

// Binds the shape manager when the global is it; false otherwise.
bool WaylandCursorShapeGlobal(wl_registry *registry, uint32_t name, const char *interface, uint32_t version);

// The pointer's shape device, where the manager is offered (null otherwise).
void WaylandCursorShapeAttach(wl_pointer *pointer);
void WaylandCursorShapeDetach();

// Shows the shape of the cursor theme's name (left_ptr, xterm, hand2, the
// sides and corners) on the pointer's entry of the serial; false when there
// is no shape device, so the theme must do.
bool WaylandShowCursorShape(const char *name, uint32_t serial);

void WaylandCursorShapeClose();

#endif
