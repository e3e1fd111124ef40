/*
 * The title bar's surface, its pixels and its pointer.
 */
#include "wayland_title_bar.h"

#include "core.h"
#include "soft_renderer.h"
#include "wayland_input.h"
#include "wayland_state.h"

#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <cmath>
#include <cstdio>
#include <cstring>

// Draws and runs a title bar on a subsurface around and below the content. The compositor's states
// and capabilities are recorded first; WaylandTitleBarConfigured then makes the surface, lays out
// the bar and draws or hides it. Pointer events pass through Hover, LeftPress and LeftRelease,
// which redraw the bar when its look changes and turn clicks into requests to the compositor or
// events for the core. All of them share `wayland.titleBar`, and the pointer functions return
// whether the event was the bar's.
static_assert(TITLE_EDGE_TOP == XDG_TOPLEVEL_RESIZE_EDGE_TOP && TITLE_EDGE_BOTTOM == XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM &&
                  TITLE_EDGE_LEFT == XDG_TOPLEVEL_RESIZE_EDGE_LEFT &&
                  TITLE_EDGE_RIGHT == XDG_TOPLEVEL_RESIZE_EDGE_RIGHT,
              "the bar's edge bits are xdg_toplevel's resize edges");

namespace {

constexpr uint32_t EVDEV_BUTTON_LEFT = 0x110;
constexpr uint32_t EVDEV_BUTTON_RIGHT = 0x111;
// Two presses on the bar this close in time and place are a double click.
constexpr uint32_t DOUBLE_CLICK_MS = 400;
// In logical pixels and tested on each axis by itself, so the area is a square.
constexpr double DOUBLE_CLICK_DISTANCE = 8;

WaylandTitleBar &Bar()
{
    return wayland.titleBar;
}

// Wanted, and there is a subcompositor to make it with.
bool Shown()
{
    return Bar().wanted && !Bar().fullscreen && Bar().subcompositorName != 0;
}

// Until the compositor has told its capabilities, maximizing and minimizing count as possible;
// older ones never tell.
TitleBarAllows Allows()
{
    const WaylandTitleBar &bar = Bar();
    return TitleBarAllows{!bar.capabilitiesKnown || bar.canMaximize, !bar.capabilitiesKnown || bar.canMinimize,
                          wayland.resizable};
}

// Maximized, no edge resizes; tiled, the tiled edges do not.
unsigned FixedEdges()
{
    return Bar().maximized ? TITLE_EDGES_ALL : Bar().tiledEdges;
}

// Does nothing when the bar exists already. False means that there is no subcompositor, and the
// window goes without a bar.
bool Make()
{
    WaylandTitleBar &bar = Bar();
    if (bar.made) return true;
    if (bar.subcompositorName == 0) return false;
    bar.subcompositor = static_cast<wl_subcompositor *>(
        wl_registry_bind(wayland.registry, bar.subcompositorName, &wl_subcompositor_interface, 1));
    bar.surface = wl_compositor_create_surface(wayland.compositor);
    bar.subsurface = wl_subcompositor_get_subsurface(bar.subcompositor, bar.surface, wayland.surface);
    // The content covers its part of the larger bar surface, which leaves the bar and the margins
    // to be seen and to take the pointer.
    wl_subsurface_place_below(bar.subsurface, wayland.surface);
    // Hover and focus changes show without waiting for the content's next frame.
    wl_subsurface_set_desync(bar.subsurface);
    // Read when a buffer is created, so it has to be set before the first Draw; otherwise the
    // margins would be opaque.
    bar.buffers.translucent = true;
    bar.made = true;
    std::printf("INFO: DISPLAY: Title bar drawn by the window (the compositor draws none)\n");
    std::fflush(stdout);
    return true;
}

void Unmap()
{
    WaylandTitleBar &bar = Bar();
    if (!bar.mapped) return;
    // Committing a null buffer hides the surface. The objects and buffers stay, so the next Draw
    // brings the bar back.
    wl_surface_attach(bar.surface, nullptr, 0, 0);
    wl_surface_commit(bar.surface);
    bar.mapped = false;
}

TitleBarLook Look()
{
    const WaylandTitleBar &bar = Bar();
    TitleBarLook look{bar.active, bar.maximized, TITLE_PART_NONE, TITLE_PART_NONE};
    if (bar.pointerOn) look.hovered = bar.hovered;
    // A pressed button looks pressed only while the pointer is over it, which is also when
    // LeftRelease would act.
    if (bar.pressed != TITLE_PART_NONE && bar.hovered == bar.pressed) look.pressed = bar.pressed;
    return look;
}

// The surface's whole buffer at the window's scale: the bar, clear margins
// and a clear hole where the content lies above it.
void Draw()
{
    WaylandTitleBar &bar = Bar();
    // Its own buffer at an integer scale: under a fractional one the next finer.
    const int scale = CeilingScale(wayland.scale.numerator);
    // The surface spans the content too, with a margin on each side, so the edges for resizing
    // surround the whole window.
    const int width = (wayland.width + 2 * TITLE_BAR_MARGIN) * scale;
    const int height = (wayland.height + TITLE_BAR_HEIGHT + 2 * TITLE_BAR_MARGIN) * scale;
    WaylandBuffer *buffer = TakeFreeBuffer(&bar.buffers, wayland.shm, width, height);
    // With all buffers held, the flag lets WaylandTitleBarCatchUp draw again later; a draw that
    // succeeds clears it.
    bar.drawWaiting = buffer == nullptr;
    if (buffer == nullptr) return;
    DrawListReset(&bar.drawing, width, height);
    DrawTitleBar(&bar.drawing, CoreGlyphAtlas(), bar.layout, bar.title, Look(), scale);
    // Only the strip of the bar is rasterized; the rest keeps the zeros that the buffer was
    // created with.
    const DrawRegion box{TITLE_BAR_MARGIN * scale, TITLE_BAR_MARGIN * scale, wayland.width * scale,
                         TITLE_BAR_HEIGHT * scale};
    RasterizeDrawList(bar.drawing, CoreGlyphAtlas(), BufferPixels(*buffer), box);
    wl_surface_set_buffer_scale(bar.surface, scale);
    wl_surface_attach(bar.surface, buffer->buffer, 0, 0);
    // A new buffer is damaged whole once; after that only the bar changes in
    // it, the margins and the hole staying clear.
    const bool fresh = buffer->behind.width > 0;
    // The bar is redrawn whole each time, so nothing is copied from an older buffer and the mark
    // can simply be cleared.
    buffer->behind = DrawRegion{0, 0, 0, 0};
    if (fresh) {
        wl_surface_damage_buffer(bar.surface, 0, 0, width, height);
    } else {
        wl_surface_damage_buffer(bar.surface, box.x, box.y, box.width, box.height);
    }
    // The region is in logical pixels, unlike the damage above. The compositor copies it, so it is
    // destroyed at once.
    wl_region *opaque = wl_compositor_create_region(wayland.compositor);
    wl_region_add(opaque, TITLE_BAR_MARGIN, TITLE_BAR_MARGIN, wayland.width, TITLE_BAR_HEIGHT);
    wl_surface_set_opaque_region(bar.surface, opaque);
    wl_region_destroy(opaque);
    wl_surface_commit(bar.surface);
    // Keeps TakeFreeBuffer away from these pixels until the compositor's release event.
    buffer->busy = true;
    bar.mapped = true;
}

void Redraw()
{
    if (Bar().made && Shown()) Draw();
}

// The geometry and the subsurface's place are the main surface's state:
// they go with its next commit, the frame a new size brings, or a repaint
// asked for when only the bar came or went.
void SetGeometry()
{
    WaylandTitleBar &bar = Bar();
    const int above = Shown() ? TITLE_BAR_HEIGHT : 0;
    // The content's surface keeps its origin at 0, so the bar lies at negative y and adds its
    // height to the window's.
    xdg_surface_set_window_geometry(wayland.xdgSurface, 0, -above, wayland.width, wayland.height + above);
    // Relative to the content's top left corner: out by the margin, and up by the bar's height as
    // well when it shows.
    if (bar.made) wl_subsurface_set_position(bar.subsurface, -TITLE_BAR_MARGIN, -TITLE_BAR_MARGIN - above);
    // Asked for only when the bar came or went, so an ordinary configure causes no additional
    // repaint here.
    if (above != bar.geometryAbove) CoreRepaintEvent();
    bar.geometryAbove = above;
}

// The bar's part under the pointer, and its shape; (x, y) in the window
// geometry's pixels (the surface's own, less the margin).
void Hover(double x, double y)
{
    WaylandTitleBar &bar = Bar();
    // Kept because button events carry no position; LeftPress and the window menu use the last one
    // seen.
    bar.pointerX = x;
    bar.pointerY = y;
    const TitleBarHit hit = HitTitleBar(bar.layout, wayland.height, x, y, Allows(), FixedEdges());
    WaylandShowCursor(TitleBarCursorName(hit));
    // Only the buttons light up, so the moving area and the edges count as no part.
    const TitleBarPart part = hit.part == TITLE_PART_RESIZE || hit.part == TITLE_PART_MOVE ? TITLE_PART_NONE : hit.part;
    // Motion within one part ends here, without a redraw for every event.
    if (part == bar.hovered) return;
    bar.hovered = part;
    Redraw();
}

// Only asks. `maximized` changes when the compositor answers through WaylandTitleBarStates.
void ToggleMaximized()
{
    if (!Allows().maximize || !Allows().resize) return;
    if (Bar().maximized) {
        xdg_toplevel_unset_maximized(wayland.toplevel);
    } else {
        xdg_toplevel_set_maximized(wayland.toplevel);
    }
}

void Act(TitleBarPart part)
{
    switch (part) {
    case TITLE_PART_CLOSE: CoreCloseEvent(); break;  // as the compositor's close
    case TITLE_PART_MAXIMIZE: ToggleMaximized(); break;
    case TITLE_PART_MINIMIZE: xdg_toplevel_set_minimized(wayland.toplevel); break;
    default: break;
    }
}

void LeftPress(uint32_t serial, uint32_t time)
{
    WaylandTitleBar &bar = Bar();
    const TitleBarHit hit = HitTitleBar(bar.layout, wayland.height, bar.pointerX, bar.pointerY, Allows(), FixedEdges());
    switch (hit.part) {
    case TITLE_PART_MOVE:
        // The unsigned difference stays right when the millisecond clock wraps: 4294967200
        // followed by 100 gives 196, within the 400 allowed.
        if (bar.hadMovePress && time - bar.lastMovePress <= DOUBLE_CLICK_MS &&
            std::fabs(bar.pointerX - bar.lastMoveX) <= DOUBLE_CLICK_DISTANCE &&
            std::fabs(bar.pointerY - bar.lastMoveY) <= DOUBLE_CLICK_DISTANCE) {
            // Forgotten after a double click, so a quick third press starts a new pair instead of
            // toggling back.
            bar.hadMovePress = false;
            ToggleMaximized();
            return;
        }
        bar.hadMovePress = true;
        bar.lastMovePress = time;
        bar.lastMoveX = bar.pointerX;
        bar.lastMoveY = bar.pointerY;
        // From here the compositor moves the window; it wants the serial of the press that began
        // it.
        xdg_toplevel_move(wayland.toplevel, wayland.seat, serial);
        return;
    // The edge bits go through unchanged, which the static_assert on their values allows.
    case TITLE_PART_RESIZE: xdg_toplevel_resize(wayland.toplevel, wayland.seat, serial, hit.edges); return;
    case TITLE_PART_NONE: return;
    default:
        // Buttons act on release, so the press is only remembered and shown.
        bar.pressed = hit.part;
        Redraw();
        return;
    }
}

void LeftRelease()
{
    WaylandTitleBar &bar = Bar();
    const TitleBarPart pressed = bar.pressed;
    if (pressed == TITLE_PART_NONE) return;
    // Cleared before the redraw, so the button is drawn as released, while the local copy still
    // says what to do.
    bar.pressed = TITLE_PART_NONE;
    Redraw();
    // Sliding off the button before letting go cancels the click.
    if (bar.pointerOn && bar.hovered == pressed) Act(pressed);
}

}  // namespace

