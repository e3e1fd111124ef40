/*
 * Fractional scaling: the viewporter and fractional-scale-v1, used only when
 * the compositor offers both. The window's surface then gets a viewport,
 * whose destination is its logical size, and the compositor's preferred
 * scale, kept in the state for the backend to follow.
 */
#ifndef CALC_WAYLAND_FRACTIONAL_H
#define CALC_WAYLAND_FRACTIONAL_H

#include <cstdint>

struct wl_registry;

// Binds the global when it is one of the two; false when it is neither.
bool WaylandFractionalGlobal(wl_registry *registry, uint32_t name, const char *interface, uint32_t version);

// The window's surface gets its viewport and fractional scale, where both
// protocols are offered.
void WaylandFractionalAttach();

// The surface has them: its buffers go out at scale 1 through the viewport.
bool WaylandFractionalActive();

// The size the next buffer is shown at, in logical pixels.
void WaylandViewportDestination(int width, int height);

void WaylandFractionalClose();

#endif
