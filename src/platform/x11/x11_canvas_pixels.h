/*
 * Canvas pixels in an X visual's own layout.
 *
 * The canvas holds 0xAARRGGBB; a TrueColor visual wants each channel scaled
 * to the width of its mask and shifted into place, the pixel stored in 16, 24
 * or 32 bits in the image's byte order. Where the layout is exactly the
 * canvas's own, the canvas is the image and nothing is converted at all.
 * Nothing here talks to a server, so every layout can be tried without one.
 */
#ifndef CALC_X11_CANVAS_PIXELS_H
#define CALC_X11_CANVAS_PIXELS_H

#include <cstdint>

struct X11PixelLayout {
    int depth;          // significant bits of a pixel value
    int bitsPerPixel;   // bits a pixel takes in the image: 16, 24 or 32
    bool msbFirst;      // the image's byte order
    uint32_t redMask, greenMask, blueMask;
};

// Each 8-bit channel level as its bits of a pixel value, for one layout.
struct X11PixelConverter {
    X11PixelLayout layout;
    uint32_t red[256];
    uint32_t green[256];
    uint32_t blue[256];
    uint32_t opaque;    // a 32-bit visual's bits that no channel uses: alpha, kept opaque
};

// Three non-empty, contiguous, disjoint masks inside the depth, a depth of
// 15, 16, 24, 30 or 32 and a pixel size that holds it.
bool IsUsableX11PixelLayout(const X11PixelLayout &layout);

// 32 bits a pixel, the canvas's masks and the machine's byte order.
bool TakesCanvasPixelsAsTheyAre(const X11PixelLayout &layout);

void PrepareX11PixelConverter(X11PixelConverter *converter, const X11PixelLayout &layout);

// One canvas pixel as the visual's pixel value (alpha ignored).
uint32_t X11PixelValue(const X11PixelConverter &converter, uint32_t argb);

// Converts `count` canvas pixels into the bytes of one image row.
void ConvertX11PixelRow(const X11PixelConverter &converter, const uint32_t *source, int count, uint8_t *destination);

#endif
