/*
 * The over surface and its restacking commits. The over surface is a
 * synchronized subsurface, so its picture, its place and its stacking all
 * change with one commit of the window's surface; a restacking commit
 * attaches nothing and asks for no frame callback, so the compositor sends
 * nothing back for it.
 */
#include "wayland_blink_surface.h"

#include "wayland_blink.h"
#include "wayland_state.h"

#include "viewporter-client-protocol.h"

#include <wayland-client.h>

#include <cstring>
#include <malloc.h>

namespace {

// Frames shown without a buffer before the drawing buffer gives its pages
// back: the window has idled a whole blink by then.
constexpr int RESTACKS_BEFORE_GIVING_BACK = 2;

struct BlinkSurface {
    wl_subcompositor *subcompositor;
    wl_surface *surface;
    wl_subsurface *subsurface;
    wp_viewport *viewport;          // at fractional scales: the picture's size in logical pixels
    WaylandBufferPool buffers;      // the over surface's pictures
    bool raised;     // as committed: above the window's surface
    bool givenBack;  // the idle buffers' pages went back since the last attach
};

BlinkSurface over;
BlinkCache cache;  // apart from the backend's state: its pictures are paged in only when used

bool IsEmpty(DrawRegion box)
{
    return box.width <= 0 || box.height <= 0;
}

bool CreateOverSurface()
{
    if (over.surface != nullptr) return true;
    over.surface = wl_compositor_create_surface(wayland.compositor);
    if (over.surface == nullptr) return false;
    // Pointer events keep going to the window's surface, in its coordinates.
    wl_region *nothing = wl_compositor_create_region(wayland.compositor);
    wl_surface_set_input_region(over.surface, nothing);
    wl_region_destroy(nothing);
    over.subsurface = wl_subcompositor_get_subsurface(over.subcompositor, over.surface, wayland.surface);
    wl_subsurface_place_below(over.subsurface, wayland.surface);
    return over.subsurface != nullptr;
}

void Restack(bool raise, DrawRegion box)
{
    if (raise) {
        wl_subsurface_place_above(over.subsurface, wayland.surface);
    } else {
        wl_subsurface_place_below(over.subsurface, wayland.surface);
    }
    over.raised = raise;
    // The box's pixels change on screen though no buffer does: the damage
    // tells the compositor to draw it again.
    wl_surface_damage_buffer(wayland.surface, box.x, box.y, box.width, box.height);
    wl_surface_commit(wayland.surface);
}

// The window's scale as the over surface's grid. At a whole scale the over
// surface carries it as its buffer scale; at a fractional one its picture
// goes out at scale 1 through a viewport of its own, as the window's does,
// which needs the viewporter. {0, 0}: the box cannot be placed exactly.
BlinkGrid OverGrid()
{
    const BlinkGrid grid = BlinkGridOf(wayland.scale.numerator, SCALE_DENOMINATOR);
    if (grid.logicalPixels > 1 && wayland.viewporter == nullptr) return BlinkGrid{0, 0};
    return grid;
}

// The over surface's picture is `box` of the canvas: its size and place in
// the window's logical pixels.
bool PlaceOver(DrawRegion box, BlinkGrid grid)
{
    const int p = grid.bufferPixels, q = grid.logicalPixels;
    wl_subsurface_set_position(over.subsurface, box.x / p * q, box.y / p * q);
    if (q == 1) {
        wl_surface_set_buffer_scale(over.surface, p);
        // -1 by -1 unsets a destination left from a fractional scale.
        if (over.viewport != nullptr) wp_viewport_set_destination(over.viewport, -1, -1);
        return true;
    }
    if (over.viewport == nullptr) over.viewport = wp_viewporter_get_viewport(wayland.viewporter, over.surface);
    if (over.viewport == nullptr) return false;
    wl_surface_set_buffer_scale(over.surface, 1);
    wp_viewport_set_destination(over.viewport, box.width / p * q, box.height / p * q);
    return true;
}

// The box's pixels become the over surface's picture, shown above.
bool MakeOver(DrawRegion box, const PixelCanvas &canvas, BlinkGrid grid)
{
    if (!CreateOverSurface() || !PlaceOver(box, grid)) return false;
    WaylandBuffer *buffer = TakeFreeBuffer(&over.buffers, wayland.shm, box.width, box.height);
    if (buffer == nullptr) return false;
    for (int row = 0; row < box.height; ++row) {
        std::memcpy(buffer->pixels + static_cast<size_t>(row) * static_cast<size_t>(box.width),
                    canvas.pixels + static_cast<size_t>(box.y + row) * static_cast<size_t>(canvas.stride) +
                        static_cast<size_t>(box.x),
                    static_cast<size_t>(box.width) * 4);
    }
    buffer->busy = true;
    wl_surface_attach(over.surface, buffer->buffer, 0, 0);
    wl_surface_damage_buffer(over.surface, 0, 0, box.width, box.height);
    wl_surface_commit(over.surface);
    Restack(true, box);
    return true;
}

// The window idles, and gives back what it does not need: every buffer the
// compositor does not hold but the one shown last (which the others catch
// up from); a drawing buffer that only blinks keeps the box.
void GiveBackIdlePages(WaylandBuffer *drawing)
{
    if (over.givenBack || cache.restacks < RESTACKS_BEFORE_GIVING_BACK) return;
    over.givenBack = true;
    for (WaylandBuffer &slot : wayland.buffers.slots) {
        if (slot.buffer == nullptr || slot.busy || &slot == wayland.shown) continue;
        GiveBackPages(&slot);
        if (&slot != drawing || IsEmpty(slot.behind)) continue;
        CopyShownBlinkPicture(cache, BufferPixels(slot));
        slot.kept = cache.cover;
    }
    // What the start-up freed (the keymap's compiling among it) goes back as well.
    malloc_trim(0);
}

}  // namespace