// Only the registry name is kept; Make binds it when a bar is first needed. A name of 0 stands for
// no subcompositor.
bool WaylandTitleBarGlobal(uint32_t name, const char *interface)
{
    if (std::strcmp(interface, wl_subcompositor_interface.name) != 0) return false;
    Bar().subcompositorName = name;
    return true;
}

// A title too long for the array is cut, and null becomes empty. Nothing is redrawn here; the next
// Draw shows it.
void WaylandTitleBarSetTitle(const char *title)
{
    std::snprintf(Bar().title, sizeof Bar().title, "%s", title != nullptr ? title : "");
}

// Only recorded: WaylandTitleBarConfigured makes or removes the surface.
void WaylandTitleBarWant(bool wanted)
{
    Bar().wanted = wanted;
}

void WaylandTitleBarStates(const wl_array *states)
{
    WaylandTitleBar &bar = Bar();
    // Each event lists all the states that hold, so whatever is not named again has ended.
    bar.active = bar.maximized = bar.fullscreen = false;
    bar.tiledEdges = 0;
    const auto *state = static_cast<const uint32_t *>(states->data);
    // The array's size is in bytes: 12 bytes hold three states.
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
        switch (state[i]) {
        case XDG_TOPLEVEL_STATE_ACTIVATED: bar.active = true; break;
        case XDG_TOPLEVEL_STATE_MAXIMIZED: bar.maximized = true; break;
        case XDG_TOPLEVEL_STATE_FULLSCREEN: bar.fullscreen = true; break;
        case XDG_TOPLEVEL_STATE_TILED_TOP: bar.tiledEdges |= TITLE_EDGE_TOP; break;
        case XDG_TOPLEVEL_STATE_TILED_BOTTOM: bar.tiledEdges |= TITLE_EDGE_BOTTOM; break;
        case XDG_TOPLEVEL_STATE_TILED_LEFT: bar.tiledEdges |= TITLE_EDGE_LEFT; break;
        case XDG_TOPLEVEL_STATE_TILED_RIGHT: bar.tiledEdges |= TITLE_EDGE_RIGHT; break;
        default: break;
        }
    }
}

