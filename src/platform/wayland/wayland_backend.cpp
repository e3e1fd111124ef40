/*
 * The Wayland backend: an xdg-shell toplevel on wayland-client, drawn by the
 * CPU into wl_shm buffers through the same present path as X11's canvas.
 *
 * The connection's globals are bound at open; the window is configured
 * before it opens and gets its first buffer with the first frame. A frame
 * goes out at once when the compositor is ready for one; while it has not
 * yet called back for the frame before, or holds both buffers, the frame
 * waits (nothing blocks, so a hidden window only stops showing) and goes
 * with the callback. Frames come back to back only then: a frame after a
 * pause asks for no callback, so an idle window wakes only for its caret.
 * The buffer is at the window's scale and the core sees the window in
 * buffer pixels, so at scale 2 it draws what X11's window at twice the size
 * shows. The scale is the compositor's preferred fractional one, shown
 * through a viewport, where both protocols are offered; else the integer
 * scale of the outputs the window is on, as the surface's buffer scale.
 * A frame that only blinks a box is shown without a buffer
 * (wayland_blink_surface.h).
 */
#include "backend.h"
#include "backend_table.h"
#include "core.h"
#include "core_selection.h"
#include "wait_sources.h"
#include "wayland_blink_surface.h"
#include "wayland_cursor_shape.h"
#include "wayland_fractional.h"
#include "wayland_input.h"
#include "wayland_selection.h"
#include "wayland_state.h"
#include "wayland_title_bar.h"

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>

WaylandBackend wayland;

namespace {

constexpr char APP_ID[] = "io.github.exactcalc.Calculator";
constexpr double FRAME_SECONDS = 1.0 / 60.0;
// Frames this close to the last one are paced by the compositor's callbacks.
constexpr double BACK_TO_BACK_SECONDS = 2.0 * FRAME_SECONDS;
constexpr int WAIT_CONNECTION = 0;
constexpr int WAIT_PASTE = 1;
constexpr int WAIT_OWN_SLOTS = 2;  // the wait sources (wait_sources.h) follow

void Info(const char *what)
{
    std::printf("INFO: %s\n", what);
    std::fflush(stdout);
}

uint32_t Version(uint32_t offered, uint32_t wanted)
{
    return offered < wanted ? offered : wanted;
}

//----------------------------------------------------------------------------------
// The canvas storage behind the present path
//----------------------------------------------------------------------------------
// The buffer the next frame is drawn into: the one drawn into already while
// its frame waits, else a free one caught up with the frame shown last.
// The compositor's releases of buffers that came in and were not yet read,
// without waiting and without taking any of the window's other events.
void TakeBufferReleases()
{
    wl_display *display = wayland.display;
    wl_event_queue *releases = wayland.buffers.releases;
    if (wl_display_prepare_read_queue(display, releases) != 0) {
        wl_display_dispatch_queue_pending(display, releases);
        return;
    }
    pollfd connection{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&connection, 1, 0) > 0) {
        wl_display_read_events(display);
    } else {
        wl_display_cancel_read(display);
    }
    wl_display_dispatch_queue_pending(display, releases);
}

// While a blinking box alone is drawn, the buffer is left behind elsewhere.
bool drawBoxOnly = false;

WaylandBuffer *DrawingBuffer()
{
    if (wayland.drawing != nullptr) {
        WaylandBuffer *drawing = wayland.drawing;
        const bool behind = drawing->behind.width > 0 && drawing->behind.height > 0;
        if (behind && !drawBoxOnly && wayland.shown != nullptr && wayland.shown != drawing) {
            CatchUpBuffer(drawing, *wayland.shown);
        }
        return drawing;
    }
    WaylandBuffer *buffer = TakeFreeBuffer(&wayland.buffers, wayland.shm, wayland.canvasWidth, wayland.canvasHeight);
    if (buffer == nullptr) {
        TakeBufferReleases();
        buffer = TakeFreeBuffer(&wayland.buffers, wayland.shm, wayland.canvasWidth, wayland.canvasHeight);
    }
    if (buffer == nullptr) return nullptr;
    if (wayland.shown != nullptr && wayland.shown != buffer) CatchUpBuffer(buffer, *wayland.shown);
    wayland.drawing = buffer;
    return buffer;
}

