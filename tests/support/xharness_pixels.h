/*
 * X harness, pixels: reading a window's pixels back and waiting for them.
 */
#ifndef CALC_TESTS_SUPPORT_XHARNESS_PIXELS_H
#define CALC_TESTS_SUPPORT_XHARNESS_PIXELS_H

#include "rgb_image.h"
#include "xharness_window.h"

#include <cstdint>
#include <functional>

struct _XDisplay;

namespace xh {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb &) const = default;
};

// What a read-back gives: the images the goldens and their PNG files hold.
using Image = RgbImage;

bool GrabWindow(_XDisplay *display, XWindow window, Image *image);
// A rectangle of the window, clipped to it; a full grab of 500x800 takes a
// few ms of the server's time, a strip a small part of that.
bool GrabRegion(_XDisplay *display, XWindow window, int x, int y, int width, int height, Image *image);
Rgb PixelAt(const Image &image, int x, int y);
// Polls the window's pixels every pollMs until the predicate holds; the last
// image read is left in *last (when given), also on timeout.
bool WaitForPixels(_XDisplay *display, XWindow window, const std::function<bool(const Image &)> &predicate,
                   double timeoutSeconds, Image *last = nullptr, int pollMs = 5);
// True when every pixel of the rectangle [x, x+w) × [y, y+h) has the colour.
bool RegionIs(const Image &image, int x, int y, int w, int h, Rgb colour);

}  // namespace xh

#endif