void WaylandTitleBarCapabilities(const wl_array *capabilities)
{
    WaylandTitleBar &bar = Bar();
    bar.capabilitiesKnown = true;
    // The list is complete here too, so a capability missing from it is withdrawn.
    bar.canMaximize = bar.canMinimize = bar.hasWindowMenu = false;
    const auto *capability = static_cast<const uint32_t *>(capabilities->data);
    for (size_t i = 0; i < capabilities->size / sizeof(uint32_t); ++i) {
        if (capability[i] == XDG_TOPLEVEL_WM_CAPABILITIES_MAXIMIZE) bar.canMaximize = true;
        if (capability[i] == XDG_TOPLEVEL_WM_CAPABILITIES_MINIMIZE) bar.canMinimize = true;
        if (capability[i] == XDG_TOPLEVEL_WM_CAPABILITIES_WINDOW_MENU) bar.hasWindowMenu = true;
    }
}

bool WaylandToplevelFloating()
{
    return !Bar().maximized && !Bar().fullscreen && Bar().tiledEdges == 0;
}

int WaylandTitleBarHeight()
{
    return Shown() ? TITLE_BAR_HEIGHT : 0;
}

// Reads the window's size, states and capabilities, so those must be up to date before the call.
void WaylandTitleBarConfigured()
{
    WaylandTitleBar &bar = Bar();
    if (!bar.wanted) {
        // Decorations the compositor took back: ours go, the geometry is the content's.
        if (bar.made) {
            // Closing clears `made`, so SetGeometry leaves the destroyed subsurface alone and
            // takes the bar's height off the geometry.
            WaylandTitleBarClose();
            SetGeometry();
        }
        return;
    }
    if (!Make()) return;
    bar.layout = LayOutTitleBar(wayland.width, Allows());
    SetGeometry();
    if (Shown()) {
        Draw();
    } else {
        // Fullscreen hides the bar but keeps it made, ready for the window's return.
        Unmap();
    }
}

