/*
 * wl_shm buffers in memory of our own (memfd), XRGB8888 like the canvas.
 */
#include "wayland_shm.h"

#include <wayland-client.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Makes pixel buffers in shared memory and reuses them from frame to frame. TakeFreeBuffer hands
// out a slot that is not busy, MarkDrawn records what the others then lack, and CatchUpBuffer
// copies just that from the latest frame. Whoever commits a buffer sets `busy`, and the release
// event clears it here. The listener holds the WaylandBuffer's address, so that struct must not
// move while its wl_buffer lives.
void OnRelease(void *data, wl_buffer *)
{
    auto *buffer = static_cast<WaylandBuffer *>(data);
    buffer->busy = false;
}

constexpr wl_buffer_listener BUFFER_LISTENER = {OnRelease};

// Works on an empty slot too. The reset leaves `buffer` null, which is how the pool recognizes an
// empty slot.
void DestroyBuffer(WaylandBuffer *buffer)
{
    if (buffer->buffer != nullptr) wl_buffer_destroy(buffer->buffer);
    if (buffer->pixels != nullptr) munmap(buffer->pixels, buffer->bytes);
    *buffer = WaylandBuffer{};
}

bool CreateBuffer(WaylandBuffer *buffer, wl_shm *shm, int width, int height, void *listenerData,
                  wl_event_queue *releases, uint32_t format = WL_SHM_FORMAT_XRGB8888)
{
    // Widened before multiplying, four bytes to a pixel: 1920 by 1080 takes 8294400 bytes.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    const int fd = memfd_create("calculator-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    // The file grows with zeros, so a new buffer starts clear and is marked as behind everywhere.
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return false;
    }
    void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool *pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    wl_buffer *made = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, format);
    // The wl_buffer keeps the pool's memory alive, and our mapping outlasts the descriptor, so
    // neither is needed any longer.
    wl_shm_pool_destroy(pool);
    close(fd);
    *buffer = WaylandBuffer{made, static_cast<uint32_t *>(memory), bytes, width, height, false,
                            DrawRegion{0, 0, width, height}, DrawRegion{0, 0, 0, 0}};
    wl_buffer_add_listener(made, &BUFFER_LISTENER, listenerData);
    // No release can come before the buffer is attached and committed, so changing the queue now
    // misses none. With null it stays on the queue inherited from `shm`.
    if (releases != nullptr) wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(made), releases);
    return true;
}

// Boxes that only touch do not overlap: one ending at x 10 and one starting at x 10 share no
// pixel. An empty box overlaps nothing.
bool Overlaps(DrawRegion a, DrawRegion b)
{
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

void CopySpan(WaylandBuffer *buffer, const WaylandBuffer &latest, int y, int left, int right)
{
    // Callers pass spans that may be empty or reversed; the length would wrap round as a size_t.
    if (right <= left) return;
    // One offset serves both buffers, so their widths must be equal.
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(buffer->width) + static_cast<size_t>(left);
    std::memcpy(buffer->pixels + at, latest.pixels + at, static_cast<size_t>(right - left) * 4);
}

}  // namespace

DrawRegion UniteRegions(DrawRegion a, DrawRegion b)
{
    // An empty box must not count, or its origin would stretch the result. {0,0,10,10} with
    // {20,5,10,10} gives {0,0,30,15}, including pixels that lie in neither.
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    const int left = a.x < b.x ? a.x : b.x;
    const int top = a.y < b.y ? a.y : b.y;
    const int right = a.x + a.width > b.x + b.width ? a.x + a.width : b.x + b.width;
    const int bottom = a.y + a.height > b.y + b.height ? a.y + a.height : b.y + b.height;
    return DrawRegion{left, top, right - left, bottom - top};
}

void MarkDrawn(WaylandBufferPool *pool, const WaylandBuffer *drawn, DrawRegion box)
{
    for (WaylandBuffer &slot : pool->slots) {
        if (&slot == drawn || slot.buffer == nullptr) continue;
        slot.behind = UniteRegions(slot.behind, box);
        // One box cannot describe what is left after a partial overlap, so the whole kept box is
        // given up and merely more is copied later.
        if (Overlaps(slot.kept, box)) slot.kept = DrawRegion{0, 0, 0, 0};
    }
}

