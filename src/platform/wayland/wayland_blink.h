/*
 * A box that alternates between two pictures (a caret's blink) shown without
 * a new buffer: the window's surface holds one of the two, a small surface
 * over the box (the "over" surface) holds the other, and a frame whose only
 * change is that box and whose pixels are one of the two is shown by putting
 * the over surface above or below the window's. Nothing is attached then, so
 * the compositor has no buffer to give back and the idle loop is not woken
 * a second time.
 *
 * This part only decides, from the changed box and its pixels, what a frame
 * needs; it knows nothing of carets or of the compositor. Every picture it
 * lets show is the drawn frame's pixels exactly: a frame is restacked only
 * when its box's pixels equal, pixel for pixel, a picture the compositor
 * already has.
 */
#ifndef CALC_WAYLAND_BLINK_H
#define CALC_WAYLAND_BLINK_H

#include "draw_list.h"
#include "pixel_canvas.h"

#include <cstdint>

// The largest box cached, in pixels (a caret at 4K is well inside it).
constexpr int BLINK_BOX_CAPACITY = 16384;

enum BlinkShow {
    BLINK_SHOW_ATTACH,     // attach the window's buffer as usual, the over surface below it
    BLINK_SHOW_MAKE_OVER,  // the box's pixels are the over surface's new picture; raise it
    BLINK_SHOW_RAISE,      // the over surface above the window's: no buffer
    BLINK_SHOW_LOWER,      // the over surface below the window's: no buffer
    BLINK_SHOW_NOTHING,    // the frame's pixels are what is shown already
};

// The scale as a grid: `bufferPixels` canvas pixels are exactly
// `logicalPixels` logical pixels (scale 1.5: 3 and 2; scale 2: 2 and 1), in
// lowest terms, so a box whose edges fall on multiples of `bufferPixels`
// has its edges on whole logical pixels.
struct BlinkGrid {
    int bufferPixels;
    int logicalPixels;
};

// The grid of a scale in 120ths of a logical pixel.
BlinkGrid BlinkGridOf(int numerator, int denominator);

struct BlinkCache {
    DrawRegion box;        // the box cached; empty: none
    DrawRegion cover;      // the box widened to the grid: what the pictures hold
    int canvasWidth, canvasHeight;  // of the frames it was cached from
    BlinkGrid grid;
    bool windowKnown;      // windowPixels hold the box as the window's surface has it
    bool overKnown;        // overPixels hold the over surface's picture
    bool overRaised;       // the compositor shows the over surface above the window's
    int restacks;          // frames shown without a buffer since the last attach
    uint32_t windowPixels[BLINK_BOX_CAPACITY];
    uint32_t overPixels[BLINK_BOX_CAPACITY];
};

// What one frame brings: the box it changed, in canvas pixels, and the
// canvas it was drawn into.
struct BlinkFrame {
    DrawRegion box;
    PixelCanvas canvas;
    BlinkGrid grid;      // canvas pixels to logical pixels
    bool restackable;    // the window can show this frame without a buffer now
};

struct BlinkDecision {
    BlinkShow show;
    // For BLINK_SHOW_ATTACH: a box to damage beside the frame's own, where
    // the window's buffer may differ from what the compositor had of it.
    // Else the box the over surface covers (the frame's, on whole logical
    // pixels), its picture for BLINK_SHOW_MAKE_OVER.
    DrawRegion alsoDamage;
    DrawRegion cover;
};

// Forgets everything; the over surface is below the window's (or absent).
void ResetBlinkCache(BlinkCache *cache);

// Whether a frame changing `region` of a canvas of the size and scale would
// have its pixels compared with both pictures, so that outside the box the
// canvas need not be up to date to draw it.
bool BlinkBoxOnly(const BlinkCache &cache, DrawRegion region, int canvasWidth, int canvasHeight, BlinkGrid grid);

// Decides how the drawn frame is shown and records it as done.
BlinkDecision DecideBlinkFrame(BlinkCache *cache, const BlinkFrame &frame);

// The over surface is gone (the window's surface stays as it was): the next
// frame in the box attaches.
void ForgetBlinkOver(BlinkCache *cache);

// Writes the picture shown in the box into the canvas (the cover's pixels).
void CopyShownBlinkPicture(const BlinkCache &cache, PixelCanvas canvas);

#endif
