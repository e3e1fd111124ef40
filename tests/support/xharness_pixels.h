/*
 * X harness, pixels: reading a window's pixels back, waiting for them, and
 * writing them out as PNG.
 */
#ifndef CALC_TESTS_SUPPORT_XHARNESS_PIXELS_H
#define CALC_TESTS_SUPPORT_XHARNESS_PIXELS_H

#include "xharness_window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

namespace xh {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb &) const = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width × height × 3, rows top to bottom
};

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
bool SavePng(const Image &image, const std::string &path);

}  // namespace xh

#endif