// A new size: a buffer of that size, zeros, which the present path draws
// whole. The frame asking for it was sized by the window's logical size and
// scale now (no events are taken between a frame's start and its present).
bool ResizeCanvas(void *, int width, int height)
{
    wayland.canvasWidth = width;
    wayland.canvasHeight = height;
    wayland.canvasLogicalWidth = wayland.width;
    wayland.canvasLogicalHeight = wayland.height;
    wayland.canvasScale = wayland.scale;
    WaylandBlinkCanvasResized();
    wayland.drawing = nullptr;
    wayland.shown = nullptr;
    WaylandBuffer *buffer = DrawingBuffer();
    if (buffer != nullptr) buffer->behind = DrawRegion{0, 0, 0, 0};
    return buffer != nullptr;
}

PixelCanvas CanvasPixels(const void *)
{
    const WaylandBuffer *buffer = DrawingBuffer();
    return buffer != nullptr ? BufferPixels(*buffer) : PixelCanvas{nullptr, 0, 0, 0};
}

//----------------------------------------------------------------------------------
// Scale and size
//----------------------------------------------------------------------------------
int EnteredScale()
{
    int scale = 0;
    for (const WaylandOutput &output : wayland.outputs) {
        if (output.output != nullptr && output.entered && output.scale > scale) scale = output.scale;
    }
    return scale > 0 ? scale : 1;
}

// The core sees the window in buffer pixels.
void TellCoreSize()
{
    CoreWindowSizeEvent(ScaledLength(wayland.width, wayland.scale.numerator),
                        ScaledLength(wayland.height, wayland.scale.numerator));
}

}  // namespace

void WaylandUpdateScale()
{
    const WaylandScale scale = ChooseScale(WaylandFractionalActive(), wayland.preferredScale, EnteredScale());
    if (SameScale(scale, wayland.scale)) return;
    wayland.scale = scale;
    TellCoreSize();
    WaylandPointerScaleChanged();
    WaylandTitleBarScaleChanged();
}

