/*
 * The title bar of our own, for a compositor that draws no decorations (no
 * xdg-decoration, or its answer is client-side): a subsurface under the
 * window's surface, outside the content, so the content's surface, buffers,
 * size and pixels stay what they are without it.
 *
 * The subsurface holds the bar above the content and an invisible margin
 * around the whole window that resizes it; it lies below the content's
 * surface, which so keeps every pointer event over the content. The window
 * geometry covers bar and content, so the compositor's configure sizes are
 * theirs together. Nothing of it is made (no subsurface, no buffer, not even
 * the subcompositor bound) until the bar is wanted: where the compositor
 * draws the decorations it costs nothing.
 */
#ifndef CALC_WAYLAND_TITLE_BAR_H
#define CALC_WAYLAND_TITLE_BAR_H

#include "draw_list.h"
#include "wayland_shm.h"
#include "wayland_title_bar_layout.h"

#include <cstdint>

struct wl_array;
struct wl_registry;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

constexpr int TITLE_BAR_TITLE_CAPACITY = 128;

struct WaylandTitleBar {
    bool wanted;                 // the compositor leaves the decorations to us
    bool made;                   // the surface exists
    bool mapped;                 // it has a buffer (not while fullscreen)
    bool drawWaiting;            // a look to show found no free buffer
    int geometryAbove;           // how far the window geometry last set reaches above the content
    uint32_t subcompositorName;  // the registry's; 0: not offered
    wl_subcompositor *subcompositor;
    wl_surface *surface;
    wl_subsurface *subsurface;
    WaylandBufferPool buffers;
    DrawList drawing;
    char title[TITLE_BAR_TITLE_CAPACITY];

    bool capabilitiesKnown;      // the compositor said what it allows
    bool canMaximize, canMinimize, hasWindowMenu;
    bool active, maximized, fullscreen;  // the latest configure's states
    unsigned tiledEdges;

    TitleBarLayout layout;
    TitleBarPart hovered, pressed;
    bool pointerOn;              // the pointer is over the bar's surface
    double pointerX, pointerY;   // in window geometry pixels
    uint32_t lastMovePress;      // the time and place of the last press on the bar, for a double click
    double lastMoveX, lastMoveY;
    bool hadMovePress;
};

// The registry's globals the bar may need, remembered, not bound; true when it was one.
bool WaylandTitleBarGlobal(uint32_t name, const char *interface);
// The title the bar shows (set before it is made).
void WaylandTitleBarSetTitle(const char *title);
// Whether the compositor leaves the decorations to us; takes effect at the next configure.
void WaylandTitleBarWant(bool wanted);
// The states of a toplevel configure, and the compositor's capabilities.
void WaylandTitleBarStates(const wl_array *states);
void WaylandTitleBarCapabilities(const wl_array *capabilities);
// Neither maximized, fullscreen nor tiled, by the latest configure.
bool WaylandToplevelFloating();
// The height the bar adds to the content in the window geometry now: 0 when none is shown.
int WaylandTitleBarHeight();
// A configure was acked and the content's size set: the bar is made,
// mapped, unmapped or redrawn to suit, and the window geometry set.
void WaylandTitleBarConfigured();
// The window's scale changed: the bar is drawn anew at it.
void WaylandTitleBarScaleChanged();
// A look that found every buffer held by the compositor is drawn once one is free.
void WaylandTitleBarCatchUp();
void WaylandTitleBarClose();

// The pointer's events on the bar's surface; each returns true when the
// event was the bar's, which the content then never sees.
bool WaylandTitleBarPointerEnter(wl_surface *surface, uint32_t serial, double x, double y);
bool WaylandTitleBarPointerLeave(wl_surface *surface);
bool WaylandTitleBarPointerMotion(double x, double y);
bool WaylandTitleBarPointerButton(uint32_t serial, uint32_t time, uint32_t button, bool pressed);

#endif
