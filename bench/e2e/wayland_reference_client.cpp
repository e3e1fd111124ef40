/*
 * The reference for the Wayland start-up figure: the least a client does to
 * show a 500 x 800 window under xdg-shell, one wl_shm buffer of the start
 * background, then nothing until the compositor closes it.
 */
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The surface takes its size from the attached buffer, so these two numbers set the window size.
constexpr int WIDTH = 500;
constexpr int HEIGHT = 800;

// These three stay null until OnGlobal binds them during the roundtrip in main, which gives up if
// one is still null.
wl_compositor *compositor = nullptr;
wl_shm *shm = nullptr;
xdg_wm_base *wmBase = nullptr;
bool configured = false;
bool closed = false;

void OnGlobal(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        // Version 4 is the first whose surfaces accept wl_surface_damage_buffer, which main calls.
        compositor = static_cast<wl_compositor *>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        // At version 1 the compositor sends neither configure_bounds nor wm_capabilities, which
        // joined the protocol later.
        wmBase = static_cast<xdg_wm_base *>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    }
}
void OnGlobalRemove(void *, wl_registry *, uint32_t) {}
constexpr wl_registry_listener REGISTRY = {OnGlobal, OnGlobalRemove};

void OnPing(void *, xdg_wm_base *base, uint32_t serial)
{
    // The pong must carry the ping's serial, or the compositor may treat the client as
    // unresponsive.
    xdg_wm_base_pong(base, serial);
}
constexpr xdg_wm_base_listener WM_BASE = {OnPing};

void OnConfigure(void *, xdg_surface *surface, uint32_t serial)
{
    // The ack has to go out before the commit that attaches the first buffer; the flag then
    // releases main's first loop.
    xdg_surface_ack_configure(surface, serial);
    configured = true;
}
constexpr xdg_surface_listener SURFACE = {OnConfigure};

// The suggested size is ignored, since the buffer is fixed.
void OnToplevelConfigure(void *, xdg_toplevel *, int32_t, int32_t, wl_array *) {}
void OnClose(void *, xdg_toplevel *)
{
    closed = true;
}
void OnBounds(void *, xdg_toplevel *, int32_t, int32_t) {}
void OnCapabilities(void *, xdg_toplevel *, wl_array *) {}
// Member by member: newer xdg-shell versions may add more, left null.
xdg_toplevel_listener MakeToplevelListener()
{
    xdg_toplevel_listener listener{};
    listener.configure = OnToplevelConfigure;
    listener.close = OnClose;
    listener.configure_bounds = OnBounds;
    listener.wm_capabilities = OnCapabilities;
    return listener;
}
// libwayland keeps the pointer to a listener rather than a copy, so it must outlive the object it
// is added to.
const xdg_toplevel_listener TOPLEVEL = MakeToplevelListener();

wl_buffer *StartBackgroundBuffer()
{
    const int stride = WIDTH * 4;
    // 500 * 4 gives a stride of 2000 bytes, and 2000 * 800 gives 1600000 bytes in all.
    const int bytes = stride * HEIGHT;
    const int fd = memfd_create("reference", MFD_CLOEXEC);
    // A new memfd is empty, and writing to mapped pages past its end would raise SIGBUS, so it is
    // sized before mapping.
    if (fd < 0 || ftruncate(fd, bytes) != 0) return nullptr;
    auto *pixels = static_cast<uint32_t *>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (pixels == MAP_FAILED) return nullptr;
    // XRGB8888 ignores the top byte; the rest is red 0x00, green 0x10, blue 0x5a.
    for (int i = 0; i < WIDTH * HEIGHT; ++i) pixels[i] = 0xff00105a;
    wl_shm_pool *pool = wl_shm_create_pool(shm, fd, bytes);
    wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, WIDTH, HEIGHT, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
    // request was queued, so both can go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

}  // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (display == nullptr) return 1;
    wl_registry_add_listener(wl_display_get_registry(display), &REGISTRY, nullptr);
    // Blocks until the compositor has answered the registry request, so OnGlobal has seen the
    // initial globals on return.
    wl_display_roundtrip(display);
    if (compositor == nullptr || shm == nullptr || wmBase == nullptr) return 1;
    xdg_wm_base_add_listener(wmBase, &WM_BASE, nullptr);
    wl_surface *surface = wl_compositor_create_surface(compositor);
    xdg_surface *shell = xdg_wm_base_get_xdg_surface(wmBase, surface);
    xdg_surface_add_listener(shell, &SURFACE, nullptr);
    xdg_toplevel *toplevel = xdg_surface_get_toplevel(shell);
    xdg_toplevel_add_listener(toplevel, &TOPLEVEL, nullptr);
    xdg_toplevel_set_title(toplevel, "Reference");
    xdg_toplevel_set_app_id(toplevel, "reference");
    // This first commit carries no buffer: xdg-shell requires it to prompt the initial configure,
    // and attaching before that is a protocol error.
    wl_surface_commit(surface);
    while (!configured && wl_display_dispatch(display) >= 0) {
    }
    wl_buffer *buffer = StartBackgroundBuffer();
    if (buffer == nullptr) return 1;
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, WIDTH, HEIGHT);
    wl_surface_commit(surface);
    // Dispatch sends the queued requests, then sleeps until events arrive; pings and later
    // configures are still answered here.
    while (!closed && wl_display_dispatch(display) >= 0) {
    }
    wl_display_disconnect(display);
    return 0;
}
