/*
 * Wayland harness: output pixels through wlr-screencopy.
 */
#include "wharness_screencopy.h"

#include "wlr-screencopy-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace wh {

namespace {

// copy_with_damage came with version 2; version 3 ends the list of buffer
// types with buffer_done.
constexpr uint32_t DAMAGE_VERSION = 2;
constexpr uint32_t DONE_VERSION = 3;

// State of one frame request, filled in by the event handlers below. The frame's listener holds
// the address of this struct inside ScreenCopy, so it is reset in place and must not move while a
// frame exists.
struct Capture {
    zwlr_screencopy_frame_v1 *frame = nullptr;
    bool shmOffered = false;
    // Stays false with a version 2 manager, which never sends buffer_done; StartCapture waits for
    // it only from DONE_VERSION on.
    bool buffersDone = false;
    bool ready = false;
    bool failed = false;
    uint32_t format = 0, width = 0, height = 0, stride = 0;
    uint32_t flags = 0;
    // On the xh::Now() clock, taken when the ready event is dispatched here.
    double readyAt = 0;
};

// The shared memory the compositor copies into, kept while its shape holds.
struct CopyBuffer {
    wl_buffer *buffer = nullptr;
    void *memory = nullptr;
    // Length of the mapping, which munmap needs again in DropBuffer.
    size_t bytes = 0;
    uint32_t format = 0, width = 0, height = 0, stride = 0;
};

}  // namespace

// One connection with the globals bound on it, the current capture and the buffer that successive
// captures reuse. Both listeners keep pointers into it, so it lives on the heap from
// OpenScreenCopy to CloseScreenCopy.
struct ScreenCopy {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_shm *shm = nullptr;
    wl_output *output = nullptr;
    zwlr_screencopy_manager_v1 *manager = nullptr;
    // The version bound, which can be lower than the one the compositor advertises.
    uint32_t version = 0;
    Capture capture;
    CopyBuffer buffer;
};

namespace {

//----------------------------------------------------------------------------------
// The frame's events
//----------------------------------------------------------------------------------
void OnBuffer(void *data, zwlr_screencopy_frame_v1 *, uint32_t format, uint32_t width, uint32_t height,
              uint32_t stride)
{
    auto *capture = static_cast<Capture *>(data);
    capture->shmOffered = true;
    capture->format = format;
    capture->width = width;
    capture->height = height;
    capture->stride = stride;
}

void OnFlags(void *data, zwlr_screencopy_frame_v1 *, uint32_t flags)
{
    static_cast<Capture *>(data)->flags = flags;
}

// The three ignored arguments are the compositor's own timestamp. Reading xh::Now() instead keeps
// the time comparable with the deadlines callers pass.
void OnReady(void *data, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t)
{
    auto *capture = static_cast<Capture *>(data);
    capture->ready = true;
    capture->readyAt = xh::Now();
}

void OnFailed(void *data, zwlr_screencopy_frame_v1 *)
{
    static_cast<Capture *>(data)->failed = true;
}

// Empty, but needed: libwayland aborts when an event arrives for a listener slot that is null.
void OnDamage(void *, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnDmabuf(void *, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t) {}

void OnBufferDone(void *data, zwlr_screencopy_frame_v1 *)
{
    static_cast<Capture *>(data)->buffersDone = true;
}

// Filled by position, so the handlers must stay in the order in which the protocol declares the
// events.
constexpr zwlr_screencopy_frame_v1_listener FRAME_LISTENER = {OnBuffer, OnFlags,  OnReady,     OnFailed,
                                                              OnDamage, OnDmabuf, OnBufferDone};

//----------------------------------------------------------------------------------
// The registry
//----------------------------------------------------------------------------------
void OnGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto *copy = static_cast<ScreenCopy *>(data);
    // The null check keeps the first global announced; with several outputs, the later ones are
    // ignored.
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && copy->shm == nullptr) {
        copy->shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && copy->output == nullptr) {
        copy->output = static_cast<wl_output *>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 && version >= DAMAGE_VERSION) {
        // Binds at most version 3, the newest whose events FRAME_LISTENER handles: an advertised 2
        // stays 2, while 4 becomes 3.
        copy->version = version < DONE_VERSION ? version : DONE_VERSION;
        copy->manager = static_cast<zwlr_screencopy_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, copy->version));
    }
}

