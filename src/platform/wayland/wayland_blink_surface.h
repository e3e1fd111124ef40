/*
 * The blinking box on the compositor: the over surface (a subsurface of the
 * window's, taking no input) and the commits that restack it, as the blink
 * cache (wayland_blink.h) decides. A drawing buffer that only blinks gives
 * its pages back.
 */
#ifndef CALC_WAYLAND_BLINK_SURFACE_H
#define CALC_WAYLAND_BLINK_SURFACE_H

#include "draw_list.h"

#include <cstdint>

struct wl_registry;

// Binds wl_subcompositor when this is it; false for any other global.
bool WaylandBlinkGlobal(wl_registry *registry, uint32_t name, const char *interface, uint32_t version);

// Whether a frame changing `region` (not the whole view) needs the drawing
// buffer only in that box: the buffer is then not caught up to draw it.
bool WaylandBlinkBoxOnly(DrawRegion region, int canvasWidth, int canvasHeight);

// The frame just drawn into the drawing buffer changed `box`: true when it
// was shown without a buffer; else the drawing buffer is up to date, the
// over surface goes below with the next commit, and *alsoDamage is a box
// the commit damages beside the frame's.
bool WaylandShowBlinkFrame(DrawRegion box, DrawRegion *alsoDamage);

// The canvas changed size: nothing cached holds.
void WaylandBlinkCanvasResized();

void WaylandBlinkClose();

#endif
