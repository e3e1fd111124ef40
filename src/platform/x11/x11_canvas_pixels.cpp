/*
 * Canvas pixels in an X visual's own layout.
 */
#include "x11_canvas_pixels.h"

#include <bit>
#include <cstring>

namespace {

bool IsContiguous(uint32_t mask)
{
    // Zero goes out first: countr_zero gives 32 for it, and shifting a 32-bit value by 32 is
    // undefined.
    if (mask == 0) return false;
    const uint32_t shifted = mask >> std::countr_zero(mask);
    // Adding one to an unbroken run of ones clears them all, so nothing overlaps: 0x7e0 shifts
    // down to 0x3f, and 0x3f & 0x40 is 0. A gap leaves a bit standing: 0xa0 becomes 5, and 5 & 6
    // is 4.
    return (shifted & (shifted + 1)) == 0;
}

uint32_t DepthBits(int depth)
{
    // Depth 32 needs its own case because 1u << 32 is undefined; depth 15 gives 0x7fff.
    return depth >= 32 ? 0xffffffffu : (1u << depth) - 1;
}

// The level 0..255 scaled to the mask's width, rounded to the nearest step.
void FillChannel(uint32_t table[256], uint32_t mask)
{
    if (mask == 0) {
        std::memset(table, 0, 256 * sizeof(uint32_t));
        return;
    }
    const int shift = std::countr_zero(mask);
    const uint64_t top = static_cast<uint64_t>(mask >> shift);
    for (uint32_t level = 0; level < 256; ++level) {
        // Adding 127 before dividing by 255 rounds to nearest. For a five-bit mask top is 31:
        // level 128 gives 4095 / 255 = 16, and 255 gives exactly 31. The product is 64-bit since a
        // wide mask times 255 overflows 32 bits.
        const uint64_t scaled = (level * top + 127) / 255;
        table[level] = static_cast<uint32_t>(scaled << shift);
    }
}

bool MachineIsMsbFirst()
{
    return std::endian::native == std::endian::big;
}

}  // namespace

bool IsUsableX11PixelLayout(const X11PixelLayout &layout)
{
    if (layout.depth != 15 && layout.depth != 16 && layout.depth != 24 && layout.depth != 30 && layout.depth != 32) {
        return false;
    }
    if (layout.bitsPerPixel != 16 && layout.bitsPerPixel != 24 && layout.bitsPerPixel != 32) return false;
    if (layout.bitsPerPixel < layout.depth) return false;
    const uint32_t masks[] = {layout.redMask, layout.greenMask, layout.blueMask};
    uint32_t seen = 0;
    for (uint32_t mask : masks) {
        // Disjoint masks let X11PixelValue join the channels with a plain OR.
        if (!IsContiguous(mask) || (mask & ~DepthBits(layout.depth)) != 0 || (mask & seen) != 0) return false;
        seen |= mask;
    }
    return true;
}

bool TakesCanvasPixelsAsTheyAre(const X11PixelLayout &layout)
{
    // Equal masks are not enough: the canvas is stored as whole machine words, so the image's byte
    // order must match too.
    return layout.bitsPerPixel == 32 && layout.redMask == 0xff0000 && layout.greenMask == 0xff00 &&
           layout.blueMask == 0xff && layout.msbFirst == MachineIsMsbFirst();
}

void PrepareX11PixelConverter(X11PixelConverter *converter, const X11PixelLayout &layout)
{
    // The division per level is done here once, leaving three lookups for each pixel.
    converter->layout = layout;
    FillChannel(converter->red, layout.redMask);
    FillChannel(converter->green, layout.greenMask);
    FillChannel(converter->blue, layout.blueMask);
    // A 32-bit visual's other bits are alpha, which a compositor honours.
    const uint32_t channels = layout.redMask | layout.greenMask | layout.blueMask;
    // With the canvas's own masks at depth 32 this is 0xff000000.
    converter->opaque = layout.depth == 32 ? ~channels : 0;
}

uint32_t X11PixelValue(const X11PixelConverter &converter, uint32_t argb)
{
    return converter.red[(argb >> 16) & 0xff] | converter.green[(argb >> 8) & 0xff] | converter.blue[argb & 0xff] |
           converter.opaque;
}

void ConvertX11PixelRow(const X11PixelConverter &converter, const uint32_t *source, int count, uint8_t *destination)
{
    const int bytes = converter.layout.bitsPerPixel / 8;
    const bool msbFirst = converter.layout.msbFirst;
    // The machine's own order stores whole words; any other goes byte by byte.
    if (msbFirst == MachineIsMsbFirst() && bytes != 3) {
        for (int i = 0; i < count; ++i) {
            const uint32_t value = X11PixelValue(converter, source[i]);
            if (bytes == 4) {
                std::memcpy(destination + 4 * i, &value, 4);
            } else {
                // Nothing is lost here: a usable layout's depth never exceeds its pixel size, so
                // the value fits 16 bits.
                const uint16_t half = static_cast<uint16_t>(value);
                std::memcpy(destination + 2 * i, &half, 2);
            }
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        const uint32_t value = X11PixelValue(converter, source[i]);
        uint8_t *out = destination + bytes * i;
        for (int b = 0; b < bytes; ++b) {
            // For three bytes of 0x123456, most significant first shifts by 16, 8, 0 and writes 12
            // 34 56; the other order writes 56 34 12.
            const int shift = msbFirst ? 8 * (bytes - 1 - b) : 8 * b;
            out[b] = static_cast<uint8_t>(value >> shift);
        }
    }
}