void OnGlobalRemove(void *, wl_registry *, uint32_t) {}

constexpr wl_registry_listener REGISTRY_LISTENER = {OnGlobal, OnGlobalRemove};

//----------------------------------------------------------------------------------
// Captures
//----------------------------------------------------------------------------------
void DropCapture(ScreenCopy *copy)
{
    // The frame goes before its state is reset, so no late event of the old request can mark the
    // next one ready or failed.
    if (copy->capture.frame != nullptr) zwlr_screencopy_frame_v1_destroy(copy->capture.frame);
    copy->capture = Capture{};
}

void DropBuffer(CopyBuffer *buffer)
{
    if (buffer->buffer != nullptr) wl_buffer_destroy(buffer->buffer);
    if (buffer->memory != nullptr) munmap(buffer->memory, buffer->bytes);
    *buffer = CopyBuffer{};
}

// A buffer of the shape the capture asks for.
bool FitBuffer(ScreenCopy *copy)
{
    const Capture &capture = copy->capture;
    CopyBuffer &buffer = copy->buffer;
    // Captures of an unchanged box usually ask for the same shape, so the mapping is kept and
    // nothing is allocated. All four values must match, because the compositor rejects a buffer
    // that differs from what it announced.
    if (buffer.buffer != nullptr && buffer.format == capture.format && buffer.width == capture.width &&
        buffer.height == capture.height && buffer.stride == capture.stride) {
        return true;
    }
    DropBuffer(&buffer);
    // Widened before multiplying so the product is not cut to 32 bits. A stride of 5120 and a
    // height of 1024 give 5242880 bytes.
    const size_t bytes = static_cast<size_t>(capture.stride) * capture.height;
    const int fd = memfd_create("rig-screencopy", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        if (fd >= 0) close(fd);
        return FailWith("no memory for a screen copy");
    }
    void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return FailWith("cannot map a screen copy");
    }
    wl_shm_pool *pool = wl_shm_create_pool(copy->shm, fd, static_cast<int32_t>(bytes));
    buffer.buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<int32_t>(capture.width),
                                              static_cast<int32_t>(capture.height),
                                              static_cast<int32_t>(capture.stride), capture.format);
    // The wl_buffer keeps the pool's memory alive on the compositor's side, and libwayland sent a
    // duplicate of the descriptor, so both the pool and the descriptor can go now. The local
    // mapping outlives them too.
    wl_shm_pool_destroy(pool);
    close(fd);
    // Recorded only after every step has succeeded; a failure above leaves the empty CopyBuffer
    // from DropBuffer, which the next call fills afresh.
    buffer.memory = memory;
    buffer.bytes = bytes;
    buffer.format = capture.format;
    buffer.width = capture.width;
    buffer.height = capture.height;
    buffer.stride = capture.stride;
    return true;
}

// A new capture of the box, its copy asked for.
bool StartCapture(ScreenCopy *copy, OutputBox box, bool withDamage)
{
    // Any earlier capture ends here, including a damaged copy still armed, so only one request is
    // alive at a time.
    DropCapture(copy);
    // The 0 leaves the pointer's image out of the copy.
    copy->capture.frame = zwlr_screencopy_manager_v1_capture_output_region(copy->manager, 0, copy->output, box.x,
                                                                            box.y, box.width, box.height);
    zwlr_screencopy_frame_v1_add_listener(copy->capture.frame, &FRAME_LISTENER, &copy->capture);
    const Capture &capture = copy->capture;
    // The buffer's shape must be known before a copy can be requested. The loop normally ends
    // after one roundtrip; the limit of ten stops it when the compositor never finishes its list.
    for (int round = 0; round < 10 && !capture.failed; ++round) {
        const bool known = capture.shmOffered && (copy->version < DONE_VERSION || capture.buffersDone);
        if (known) break;
        if (wl_display_roundtrip(copy->display) < 0) return FailWith("the screen copy lost its connection");
    }
    if (capture.failed || !capture.shmOffered) return FailWith("the compositor offers no shared-memory copy");
    if (!FitBuffer(copy)) return false;
    if (withDamage) {
        zwlr_screencopy_frame_v1_copy_with_damage(capture.frame, copy->buffer.buffer);
    } else {
        zwlr_screencopy_frame_v1_copy(capture.frame, copy->buffer.buffer);
    }
    return wl_display_flush(copy->display) >= 0 || FailWith("the screen copy lost its connection");
}