namespace {

// A buffer of the size the window has now goes out at its scale now; one
// drawn before a change goes out as what it was drawn for, until the next
// frame replaces it.
void DescribeBuffer(const WaylandBuffer &buffer)
{
    const bool current = buffer.width == ScaledLength(wayland.width, wayland.scale.numerator) &&
                         buffer.height == ScaledLength(wayland.height, wayland.scale.numerator);
    const WaylandScale scale = current ? wayland.scale : wayland.canvasScale;
    wl_surface_set_buffer_scale(wayland.surface, scale.bufferScale > 0 ? scale.bufferScale : 1);
    if (!scale.viewport) return;
    WaylandViewportDestination(current ? wayland.width : wayland.canvasLogicalWidth,
                               current ? wayland.height : wayland.canvasLogicalHeight);
}

//----------------------------------------------------------------------------------
// Frames
//----------------------------------------------------------------------------------
void CommitWaitingFrame();
void AttachSeatDevices();

void OnFrameDone(void *, wl_callback *callback, uint32_t)
{
    wl_callback_destroy(callback);
    if (wayland.frameCallback == callback) wayland.frameCallback = nullptr;
    CommitWaitingFrame();
}

constexpr wl_callback_listener FRAME_LISTENER = {OnFrameDone};

void CommitWaitingFrame()
{
    if (!wayland.commitWaiting || !wayland.configured || wayland.frameCallback != nullptr) return;
    WaylandBuffer *buffer = wayland.drawing;
    if (buffer == nullptr) return;
    const DrawRegion box = wayland.waitingBox;
    DescribeBuffer(*buffer);
    wl_surface_attach(wayland.surface, buffer->buffer, 0, 0);
    wl_surface_damage_buffer(wayland.surface, box.x, box.y, box.width, box.height);
    const double now = WaylandNow();
    if (now - wayland.lastCommit < BACK_TO_BACK_SECONDS) {
        wayland.frameCallback = wl_surface_frame(wayland.surface);
        wl_callback_add_listener(wayland.frameCallback, &FRAME_LISTENER, nullptr);
    }
    wl_surface_commit(wayland.surface);
    buffer->busy = true;
    wayland.shown = buffer;
    wayland.drawing = nullptr;
    wayland.lastCommit = now;
    wayland.commitWaiting = false;
    wayland.waitingBox = DrawRegion{0, 0, 0, 0};
    if (!wayland.firstFrameOut) {
        wayland.firstFrameOut = true;
        AttachSeatDevices();
    }
}

//----------------------------------------------------------------------------------
// The window's shell surface
//----------------------------------------------------------------------------------
void OnWmPing(void *, xdg_wm_base *base, uint32_t serial)
{
    xdg_wm_base_pong(base, serial);
}

constexpr xdg_wm_base_listener WM_BASE_LISTENER = {OnWmPing};

// The configured size is the window geometry's: with a title bar of our
// own, the content is what the bar leaves. A size of 0 leaves it to us: the
// size the window had before it was last maximized or tiled. A compositor
// may ask for less than the minimum (sway's resize command does): the window
// keeps its minimum then.
void OnSurfaceConfigure(void *, xdg_surface *surface, uint32_t serial)
{
    xdg_surface_ack_configure(surface, serial);
    wayland.configured = true;
    const bool floating = WaylandToplevelFloating();
    const ContentSize chosen = floating ? ContentSize{wayland.floatingWidth, wayland.floatingHeight}
                                        : ContentSize{wayland.width, wayland.height};
    const ContentSize size = ContentFromConfigure(wayland.pendingWidth, wayland.pendingHeight, chosen,
                                                  ContentSize{wayland.minWidth, wayland.minHeight},
                                                  WaylandTitleBarHeight() > 0);
    const bool resized = size.width != wayland.width || size.height != wayland.height;
    wayland.width = size.width;
    wayland.height = size.height;
    if (floating) {
        wayland.floatingWidth = size.width;
        wayland.floatingHeight = size.height;
    }
    WaylandTitleBarConfigured();
    if (resized) TellCoreSize();
}

constexpr xdg_surface_listener SURFACE_LISTENER = {OnSurfaceConfigure};

void OnToplevelConfigure(void *, xdg_toplevel *, int32_t width, int32_t height, wl_array *states)
{
    wayland.pendingWidth = width;
    wayland.pendingHeight = height;
    WaylandTitleBarStates(states);  // the focus is the keyboard's; the states are the bar's
}

void OnToplevelClose(void *, xdg_toplevel *)
{
    CoreCloseEvent();
}

void OnConfigureBounds(void *, xdg_toplevel *, int32_t, int32_t) {}
void OnWmCapabilities(void *, xdg_toplevel *, wl_array *capabilities)
{
    WaylandTitleBarCapabilities(capabilities);
}

// Member by member: newer xdg-shell versions may add more, left null.
xdg_toplevel_listener MakeToplevelListener()
{
    xdg_toplevel_listener listener{};
    listener.configure = OnToplevelConfigure;
    listener.close = OnToplevelClose;
    listener.configure_bounds = OnConfigureBounds;
    listener.wm_capabilities = OnWmCapabilities;
    return listener;
}

const xdg_toplevel_listener TOPLEVEL_LISTENER = MakeToplevelListener();

void SendSizeLimits();

// The compositor's answer to our asking for server-side decorations.
void OnDecorationConfigure(void *, zxdg_toplevel_decoration_v1 *, uint32_t mode)
{
    WaylandTitleBarWant(mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
    SendSizeLimits();
}

constexpr zxdg_toplevel_decoration_v1_listener DECORATION_LISTENER = {OnDecorationConfigure};

void OnSurfaceEnter(void *, wl_surface *, wl_output *output)
{
    for (WaylandOutput &known : wayland.outputs) {
        if (known.output == output) known.entered = true;
    }
    WaylandUpdateScale();
}

void OnSurfaceLeave(void *, wl_surface *, wl_output *output)
{
    for (WaylandOutput &known : wayland.outputs) {
        if (known.output == output) known.entered = false;
    }
    WaylandUpdateScale();
}

// Member by member: newer libwayland versions add more, left null.
wl_surface_listener MakeSurfaceListener()
{
    wl_surface_listener listener{};
    listener.enter = OnSurfaceEnter;
    listener.leave = OnSurfaceLeave;
    return listener;
}

const wl_surface_listener WL_SURFACE_LISTENER = MakeSurfaceListener();

//----------------------------------------------------------------------------------
// Outputs, the seat and the registry
//----------------------------------------------------------------------------------
void OnOutputGeometry(void *, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
                      int32_t)
{
}
void OnOutputMode(void *, wl_output *, uint32_t, int32_t, int32_t, int32_t) {}
void OnOutputDone(void *, wl_output *)
{
    WaylandUpdateScale();
}

void OnOutputScale(void *data, wl_output *, int32_t factor)
{
    static_cast<WaylandOutput *>(data)->scale = factor > 0 ? factor : 1;
}

// Member by member: newer libwayland versions add more, left null.
wl_output_listener MakeOutputListener()
{
    wl_output_listener listener{};
    listener.geometry = OnOutputGeometry;
    listener.mode = OnOutputMode;
    listener.done = OnOutputDone;
    listener.scale = OnOutputScale;
    return listener;
}

const wl_output_listener OUTPUT_LISTENER = MakeOutputListener();

void AddOutput(uint32_t name, uint32_t version)
{
    for (WaylandOutput &slot : wayland.outputs) {
        if (slot.output != nullptr) continue;
        slot = WaylandOutput{static_cast<wl_output *>(
                                 wl_registry_bind(wayland.registry, name, &wl_output_interface, Version(version, 2))),
                             name, 1, false};
        wl_output_add_listener(slot.output, &OUTPUT_LISTENER, &slot);
        return;
    }
}

// The devices come once the first frame is out: the keymap's compiling and
// the cursor theme are nothing that frame needs.
void AttachSeatDevices()
{
    if (wayland.seat == nullptr || !wayland.firstFrameOut) return;
    const uint32_t capabilities = wayland.seatCapabilities;
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (keyboard && wayland.keyboard == nullptr) WaylandKeyboardAttach(wl_seat_get_keyboard(wayland.seat));
    if (!keyboard && wayland.keyboard != nullptr) WaylandKeyboardDetach();
    if (pointer && wayland.pointer == nullptr) WaylandPointerAttach(wl_seat_get_pointer(wayland.seat));
    if (!pointer && wayland.pointer != nullptr) WaylandPointerDetach();
}

void OnSeatCapabilities(void *, wl_seat *, uint32_t capabilities)
{
    wayland.seatCapabilities = capabilities;
    AttachSeatDevices();
}

void OnSeatName(void *, wl_seat *, const char *) {}

constexpr wl_seat_listener SEAT_LISTENER = {OnSeatCapabilities, OnSeatName};

void OnGlobal(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
        wayland.compositor =
            static_cast<wl_compositor *>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        wayland.shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        wayland.wmBase =
            static_cast<xdg_wm_base *>(wl_registry_bind(registry, name, &xdg_wm_base_interface, Version(version, 5)));
        xdg_wm_base_add_listener(wayland.wmBase, &WM_BASE_LISTENER, nullptr);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && wayland.seat == nullptr) {
        wayland.seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, Version(version, 5)));
        wl_seat_add_listener(wayland.seat, &SEAT_LISTENER, nullptr);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        AddOutput(name, version);
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
        wayland.decorationManager = static_cast<zxdg_decoration_manager_v1 *>(
            wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
        // The blink's subsurface and the title bar's each bind their own.
        WaylandBlinkGlobal(registry, name, interface, version);
        WaylandTitleBarGlobal(name, interface);
    } else if (!WaylandFractionalGlobal(registry, name, interface, version) &&
               !WaylandCursorShapeGlobal(registry, name, interface, version)) {
        WaylandSelectionGlobal(registry, name, interface, version);
    }
}

