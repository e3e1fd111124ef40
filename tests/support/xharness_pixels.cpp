/*
 * X harness, pixels: XGetImage read-back and waiting for pixels.
 */
#include "xharness_pixels.h"

#include "xharness_internal.h"
#include "xharness_process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace xh {

namespace {

// The number of bits a channel mask is shifted up by, and its width.
void MaskShape(unsigned long mask, int *shift, int *bits)
{
    *shift = 0;
    *bits = 0;
    // An empty mask has no set bit to stop at, so the first loop below would never end.
    if (mask == 0) return;
    // For 0xff00 this loop leaves a shift of 8, and the next one counts 8 bits.
    while ((mask & 1) == 0) {
        mask >>= 1;
        ++*shift;
    }
    while ((mask & 1) != 0) {
        mask >>= 1;
        ++*bits;
    }
}

// Scales a channel of whatever width to 0..255. With 5 bits the top is 31, so 31 becomes 255 and
// 16 becomes 16 * 255 / 31 = 131. A mask without bits gives 0.
uint8_t Channel(unsigned long pixel, unsigned long mask)
{
    int shift, bits;
    MaskShape(mask, &shift, &bits);
    if (bits == 0) return 0;
    unsigned long value = (pixel & mask) >> shift;
    unsigned long top = (1ul << bits) - 1;
    return static_cast<uint8_t>(value * 255 / top);
}

}  // namespace

bool GrabWindow(Display *display, XWindow window, Image *image)
{
    // The size asked for is larger than an X window can be, so GrabRegion cuts it down to the
    // whole window.
    return GrabRegion(display, window, 0, 0, 1 << 20, 1 << 20, image);
}

bool GrabRegion(Display *display, XWindow window, int left, int top, int width, int height, Image *image)
{
    XWindowAttributes attributes;
    BeginErrorTrap();
    Status ok = XGetWindowAttributes(display, window, &attributes);
    if (!EndErrorTrap(display) || ok == 0) return Fail("GrabWindow: the window is gone");
    // XGetImage raises an X error for a window that is not viewable, so this is checked first to
    // give a clearer reason.
    if (attributes.map_state != IsViewable) return Fail("GrabWindow: the window is not viewable");
    left = std::max(0, left);
    top = std::max(0, top);
    // In a window 500 wide, a strip of 50 from left 480 is cut to 20; one that starts at 500 or
    // beyond ends up with no width and is refused below.
    width = std::min(width, attributes.width - left);
    height = std::min(height, attributes.height - top);
    if (width <= 0 || height <= 0) return Fail("GrabRegion: the rectangle lies outside the window");
    // A second trap is needed because the window can vanish or be unmapped between the two
    // requests.
    BeginErrorTrap();
    XImage *x = XGetImage(display, window, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                          AllPlanes, ZPixmap);
    if (!EndErrorTrap(display) || x == nullptr) {
        if (x != nullptr) XDestroyImage(x);
        return Fail("XGetImage failed");
    }
    image->width = x->width;
    image->height = x->height;
    image->rgb.resize(static_cast<size_t>(x->width) * static_cast<size_t>(x->height) * 3);
    uint8_t *out = image->rgb.data();
    // In this common layout the bytes can be picked straight from memory, which spares a call to
    // XGetPixel for each pixel. Other layouts go through the channel masks.
    bool common = x->bits_per_pixel == 32 && x->byte_order == LSBFirst && x->red_mask == 0xff0000 &&
                  x->green_mask == 0xff00 && x->blue_mask == 0xff;
    for (int row = 0; row < x->height; ++row) {
        // Rows may be padded, so the step is bytes_per_line and not the width times the pixel
        // size.
        const uint8_t *line = reinterpret_cast<const uint8_t *>(x->data) + static_cast<long>(row) * x->bytes_per_line;
        for (int col = 0; col < x->width; ++col) {
            if (common) {
                const uint8_t *p = line + col * 4;  // B, G, R, X in memory
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            } else {
                unsigned long pixel = XGetPixel(x, col, row);
                out[0] = Channel(pixel, x->red_mask);
                out[1] = Channel(pixel, x->green_mask);
                out[2] = Channel(pixel, x->blue_mask);
            }
            out += 3;
        }
    }
    XDestroyImage(x);
    return true;
}

Rgb PixelAt(const Image &image, int x, int y)
{
    // A point outside gives black, which a caller cannot tell from a real black pixel.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return Rgb{};
    const uint8_t *p = image.rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(image.width) + x) * 3;
    return Rgb{p[0], p[1], p[2]};
}

bool WaitForPixels(Display *display, XWindow window, const std::function<bool(const Image &)> &predicate,
                   double timeoutSeconds, Image *last, int pollMs)
{
    // The deadline is looked at only after a grab, so even a timeout of 0 gives the predicate one
    // try if the grab succeeds.
    double deadline = Now() + timeoutSeconds;
    Image local;
    Image *image = last != nullptr ? last : &local;
    while (true) {
        bool grabbed = GrabWindow(display, window, image);
        if (grabbed && predicate(*image)) return true;
        // A failed grab of a window that still exists, for example one not yet viewable, is tried
        // again; only a vanished window ends the wait early.
        if (!grabbed && !WindowExists(display, window)) return Fail("WaitForPixels: the window is gone");
        if (Now() > deadline) {
            return Fail(grabbed ? "the window's pixels never matched" : "WaitForPixels: " + LastError());
        }
        SleepMs(pollMs);
    }
}

bool RegionIs(const Image &image, int x, int y, int w, int h, Rgb colour)
{
    // The bounds are checked here because PixelAt answers black outside the image, so a black
    // rectangle could match beyond the edge. An empty rectangle is no match either.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > image.width || y + h > image.height) return false;
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            if (!(PixelAt(image, col, row) == colour)) return false;
        }
    }
    return true;
}

}  // namespace xh