// Reads what the connection has, waiting until the deadline for something.
bool ReadConnection(wl_display *display, double deadline)
{
    // prepare_read refuses while events are still queued, so those are dispatched first. Once it
    // succeeds, it must be paired with exactly one read_events or cancel_read, as each path below
    // does.
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) return false;
    }
    // EAGAIN only means the socket is full for now; reading can still go on.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return false;
    }
    const double left = deadline - xh::Now();
    pollfd wait{wl_display_get_fd(display), POLLIN, 0};
    // Rounded up, so 0.4 ms left waits 1 ms instead of spinning with a zero timeout. A deadline
    // already past polls once without waiting.
    const int ready = poll(&wait, 1, left > 0 ? static_cast<int>(left * 1000) + 1 : 0);
    if (ready > 0) {
        if (wl_display_read_events(display) < 0) return false;
    } else {
        wl_display_cancel_read(display);
    }
    // True means the connection still works, not that an event came; callers check the capture's
    // state and the time themselves.
    return wl_display_dispatch_pending(display) >= 0;
}

uint32_t ToRgb(uint32_t pixel, uint32_t format)
{
    // These formats hold red in the lowest byte, so red and blue change places: 0xff332211 becomes
    // 0x112233. The other two formats only lose their top byte.
    if (format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888) {
        return (pixel & 0xff) << 16 | (pixel & 0xff00) | (pixel >> 16 & 0xff);
    }
    return pixel & 0xffffff;
}

bool TakePixels(const ScreenCopy &copy, CopiedPixels *pixels)
{
    const CopyBuffer &buffer = copy.buffer;
    // All four formats use 32 bits a pixel, which the uint32_t reads below depend on.
    const bool known = buffer.format == WL_SHM_FORMAT_XRGB8888 || buffer.format == WL_SHM_FORMAT_ARGB8888 ||
                       buffer.format == WL_SHM_FORMAT_XBGR8888 || buffer.format == WL_SHM_FORMAT_ABGR8888;
    if (!known) return FailWith("a screen copy in a pixel format the rig does not read");
    pixels->width = static_cast<int>(buffer.width);
    pixels->height = static_cast<int>(buffer.height);
    pixels->rgb.resize(static_cast<size_t>(buffer.width) * buffer.height);
    const bool inverted = (copy.capture.flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
    for (uint32_t row = 0; row < buffer.height; ++row) {
        // A copy flagged as inverted has its bottom row first: with 4 rows, output row 0 comes
        // from buffer row 3.
        const uint32_t from = inverted ? buffer.height - 1 - row : row;
        // Rows are found by stride in bytes, since it may exceed width times 4; the result is
        // packed without padding.
        const auto *source = reinterpret_cast<const uint32_t *>(static_cast<const char *>(buffer.memory) +
                                                                static_cast<size_t>(from) * buffer.stride);
        uint32_t *into = pixels->rgb.data() + static_cast<size_t>(row) * buffer.width;
        for (uint32_t column = 0; column < buffer.width; ++column) into[column] = ToRgb(source[column], buffer.format);
    }
    return true;
}

}  // namespace