// Draw reads the scale anew, and TakeFreeBuffer replaces buffers whose size no longer fits.
void WaylandTitleBarScaleChanged()
{
    Redraw();
}

void WaylandTitleBarCatchUp()
{
    if (Bar().drawWaiting) Redraw();
}

// The name, title, states and `wanted` survive, so Make can build the bar again. With the pointers
// nulled, a second call finds nothing to destroy.
void WaylandTitleBarClose()
{
    WaylandTitleBar &bar = Bar();
    DestroyBufferPool(&bar.buffers);
    if (bar.subsurface != nullptr) wl_subsurface_destroy(bar.subsurface);
    if (bar.surface != nullptr) wl_surface_destroy(bar.surface);
    if (bar.subcompositor != nullptr) wl_subcompositor_destroy(bar.subcompositor);
    bar.subsurface = nullptr;
    bar.surface = nullptr;
    bar.subcompositor = nullptr;
    bar.made = bar.mapped = bar.pointerOn = false;
    bar.hovered = bar.pressed = TITLE_PART_NONE;
}

bool WaylandTitleBarPointerEnter(wl_surface *surface, uint32_t serial, double x, double y)
{
    WaylandTitleBar &bar = Bar();
    if (!bar.made || surface != bar.surface) return false;
    bar.pointerOn = true;
    // Stored before Hover sets the cursor, which needs the serial of this entry.
    wayland.pointerSerial = serial;
    // From the surface's coordinates to the window geometry's, where the bar's corner is at 0, 0.
    Hover(x - TITLE_BAR_MARGIN, y - TITLE_BAR_MARGIN);
    return true;
}

