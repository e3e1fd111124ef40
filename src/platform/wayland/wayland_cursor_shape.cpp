/*
 * The pointer's shape device and raylib's cursors as its shapes.
 */
#include "wayland_cursor_shape.h"

#include "wayland_state.h"

#include "cursor-shape-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstring>

namespace {

// Translates cursor theme names into cursor-shape-v1 shapes and has the compositor draw them. The
// manager bound from the registry and the device made from it for the pointer both live in the
// shared `wayland` state. Attaching does nothing until the manager is bound, and showing returns
// false while there is no device, which sends ShowCursorNamed on to the cursor theme.
struct NamedShape {
    const char *name;
    uint32_t shape;
};

// The cursor theme's names the backend shows, as the protocol's shapes.
constexpr NamedShape NAMED_SHAPES[] = {
    {"left_ptr", WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_DEFAULT},
    {"xterm", WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_TEXT},
    {"hand2", WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_POINTER},
    {"top_side", WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_N_RESIZE},
    {"bottom_side", WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_S_RESIZE},
    {"left_side", WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_W_RESIZE},
    {"right_side", WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_E_RESIZE},
    {"top_left_corner", WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_NW_RESIZE},
    {"top_right_corner", WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_NE_RESIZE},
    {"bottom_left_corner", WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_SW_RESIZE},
    {"bottom_right_corner", WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_SE_RESIZE},
};

uint32_t ShapeOf(const char *name)
{
    // The match is exact, and a name outside the table falls through to the default arrow, so the
    // request below carries a valid shape.
    for (const NamedShape &named : NAMED_SHAPES) {
        if (std::strcmp(named.name, name) == 0) return named.shape;
    }
    return WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_DEFAULT;
}

}  // namespace

bool WaylandCursorShapeGlobal(wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (std::strcmp(interface, wp_cursor_shape_manager_v1_interface.name) != 0) return false;
    // Bound at version 1 whatever the compositor advertises, so only requests of that version may
    // be sent.
    wayland.cursorShapeManager = static_cast<wp_cursor_shape_manager_v1 *>(
        wl_registry_bind(registry, name, &wp_cursor_shape_manager_v1_interface, 1));
    return true;
}

void WaylandCursorShapeAttach(wl_pointer *pointer)
{
    if (wayland.cursorShapeManager == nullptr) return;
    wayland.cursorShapeDevice = wp_cursor_shape_manager_v1_get_pointer(wayland.cursorShapeManager, pointer);
}

void WaylandCursorShapeDetach()
{
    if (wayland.cursorShapeDevice != nullptr) wp_cursor_shape_device_v1_destroy(wayland.cursorShapeDevice);
    // Cleared so that a second detach, or WaylandCursorShapeClose after one, does not destroy the
    // device twice.
    wayland.cursorShapeDevice = nullptr;
}

bool WaylandShowCursorShape(const char *name, uint32_t serial)
{
    if (wayland.cursorShapeDevice == nullptr) return false;
    wp_cursor_shape_device_v1_set_shape(wayland.cursorShapeDevice, serial, ShapeOf(name));
    return true;
}

void WaylandCursorShapeClose()
{
    // The device goes before the manager it came from.
    WaylandCursorShapeDetach();
    if (wayland.cursorShapeManager != nullptr) wp_cursor_shape_manager_v1_destroy(wayland.cursorShapeManager);
    wayland.cursorShapeManager = nullptr;
}
