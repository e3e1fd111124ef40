/*
 * The window's pixels as wl_shm buffers, which are the canvas themselves: a
 * frame is drawn into a buffer the compositor does not hold, and a buffer
 * stays alone once it went out until the compositor releases it.
 *
 * A buffer remembers the box in which it is behind the latest frame (every
 * box drawn into another since it was last drawn into), so catching it up
 * from the buffer shown last copies that box only. Two buffers take turns;
 * a third is made only while the compositor holds both. A buffer nobody
 * needs while the window idles gives its pages back and is caught up whole
 * when frames come again, but for a box it was kept current in.
 */
#ifndef CALC_WAYLAND_SHM_H
#define CALC_WAYLAND_SHM_H

#include "draw_list.h"
#include "pixel_canvas.h"

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;
struct wl_event_queue;

constexpr int WAYLAND_BUFFER_COUNT = 3;

struct WaylandBuffer {
    wl_buffer *buffer;  // null: none yet
    uint32_t *pixels;
    size_t bytes;
    int width, height;
    bool busy;          // the compositor holds it
    DrawRegion behind;  // where it is behind the latest frame; empty when it is not
    DrawRegion kept;    // inside `behind`, a box it holds the latest frame's pixels of all the same
};

struct WaylandBufferPool {
    WaylandBuffer slots[WAYLAND_BUFFER_COUNT];
    wl_event_queue *releases;  // the buffers' events, dispatched apart from the window's
    bool translucent;          // ARGB8888, where pixels nothing drew stay clear; else XRGB8888
};

// The smallest box holding both (an empty box holds nothing).
DrawRegion UniteRegions(DrawRegion a, DrawRegion b);

// The box was drawn into `drawn`: every other buffer falls behind in it.
void MarkDrawn(WaylandBufferPool *pool, const WaylandBuffer *drawn, DrawRegion box);

// A buffer the compositor does not hold, of the size (made anew when its
// size was another, its pixels zeros and behind everywhere); null when all
// are held or no memory could be had.
WaylandBuffer *TakeFreeBuffer(WaylandBufferPool *pool, wl_shm *shm, int width, int height);

// Brings the buffer up to `latest` (of the same size) where it is behind,
// but for the box it kept.
void CatchUpBuffer(WaylandBuffer *buffer, const WaylandBuffer &latest);

// The buffer's pages go back to the system: it reads zeros, behind
// everywhere until caught up (a buffer the compositor does not hold).
void GiveBackPages(WaylandBuffer *buffer);

PixelCanvas BufferPixels(const WaylandBuffer &buffer);

void DestroyBufferPool(WaylandBufferPool *pool);

// A lone buffer of premultiplied ARGB pixels (a pointer image), its events
// on the display's queue.
bool CreateImageBuffer(WaylandBuffer *buffer, wl_shm *shm, int width, int height);
void DestroyImageBuffer(WaylandBuffer *buffer);

#endif