void OnGlobalRemove(void *, wl_registry *, uint32_t name)
{
    for (WaylandOutput &output : wayland.outputs) {
        if (output.output == nullptr || output.name != name) continue;
        wl_output_destroy(output.output);
        output = WaylandOutput{};
    }
    WaylandUpdateScale();
}

constexpr wl_registry_listener REGISTRY_LISTENER = {OnGlobal, OnGlobalRemove};

//----------------------------------------------------------------------------------
// Opening and closing
//----------------------------------------------------------------------------------
void CloseAll()
{
    if (wayland.display == nullptr) return;
    WaylandSelectionClose();
    WaylandTitleBarClose();
    WaylandPointerDetach();
    WaylandCursorShapeClose();
    WaylandKeyboardDetach();
    CloseWaylandKeyboard(&wayland.keys);
    DestroyBufferPool(&wayland.buffers);
    if (wayland.frameCallback != nullptr) wl_callback_destroy(wayland.frameCallback);
    WaylandFractionalClose();
    if (wayland.decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(wayland.decoration);
    WaylandBlinkClose();
    if (wayland.toplevel != nullptr) xdg_toplevel_destroy(wayland.toplevel);
    if (wayland.xdgSurface != nullptr) xdg_surface_destroy(wayland.xdgSurface);
    if (wayland.surface != nullptr) wl_surface_destroy(wayland.surface);
    for (WaylandOutput &output : wayland.outputs) {
        if (output.output != nullptr) wl_output_destroy(output.output);
    }
    if (wayland.decorationManager != nullptr) zxdg_decoration_manager_v1_destroy(wayland.decorationManager);
    if (wayland.seat != nullptr) wl_seat_destroy(wayland.seat);
    if (wayland.wmBase != nullptr) xdg_wm_base_destroy(wayland.wmBase);
    if (wayland.shm != nullptr) wl_shm_destroy(wayland.shm);
    if (wayland.compositor != nullptr) wl_compositor_destroy(wayland.compositor);
    if (wayland.registry != nullptr) wl_registry_destroy(wayland.registry);
    wl_display_flush(wayland.display);
    wl_display_disconnect(wayland.display);
    wayland = WaylandBackend{};
}

bool Fail(const char *reason)
{
    if (reason != nullptr) CoreWindowProblem(reason);
    CloseAll();
    return false;
}

// The minimum (and, for a window of fixed size, the maximum) of the window
// geometry: the content's, and our title bar's height where there is one.
void SendSizeLimits()
{
    if (wayland.toplevel == nullptr) return;
    const int bar = WaylandTitleBarHeight();
    if (!wayland.resizable) {
        xdg_toplevel_set_min_size(wayland.toplevel, wayland.width, wayland.height + bar);
        xdg_toplevel_set_max_size(wayland.toplevel, wayland.width, wayland.height + bar);
    } else if (wayland.minWidth > 0 || wayland.minHeight > 0) {
        xdg_toplevel_set_min_size(wayland.toplevel, wayland.minWidth, wayland.minHeight + bar);
    }
}

void CreateToplevel(const char *title)
{
    wayland.surface = wl_compositor_create_surface(wayland.compositor);
    wl_surface_add_listener(wayland.surface, &WL_SURFACE_LISTENER, nullptr);
    WaylandFractionalAttach();
    wayland.xdgSurface = xdg_wm_base_get_xdg_surface(wayland.wmBase, wayland.surface);
    xdg_surface_add_listener(wayland.xdgSurface, &SURFACE_LISTENER, nullptr);
    wayland.toplevel = xdg_surface_get_toplevel(wayland.xdgSurface);
    xdg_toplevel_add_listener(wayland.toplevel, &TOPLEVEL_LISTENER, nullptr);
    xdg_toplevel_set_title(wayland.toplevel, title);
    xdg_toplevel_set_app_id(wayland.toplevel, APP_ID);
    WaylandTitleBarSetTitle(title);
    if (wayland.decorationManager != nullptr) {
        wayland.decoration =
            zxdg_decoration_manager_v1_get_toplevel_decoration(wayland.decorationManager, wayland.toplevel);
        zxdg_toplevel_decoration_v1_add_listener(wayland.decoration, &DECORATION_LISTENER, nullptr);
        zxdg_toplevel_decoration_v1_set_mode(wayland.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    } else {
        WaylandTitleBarWant(true);
    }
    SendSizeLimits();
    wl_surface_commit(wayland.surface);
}

// The compositor answers the first commit with the first configure.
bool AwaitFirstConfigure()
{
    for (int round = 0; round < 50 && !wayland.configured; ++round) {
        if (wl_display_roundtrip(wayland.display) < 0) return false;
    }
    return wayland.configured;
}

}  // namespace

double WaylandNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - wayland.start.tv_sec) +
           static_cast<double>(now.tv_nsec - wayland.start.tv_nsec) * 1e-9;
}

