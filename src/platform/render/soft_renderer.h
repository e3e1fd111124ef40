/*
 * The software renderer: a draw list rasterized on the CPU into a canvas of
 * 32-bit pixels. The window and the recording backend both draw through it,
 * and the golden images in tests/goldens pin the pixels it gives.
 *
 * The list's view pixels are the canvas's pixels. The rules:
 * - A pixel is covered by a quad when its centre lies inside it; a centre on
 *   the quad's left or top edge is inside, on its right or bottom edge outside.
 * - A covered pixel takes the atlas texel nearest its centre, found by
 *   interpolating the quad's texel corners, clamped to the quad's texel box;
 *   it is drawn only where that texel has ink (128 or more).
 * - A drawn pixel blends the quad's colour over the canvas by source alpha
 *   and one minus source alpha, on 8-bit channels: each channel is
 *   colour x alpha + canvas x (255 - alpha), each product divided by 255 and
 *   rounded to the nearest on its own, the sum saturated at 255. Alpha 255
 *   replaces the pixel, alpha 0 leaves it.
 * - A clear writes its colour unblended over all its clip lets through.
 * - Every op is cut to its clip; a clip of width or height 0 or less lets
 *   nothing through.
 */
#ifndef CALC_SOFT_RENDERER_H
#define CALC_SOFT_RENDERER_H

#include "draw_list.h"
#include "glyph_atlas.h"
#include "pixel_canvas.h"

// Renders every op of the list into the canvas, touching only the pixels
// inside the region (cut to the canvas); inside it, the result is that of
// rendering everything.
void RasterizeDrawList(const DrawList &list, const GlyphAtlas &atlas, PixelCanvas canvas, DrawRegion region);

#endif
