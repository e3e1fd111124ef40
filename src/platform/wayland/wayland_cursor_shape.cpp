/*
 * The pointer's shape device and raylib's cursors as its shapes.
 */
#include "wayland_cursor_shape.h"

#include "raylib.h"
#include "wayland_state.h"

#include "cursor-shape-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstring>

namespace {

uint32_t ShapeOf(int cursor)
{
    switch (cursor) {
    case MOUSE_CURSOR_IBEAM: return WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_TEXT;
    case MOUSE_CURSOR_POINTING_HAND: return WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_POINTER;
    default: return WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_DEFAULT;
    }
}

}  // namespace

bool WaylandCursorShapeGlobal(wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (std::strcmp(interface, wp_cursor_shape_manager_v1_interface.name) != 0) return false;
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
    wayland.cursorShapeDevice = nullptr;
}

bool WaylandShowCursorShape(int shape, uint32_t serial)
{
    if (wayland.cursorShapeDevice == nullptr) return false;
    wp_cursor_shape_device_v1_set_shape(wayland.cursorShapeDevice, serial, ShapeOf(shape));
    return true;
}

void WaylandCursorShapeClose()
{
    WaylandCursorShapeDetach();
    if (wayland.cursorShapeManager != nullptr) wp_cursor_shape_manager_v1_destroy(wayland.cursorShapeManager);
    wayland.cursorShapeManager = nullptr;
}
