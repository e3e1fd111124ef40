/*
 * The window's pixels as wl_shm buffers: two of them, each filled from the
 * canvas before it goes to the compositor and left alone until the
 * compositor releases it.
 *
 * The canvas keeps the whole window; a buffer remembers the box in which it
 * is behind the canvas (every box drawn since it last went out), so filling
 * it copies that box only.
 */
#ifndef CALC_WAYLAND_SHM_H
#define CALC_WAYLAND_SHM_H

#include "draw_list.h"
#include "pixel_canvas.h"

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;

constexpr int WAYLAND_BUFFER_COUNT = 2;

struct WaylandBuffer {
    wl_buffer *buffer;  // null: none yet
    uint32_t *pixels;
    size_t bytes;
    int width, height;
    bool busy;          // the compositor holds it
    DrawRegion behind;  // where it differs from the canvas; empty when it does not
};

struct WaylandBufferPool {
    WaylandBuffer slots[WAYLAND_BUFFER_COUNT];
};

// The smallest box holding both (an empty box holds nothing).
DrawRegion UniteRegions(DrawRegion a, DrawRegion b);

// Every buffer falls behind the canvas in the box.
void MarkCanvasChanged(WaylandBufferPool *pool, DrawRegion box);

// A buffer the compositor does not hold, of the size (made anew when its
// size was another; a new one is behind everywhere); null when both are
// held or no memory could be had.
WaylandBuffer *TakeFreeBuffer(WaylandBufferPool *pool, wl_shm *shm, int width, int height);

// Brings the buffer up to the canvas (of the buffer's size) and marks it held.
void FillBuffer(WaylandBuffer *buffer, PixelCanvas canvas);

void DestroyBufferPool(WaylandBufferPool *pool);

#endif