bool WaylandBlinkGlobal(wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (std::strcmp(interface, wl_subcompositor_interface.name) != 0) return false;
    if (over.subcompositor == nullptr) {
        over.subcompositor =
            static_cast<wl_subcompositor *>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    }
    return true;
}

bool WaylandBlinkBoxOnly(DrawRegion region, int canvasWidth, int canvasHeight)
{
    const BlinkGrid grid = OverGrid();
    return over.subcompositor != nullptr && grid.bufferPixels > 0 &&
           BlinkBoxOnly(cache, region, canvasWidth, canvasHeight, grid);
}

bool WaylandShowBlinkFrame(DrawRegion box, DrawRegion *alsoDamage)
{
    *alsoDamage = DrawRegion{0, 0, 0, 0};
    WaylandBuffer *buffer = wayland.drawing;
    if (over.subcompositor == nullptr || buffer == nullptr) return false;
    const BlinkGrid grid = OverGrid();
    const bool placeable = grid.bufferPixels > 0;
    BlinkFrame frame{box, BufferPixels(*buffer), placeable ? grid : BlinkGrid{1, 1},
                     placeable && wayland.configured && !wayland.commitWaiting};
    BlinkDecision decision = DecideBlinkFrame(&cache, frame);
    if (decision.show == BLINK_SHOW_MAKE_OVER && !MakeOver(decision.cover, frame.canvas, grid)) {
        ForgetBlinkOver(&cache);
        frame.restackable = false;
        decision = DecideBlinkFrame(&cache, frame);
    }
    switch (decision.show) {
    case BLINK_SHOW_ATTACH:
        // Drawn in the box alone, the buffer is caught up around it (the
        // rest of the cover it kept from when its pages went back).
        if (!IsEmpty(buffer->behind) && wayland.shown != nullptr && wayland.shown != buffer) {
            buffer->kept = UniteRegions(box, buffer->kept);
            CatchUpBuffer(buffer, *wayland.shown);
        }
        if (over.raised) wl_subsurface_place_below(over.subsurface, wayland.surface);
        over.raised = false;
        over.givenBack = false;
        *alsoDamage = decision.alsoDamage;
        return false;
    case BLINK_SHOW_MAKE_OVER:
        break;
    case BLINK_SHOW_RAISE:
        Restack(true, decision.cover);
        break;
    case BLINK_SHOW_LOWER:
        Restack(false, decision.cover);
        break;
    case BLINK_SHOW_NOTHING:
        break;
    }
    GiveBackIdlePages(buffer);
    return true;
}

void WaylandBlinkCanvasResized()
{
    ResetBlinkCache(&cache);
    over.givenBack = false;
}

void WaylandBlinkClose()
{
    DestroyBufferPool(&over.buffers);
    if (over.viewport != nullptr) wp_viewport_destroy(over.viewport);
    if (over.subsurface != nullptr) wl_subsurface_destroy(over.subsurface);
    if (over.surface != nullptr) wl_surface_destroy(over.surface);
    if (over.subcompositor != nullptr) wl_subcompositor_destroy(over.subcompositor);
    over = BlinkSurface{};
    ResetBlinkCache(&cache);
}