bool WaylandTitleBarPointerLeave(wl_surface *surface)
{
    WaylandTitleBar &bar = Bar();
    if (!bar.made || surface != bar.surface) return false;
    // `pressed` is kept, so a release that comes after the pointer left still ends the press.
    bar.pointerOn = false;
    if (bar.hovered != TITLE_PART_NONE) {
        bar.hovered = TITLE_PART_NONE;
        Redraw();
    }
    return true;
}

bool WaylandTitleBarPointerMotion(double x, double y)
{
    if (!Bar().pointerOn) return false;
    Hover(x - TITLE_BAR_MARGIN, y - TITLE_BAR_MARGIN);
    return true;
}

bool WaylandTitleBarPointerButton(uint32_t serial, uint32_t time, uint32_t button, bool pressed)
{
    WaylandTitleBar &bar = Bar();
    // With the pointer off the bar, only the release of a press begun on it is taken; other
    // buttons events go on to the content.
    if (!bar.pointerOn && !(bar.pressed != TITLE_PART_NONE && !pressed)) return false;
    if (button == EVDEV_BUTTON_LEFT) {
        if (pressed) {
            LeftPress(serial, time);
        } else {
            LeftRelease();
        }
    } else if (button == EVDEV_BUTTON_RIGHT && pressed && bar.hasWindowMenu &&
               HitTitleBar(bar.layout, wayland.height, bar.pointerX, bar.pointerY, Allows(), FixedEdges()).part ==
                   TITLE_PART_MOVE) {
        // The menu's place is relative to the content's surface, whose top is one bar height below
        // the geometry's, so y comes out negative on the bar.
        xdg_toplevel_show_window_menu(wayland.toplevel, wayland.seat, serial,
                                      static_cast<int32_t>(bar.pointerX), static_cast<int32_t>(bar.pointerY) - TITLE_BAR_HEIGHT);
    }
    // Other buttons on the bar do nothing, yet they are still reported as taken.
    return true;
}