// A free buffer of the size, else an empty slot, else a free one of another size.
WaylandBuffer *TakeFreeBuffer(WaylandBufferPool *pool, wl_shm *shm, int width, int height)
{
    // A buffer of the right size comes first, because its pixels and its `behind` box are still of
    // use.
    for (WaylandBuffer &slot : pool->slots) {
        if (!slot.busy && slot.buffer != nullptr && slot.width == width && slot.height == height) return &slot;
    }
    WaylandBuffer *chosen = nullptr;
    for (WaylandBuffer &slot : pool->slots) {
        if (slot.buffer == nullptr) {
            chosen = &slot;
            break;
        }
        // The first free slot is remembered while the search goes on, since an empty one is
        // preferred to destroying a buffer.
        if (!slot.busy && chosen == nullptr) chosen = &slot;
    }
    if (chosen == nullptr) return nullptr;
    DestroyBuffer(chosen);
    const uint32_t format = pool->translucent ? WL_SHM_FORMAT_ARGB8888 : WL_SHM_FORMAT_XRGB8888;
    // CreateBuffer writes the slot only on success, so after a failure it stays empty and can be
    // tried again.
    return CreateBuffer(chosen, shm, width, height, chosen, pool->releases, format) ? chosen : nullptr;
}

void CatchUpBuffer(WaylandBuffer *buffer, const WaylandBuffer &latest)
{
    DrawRegion box = buffer->behind;
    const DrawRegion kept = buffer->kept;
    buffer->behind = DrawRegion{0, 0, 0, 0};
    buffer->kept = DrawRegion{0, 0, 0, 0};
    if (latest.width != buffer->width || latest.height != buffer->height || latest.pixels == nullptr) return;
    // The far edges are taken before the origin is clamped: x -5 with width 20 ends at 15, where
    // clamping first would give 20.
    const int right = box.x + box.width < buffer->width ? box.x + box.width : buffer->width;
    const int bottom = box.y + box.height < buffer->height ? box.y + box.height : buffer->height;
    if (box.x < 0) box.x = 0;
    if (box.y < 0) box.y = 0;
    if (right <= box.x) return;
    const bool keeping = kept.width > 0 && kept.height > 0;
    for (int y = box.y; y < bottom; ++y) {
        // The row is copied on both sides of the kept box: a span of 0 to 100 with 30 to 70 kept
        // copies 0 to 30 and 70 to 100.
        if (keeping && y >= kept.y && y < kept.y + kept.height) {
            CopySpan(buffer, latest, y, box.x, kept.x < right ? kept.x : right);
            CopySpan(buffer, latest, y, kept.x + kept.width > box.x ? kept.x + kept.width : box.x, right);
        } else {
            CopySpan(buffer, latest, y, box.x, right);
        }
    }
}

void GiveBackPages(WaylandBuffer *buffer)
{
    // The compositor may still be reading a busy buffer, so its pages stay.
    if (buffer->pixels == nullptr || buffer->busy) return;
    // On failure the pixels are still there, so the boxes stay as they were.
    if (madvise(buffer->pixels, buffer->bytes, MADV_REMOVE) != 0) return;
    buffer->behind = DrawRegion{0, 0, buffer->width, buffer->height};
    buffer->kept = DrawRegion{0, 0, 0, 0};
}

PixelCanvas BufferPixels(const WaylandBuffer &buffer)
{
    return PixelCanvas{buffer.pixels, buffer.width, buffer.height, buffer.width};
}

void DestroyBufferPool(WaylandBufferPool *pool)
{
    for (WaylandBuffer &slot : pool->slots) DestroyBuffer(&slot);
    // The queue goes last, after the buffers whose events it carries.
    if (pool->releases != nullptr) wl_event_queue_destroy(pool->releases);
    pool->releases = nullptr;
}

// The buffer is its own listener data, so it has to stay at this address until DestroyImageBuffer.
bool CreateImageBuffer(WaylandBuffer *buffer, wl_shm *shm, int width, int height)
{
    return CreateBuffer(buffer, shm, width, height, buffer, nullptr, WL_SHM_FORMAT_ARGB8888);
}

void DestroyImageBuffer(WaylandBuffer *buffer)
{
    DestroyBuffer(buffer);
}
