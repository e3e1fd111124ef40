/*
 * wl_shm buffers in memory of our own (memfd), XRGB8888 like the canvas.
 */
#include "wayland_shm.h"

#include <wayland-client.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void OnRelease(void *data, wl_buffer *)
{
    auto *buffer = static_cast<WaylandBuffer *>(data);
    buffer->busy = false;
}

constexpr wl_buffer_listener BUFFER_LISTENER = {OnRelease};

void DestroyBuffer(WaylandBuffer *buffer)
{
    if (buffer->buffer != nullptr) wl_buffer_destroy(buffer->buffer);
    if (buffer->pixels != nullptr) munmap(buffer->pixels, buffer->bytes);
    *buffer = WaylandBuffer{};
}

bool CreateBuffer(WaylandBuffer *buffer, wl_shm *shm, int width, int height, void *listenerData)
{
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    const int fd = memfd_create("calculator-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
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
    wl_buffer *made = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    *buffer = WaylandBuffer{made, static_cast<uint32_t *>(memory), bytes, width, height, false,
                            DrawRegion{0, 0, width, height}};
    wl_buffer_add_listener(made, &BUFFER_LISTENER, listenerData);
    return true;
}

}  // namespace

DrawRegion UniteRegions(DrawRegion a, DrawRegion b)
{
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    const int left = a.x < b.x ? a.x : b.x;
    const int top = a.y < b.y ? a.y : b.y;
    const int right = a.x + a.width > b.x + b.width ? a.x + a.width : b.x + b.width;
    const int bottom = a.y + a.height > b.y + b.height ? a.y + a.height : b.y + b.height;
    return DrawRegion{left, top, right - left, bottom - top};
}

void MarkCanvasChanged(WaylandBufferPool *pool, DrawRegion box)
{
    for (WaylandBuffer &slot : pool->slots) slot.behind = UniteRegions(slot.behind, box);
}

WaylandBuffer *TakeFreeBuffer(WaylandBufferPool *pool, wl_shm *shm, int width, int height)
{
    for (WaylandBuffer &slot : pool->slots) {
        if (slot.busy) continue;
        if (slot.buffer != nullptr && slot.width == width && slot.height == height) return &slot;
    }
    for (WaylandBuffer &slot : pool->slots) {
        if (slot.busy) continue;
        DestroyBuffer(&slot);
        return CreateBuffer(&slot, shm, width, height, &slot) ? &slot : nullptr;
    }
    return nullptr;
}

void FillBuffer(WaylandBuffer *buffer, PixelCanvas canvas)
{
    DrawRegion box = buffer->behind;
    const int right = box.x + box.width < buffer->width ? box.x + box.width : buffer->width;
    const int bottom = box.y + box.height < buffer->height ? box.y + box.height : buffer->height;
    if (box.x < 0) box.x = 0;
    if (box.y < 0) box.y = 0;
    for (int y = box.y; y < bottom && y < canvas.height; ++y) {
        const int count = (right < canvas.width ? right : canvas.width) - box.x;
        if (count <= 0) break;
        std::memcpy(buffer->pixels + static_cast<size_t>(y) * static_cast<size_t>(buffer->width) + box.x,
                    canvas.pixels + static_cast<size_t>(y) * static_cast<size_t>(canvas.stride) + box.x,
                    static_cast<size_t>(count) * 4);
    }
    buffer->behind = DrawRegion{0, 0, 0, 0};
    buffer->busy = true;
}

void DestroyBufferPool(WaylandBufferPool *pool)
{
    for (WaylandBuffer &slot : pool->slots) DestroyBuffer(&slot);
}
