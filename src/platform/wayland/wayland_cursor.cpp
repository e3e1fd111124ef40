/*
 * The shapes shown so far, each kept in a buffer of its own; a shape that
 * could not be read is remembered as such.
 */
#include "wayland_cursor.h"

#include "wayland_cursor_file.h"
#include "wayland_state.h"

#include <wayland-client.h>

#include <cstring>

namespace {

constexpr int SHAPE_CAPACITY = 4;

struct ThemeCursor {
    const char *name;  // null: a free slot
    int size;
    bool missing;      // the theme has no such file, or it could not be read
    WaylandBuffer buffer;
    int hotspotX, hotspotY;
};

ThemeCursor shapes[SHAPE_CAPACITY];

void Forget(ThemeCursor *shape)
{
    DestroyImageBuffer(&shape->buffer);
    *shape = ThemeCursor{};
}

void Load(ThemeCursor *shape, const char *name, int size)
{
    *shape = ThemeCursor{};
    shape->name = name;
    shape->size = size;
    CursorImage image{};
    const int scale = CeilingScale(wayland.scale.numerator);
    shape->missing = !LoadThemeCursor(name, size, &image) || image.width % scale != 0 || image.height % scale != 0 ||
                     !CreateImageBuffer(&shape->buffer, wayland.shm, image.width, image.height);
    if (shape->missing) return;
    std::memcpy(shape->buffer.pixels, image.pixels.data(), image.pixels.size() * sizeof(uint32_t));
    shape->hotspotX = image.hotspotX;
    shape->hotspotY = image.hotspotY;
}

// The shape at the size, read at the first time it is asked for; a new size
// (another scale) reads them all anew.
const ThemeCursor *Shape(const char *name, int size)
{
    ThemeCursor *free = nullptr;
    for (ThemeCursor &shape : shapes) {
        if (shape.name != nullptr && shape.size != size) Forget(&shape);
        if (shape.name != nullptr && std::strcmp(shape.name, name) == 0) return shape.missing ? nullptr : &shape;
        if (shape.name == nullptr && free == nullptr) free = &shape;
    }
    if (free == nullptr) {
        free = &shapes[0];
        Forget(free);
    }
    Load(free, name, size);
    return free->missing ? nullptr : free;
}

}  // namespace

bool WaylandShowThemeCursor(const char *name, int size)
{
    if (wayland.pointer == nullptr || wayland.shm == nullptr) return false;
    const ThemeCursor *shape = Shape(name, size);
    if (shape == nullptr) shape = Shape("left_ptr", size);
    if (shape == nullptr) return false;
    if (wayland.cursorSurface == nullptr) wayland.cursorSurface = wl_compositor_create_surface(wayland.compositor);
    const int scale = CeilingScale(wayland.scale.numerator);
    wl_surface_set_buffer_scale(wayland.cursorSurface, scale);
    wl_surface_attach(wayland.cursorSurface, shape->buffer.buffer, 0, 0);
    wl_surface_damage_buffer(wayland.cursorSurface, 0, 0, shape->buffer.width, shape->buffer.height);
    wl_surface_commit(wayland.cursorSurface);
    wl_pointer_set_cursor(wayland.pointer, wayland.pointerSerial, wayland.cursorSurface, shape->hotspotX / scale,
                          shape->hotspotY / scale);
    return true;
}

void WaylandCloseThemeCursors()
{
    for (ThemeCursor &shape : shapes) Forget(&shape);
}