namespace {

bool WaylandOpenWindow(int width, int height, const char *title, unsigned int configFlags)
{
    wayland = WaylandBackend{};
    clock_gettime(CLOCK_MONOTONIC, &wayland.start);
    wayland.lastCommit = -1.0;
    wayland.display = wl_display_connect(nullptr);
    if (wayland.display == nullptr) return false;
    wayland.scale = ChooseScale(false, 0, 1);
    wayland.width = width < 1 ? 1 : width;
    wayland.height = height < 1 ? 1 : height;
    wayland.floatingWidth = wayland.width;
    wayland.floatingHeight = wayland.height;
    wayland.resizable = (configFlags & FLAG_WINDOW_RESIZABLE) != 0;
    wayland.registry = wl_display_get_registry(wayland.display);
    wl_registry_add_listener(wayland.registry, &REGISTRY_LISTENER, nullptr);
    if (wl_display_roundtrip(wayland.display) < 0) return Fail(nullptr);
    if (wayland.compositor == nullptr || wayland.shm == nullptr || wayland.wmBase == nullptr) {
        return Fail("the Wayland compositor offers no xdg-shell windows");
    }
    WaylandSelectionOpen();
    CreateToplevel(title);
    wayland.scale = ChooseScale(WaylandFractionalActive(), 0, 1);
    if (!AwaitFirstConfigure()) return Fail("the Wayland compositor never configured the window");
    wayland.buffers.releases = wl_display_create_queue(wayland.display);
    StartFramePresenter(&wayland.presenter, CanvasStorage{&wayland, ResizeCanvas, CanvasPixels});
    if (!SizeFramePresenter(&wayland.presenter, ScaledLength(wayland.width, wayland.scale.numerator),
                            ScaledLength(wayland.height, wayland.scale.numerator))) {
        return Fail(nullptr);
    }
    TellCoreSize();
    char line[96];
    std::snprintf(line, sizeof line, "DISPLAY: Window created: %i x %i", wayland.width, wayland.height);
    Info(line);
    return true;
}

void WaylandCloseWindow()
{
    if (wayland.display == nullptr) return;
    CloseAll();
    Info("Window closed successfully");
}

bool WaylandHasWindow()
{
    return wayland.display != nullptr && !wayland.closed;
}

void WaylandSetMinSize(int width, int height)
{
    if (wayland.toplevel == nullptr || !wayland.resizable) return;
    wayland.minWidth = width;
    wayland.minHeight = height;
    SendSizeLimits();
}

double WaylandTime()
{
    return wayland.display != nullptr ? WaylandNow() : 0.0;
}

// The connection is gone: no window any more, so the frame loop ends and
// the run has failed, told in the shell's one line as on X11.
void LoseConnection()
{
    if (!wayland.closed) CoreWindowLostEvent();
    wayland.closed = true;
}

int CollectSources(pollfd *wait, double *seconds)
{
    WaitSource sources[WAIT_SOURCE_CAPACITY];
    const int count = CollectWaitSources(sources, WAIT_SOURCE_CAPACITY);
    const double now = WaylandNow();
    for (int i = 0; i < count; ++i) {
        wait[WAIT_OWN_SLOTS + i] = pollfd{sources[i].fd, sources[i].events, 0};
        if (sources[i].deadline > 0.0 && sources[i].deadline - now < *seconds) *seconds = sources[i].deadline - now;
    }
    return count;
}

void ShortenTo(double deadline, double *seconds)
{
    if (deadline <= 0.0) return;
    const double left = deadline - WaylandNow();
    if (left < *seconds) *seconds = left;
}

timespec Timeout(double seconds)
{
    timespec timeout{};
    if (seconds <= 0.0) return timeout;
    timeout.tv_sec = static_cast<time_t>(seconds);
    timeout.tv_nsec = static_cast<long>((seconds - static_cast<double>(timeout.tv_sec)) * 1e9);
    if (timeout.tv_nsec > 999999999) timeout.tv_nsec = 999999999;
    return timeout;
}

bool WaylandWaitEvents(double seconds)
{
    if (!WaylandHasWindow()) return false;
    wl_display *display = wayland.display;
    if (wl_display_dispatch_pending(display) < 0 || wl_display_dispatch_queue_pending(display, wayland.buffers.releases) < 0) {
        LoseConnection();
        return false;
    }
    ShortenTo(WaylandRepeatTick(&wayland.keys, WaylandNow()), &seconds);
    ShortenTo(WaylandSelectionTick(WaylandNow()), &seconds);
    pollfd wait[WAIT_OWN_SLOTS + WAIT_SOURCE_CAPACITY];
    const int sources = CollectSources(wait, &seconds);
    // While the frames to come have input enough, the connection is not read
    // on (a flood is taken in bounded batches); the sleep goes on without it.
    const bool reading = !CoreBacklogFull();
    wait[WAIT_CONNECTION] = pollfd{reading ? wl_display_get_fd(display) : -1, POLLIN, 0};
    wait[WAIT_PASTE] = pollfd{WaylandPasteDescriptor(), POLLIN, 0};
    while (reading && wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    // What the frame and the handlers asked for goes out before the sleep.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        if (reading) wl_display_cancel_read(display);
        LoseConnection();
        return false;
    }
    const timespec timeout = Timeout(CoreWakeRequested() ? 0.0 : seconds);
    const int ready = ppoll(wait, static_cast<nfds_t>(WAIT_OWN_SLOTS + sources), &timeout, nullptr);
    if (reading && ready > 0 && (wait[WAIT_CONNECTION].revents & POLLIN) != 0) {
        wl_display_read_events(display);
    } else if (reading) {
        wl_display_cancel_read(display);
    }
    if (ready > 0 && (wait[WAIT_CONNECTION].revents & (POLLERR | POLLHUP)) != 0) {
        LoseConnection();
        return false;
    }
    if (wl_display_dispatch_pending(display) < 0) {
        LoseConnection();
        return false;
    }
    if (sources > 0) {
        short revents[WAIT_SOURCE_CAPACITY];
        for (int i = 0; i < sources; ++i) revents[i] = wait[WAIT_OWN_SLOTS + i].revents;
        DispatchWaitSources(revents, sources);
    }
    wl_display_dispatch_queue_pending(display, wayland.buffers.releases);
    if (wayland.frameMissed && DrawingBuffer() != nullptr) {
        wayland.frameMissed = false;
        CoreRepaintEvent();
    }
    WaylandTitleBarCatchUp();
    if (ready > 0 && wait[WAIT_PASTE].revents != 0) WaylandPasteReadable();
    WaylandRepeatTick(&wayland.keys, WaylandNow());
    CommitWaitingFrame();
    return true;
}

void WaylandFrameStarts() {}

void WaylandPresent(const DrawList &frame, DrawRegion region, bool whole)
{
    if (!WaylandHasWindow()) return;
    drawBoxOnly = !whole && WaylandBlinkBoxOnly(region, frame.viewWidth, frame.viewHeight);
    // With every buffer held by the compositor there is nowhere to draw: once
    // one is released, the frame is drawn whole (the wait asks the core).
    if (DrawingBuffer() == nullptr) {
        drawBoxOnly = false;
        wayland.frameMissed = true;
        return;
    }
    const FrameDrawn drawn = DrawFrameForPresent(&wayland.presenter, frame, region, whole);
    drawBoxOnly = false;
    if (!drawn.drawn || wayland.drawing == nullptr) return;
    MarkDrawn(&wayland.buffers, wayland.drawing, drawn.box);
    DrawRegion alsoDamage{0, 0, 0, 0};
    if (WaylandShowBlinkFrame(drawn.box, &alsoDamage)) {
        wl_display_flush(wayland.display);
        return;
    }
    wayland.waitingBox = UniteRegions(UniteRegions(wayland.waitingBox, drawn.box), alsoDamage);
    wayland.commitWaiting = true;
    CommitWaitingFrame();
    wl_display_flush(wayland.display);
}

bool WaylandReadRootProperty(const char *, char *, int)
{
    return false;
}

// Wayland tells no client where its window is: the boxes are the window's own.
bool WaylandWindowPlacement(int *x, int *y, bool *focused)
{
    if (!WaylandHasWindow()) return false;
    if (x != nullptr && y != nullptr) {
        *x = 0;
        *y = 0;
    }
    *focused = wayland.focused;
    return true;
}

// The canvas is in buffer pixels, the window in logical ones; where we draw
// the title bar, the content starts that far below the window's top.
void WaylandAssistiveUnits(int *scale, int *offsetX, int *offsetY)
{
    *scale = wayland.scale.numerator > 0 ? wayland.scale.numerator : SCALE_DENOMINATOR;
    *offsetX = 0;
    *offsetY = WaylandTitleBarHeight();
}

}  // namespace

const PlatformBackend WAYLAND_PLATFORM_BACKEND = {
    "Wayland",
    WaylandOpenWindow,
    WaylandCloseWindow,
    WaylandHasWindow,
    WaylandSetMinSize,
    WaylandTime,
    WaylandWaitEvents,
    WaylandFrameStarts,
    WaylandPresent,
    WaylandReadRootProperty,
    WaylandWindowPlacement,
    WaylandAssistiveUnits,
    WaylandOwnSelections,
    WaylandRequestSelection,
    WaylandPasteInFlight,
    WaylandSetPointerShape,
};
