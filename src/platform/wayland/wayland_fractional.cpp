/*
 * The viewporter and fractional-scale-v1 on the window's surface.
 */
#include "wayland_fractional.h"

#include "wayland_state.h"

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

#include <wayland-client.h>

#include <cstring>

namespace {

// No output is finer than 64 times: a scale beyond is taken as none.
constexpr uint32_t LARGEST_SCALE = 64 * SCALE_DENOMINATOR;

void OnPreferredScale(void *, wp_fractional_scale_v1 *, uint32_t scale)
{
    // The range is tested while the value is still unsigned, so a huge one cannot turn negative in
    // the cast. 180 is kept and means 1.5; 0 or anything above 7680 is stored as 0, for no
    // preference.
    wayland.preferredScale = scale > 0 && scale <= LARGEST_SCALE ? static_cast<int>(scale) : 0;
    WaylandUpdateScale();
}

// libwayland keeps the pointer to the listener, so it needs static storage.
constexpr wp_fractional_scale_v1_listener FRACTIONAL_SCALE_LISTENER = {OnPreferredScale};

}  // namespace

bool WaylandFractionalGlobal(wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    // The two globals may be announced in either order, so each is bound by itself;
    // WaylandFractionalAttach checks that both came.
    if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        wayland.viewporter = static_cast<wp_viewporter *>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
        return true;
    }
    if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        wayland.fractionalManager = static_cast<wp_fractional_scale_manager_v1 *>(
            wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
        return true;
    }
    return false;
}

void WaylandFractionalAttach()
{
    // With one protocol alone nothing is made, and WaylandFractionalActive stays false. The
    // surface must exist by now.
    if (wayland.viewporter == nullptr || wayland.fractionalManager == nullptr || wayland.surface == nullptr) return;
    wayland.viewport = wp_viewporter_get_viewport(wayland.viewporter, wayland.surface);
    wayland.fractionalScale = wp_fractional_scale_manager_v1_get_fractional_scale(wayland.fractionalManager, wayland.surface);
    wp_fractional_scale_v1_add_listener(wayland.fractionalScale, &FRACTIONAL_SCALE_LISTENER, nullptr);
}

bool WaylandFractionalActive()
{
    return wayland.viewport != nullptr;
}

void WaylandViewportDestination(int width, int height)
{
    // The destination is pending surface state: it takes effect with the surface's next commit.
    if (wayland.viewport != nullptr) wp_viewport_set_destination(wayland.viewport, width, height);
}

void WaylandFractionalClose()
{
    // The surface's own objects go before the managers that made them, and clearing the pointers
    // lets a second call pass without effect.
    if (wayland.fractionalScale != nullptr) wp_fractional_scale_v1_destroy(wayland.fractionalScale);
    if (wayland.viewport != nullptr) wp_viewport_destroy(wayland.viewport);
    if (wayland.fractionalManager != nullptr) wp_fractional_scale_manager_v1_destroy(wayland.fractionalManager);
    if (wayland.viewporter != nullptr) wp_viewporter_destroy(wayland.viewporter);
    wayland.fractionalScale = nullptr;
    wayland.viewport = nullptr;
    wayland.fractionalManager = nullptr;
    wayland.viewporter = nullptr;
}
