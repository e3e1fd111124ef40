/*
 * Comparing RGB images pixel by pixel.
 */
#include "rgb_image.h"

#include <cstddef>

namespace {

// Compares two images and puts the result into words. The sizes are checked first, then the buffer
// lengths, and only then the pixels, so the scan stays inside both buffers.
std::string ColorText(const uint8_t *p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

std::string SizeText(const RgbImage &image)
{
    return std::to_string(image.width) + " x " + std::to_string(image.height);
}

}  // namespace

std::string ImageDifference(const RgbImage &actual, const RgbImage &expected)
{
    if (actual.width != expected.width || actual.height != expected.height) {
        return "the image is " + SizeText(actual) + ", not " + SizeText(expected);
    }
    const size_t pixels = static_cast<size_t>(actual.width) * static_cast<size_t>(actual.height);
    if (actual.rgb.size() != pixels * 3 || expected.rgb.size() != pixels * 3) return "malformed pixel data";
    size_t first = pixels, count = 0;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t *a = &actual.rgb[i * 3], *e = &expected.rgb[i * 3];
        if (a[0] == e[0] && a[1] == e[1] && a[2] == e[2]) continue;
        // The old value of count is tested, so first is set at the first mismatch and kept while
        // the counting goes on.
        if (count++ == 0) first = i;
    }
    if (count == 0) return "";
    // Turns the index back into coordinates: at width 4, index 6 is x 2, y 1.
    const int x = static_cast<int>(first % static_cast<size_t>(actual.width));
    const int y = static_cast<int>(first / static_cast<size_t>(actual.width));
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(x) + ", " + std::to_string(y) +
           "): " + ColorText(&actual.rgb[first * 3]) + " instead of " + ColorText(&expected.rgb[first * 3]);
}
