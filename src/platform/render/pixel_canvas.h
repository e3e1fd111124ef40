/*
 * A box of 32-bit pixels that the software renderer draws into and the
 * window presents: 0xAARRGGBB in a uint32_t (the byte order of a 24- or
 * 32-bit TrueColor XImage on a little-endian machine). Every pixel the
 * renderer writes has alpha 0xFF; a pixel it has not written holds whatever
 * the canvas's owner put there, and presenting ignores alpha.
 */
#ifndef CALC_PIXEL_CANVAS_H
#define CALC_PIXEL_CANVAS_H

#include <cstdint>

struct PixelCanvas {
    uint32_t *pixels;  // row 0 at the top
    int width;
    int height;
    int stride;        // pixels from one row to the next
};

#endif