bool OpenScreenCopy(const WaylandServer &server, ScreenCopy **copy)
{
    *copy = nullptr;
    auto *made = new ScreenCopy;
    made->display = wl_display_connect((server.runtimeDir + "/" + server.socket).c_str());
    if (made->display == nullptr) {
        delete made;
        return FailWith("the screen copy cannot connect");
    }
    made->registry = wl_display_get_registry(made->display);
    wl_registry_add_listener(made->registry, &REGISTRY_LISTENER, made);
    // The registry sends its globals before the roundtrip's reply, so one roundtrip is enough for
    // OnGlobal to have seen them all.
    if (wl_display_roundtrip(made->display) < 0 || made->shm == nullptr || made->output == nullptr ||
        made->manager == nullptr) {
        CloseScreenCopy(made);
        return FailWith("the compositor offers no output or no wlr-screencopy of version 2 or later");
    }
    *copy = made;
    return true;
}

void CloseScreenCopy(ScreenCopy *copy)
{
    // Accepts null and a half-opened copy, as OpenScreenCopy passes one when a global is missing.
    // The connection closes last because destroying the other objects still uses it.
    if (copy == nullptr) return;
    DropCapture(copy);
    DropBuffer(&copy->buffer);
    if (copy->manager != nullptr) zwlr_screencopy_manager_v1_destroy(copy->manager);
    if (copy->output != nullptr) wl_output_destroy(copy->output);
    if (copy->shm != nullptr) wl_shm_destroy(copy->shm);
    if (copy->registry != nullptr) wl_registry_destroy(copy->registry);
    if (copy->display != nullptr) wl_display_disconnect(copy->display);
    delete copy;
}

bool CopyBox(ScreenCopy *copy, OutputBox box, CopiedPixels *pixels, double timeoutSeconds)
{
    if (!StartCapture(copy, box, false)) return false;
    const double deadline = xh::Now() + timeoutSeconds;
    while (!copy->capture.ready && !copy->capture.failed) {
        // After a timeout the frame stays in place until the next capture or CloseScreenCopy drops
        // it.
        if (xh::Now() > deadline) return FailWith("no screen copy in time");
        if (!ReadConnection(copy->display, deadline)) return FailWith("the screen copy lost its connection");
    }
    if (copy->capture.failed) return FailWith("the compositor failed the screen copy");
    return TakePixels(*copy, pixels);
}

bool ArmDamagedCopy(ScreenCopy *copy, OutputBox box)
{
    // StartCapture only flushes the request; the roundtrip's reply shows that the compositor has
    // handled it, so a change the caller makes afterwards is caught. If the ready event arrives
    // during the roundtrip, it is kept in the capture for TakeDamagedCopy.
    return StartCapture(copy, box, true) &&
           (wl_display_roundtrip(copy->display) >= 0 || FailWith("the screen copy lost its connection"));
}

int ChangedReach(const CopiedPixels &before, const CopiedPixels &after)
{
    if (before.width != after.width || before.height != after.height || before.rgb.size() != after.rgb.size()) {
        return after.width > before.width ? after.width : before.width;
    }
    // Start values that lie outside any column, so that with no difference last stays below first
    // and the result is 0.
    int first = before.width, last = -1;
    for (size_t i = 0; i < before.rgb.size(); ++i) {
        if (before.rgb[i] == after.rgb[i]) continue;
        // The index runs row by row, so the remainder is the column. Changes in columns 3 and 6,
        // even on different rows, give 6 - 3 + 1 = 4.
        const int column = static_cast<int>(i % static_cast<size_t>(before.width));
        if (column < first) first = column;
        if (column > last) last = column;
    }
    return last >= first ? last - first + 1 : 0;
}

bool TakeDamagedCopy(ScreenCopy *copy, double deadline, CopiedPixels *pixels, double *readyAt)
{
    if (copy->capture.frame == nullptr) return FailWith("no damaged copy armed");
    while (!copy->capture.ready && !copy->capture.failed) {
        if (!ReadConnection(copy->display, deadline)) return FailWith("the screen copy lost its connection");
        // Tested after the read, so a deadline already past still collects what has arrived. The
        // capture stays armed after a timeout, and another call can go on waiting for it.
        if (xh::Now() >= deadline) break;
    }
    if (copy->capture.failed) return FailWith("the compositor failed the screen copy");
    if (!copy->capture.ready) return FailWith("nothing changed on the output in time");
    *readyAt = copy->capture.readyAt;
    return TakePixels(*copy, pixels);
}

}  // namespace wh
