/*
 * An 8-bit RGB image in memory, as the goldens hold it, and a comparison
 * that says where two images first differ.
 */
#ifndef CALC_TESTS_SUPPORT_RGB_IMAGE_H
#define CALC_TESTS_SUPPORT_RGB_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width x height x 3, rows top to bottom
    bool operator==(const RgbImage &) const = default;
};

// Empty when the images are equal bit for bit; otherwise the sizes that
// differ, or the first differing pixel (in row order) with both colours and
// how many pixels differ in all.
std::string ImageDifference(const RgbImage &actual, const RgbImage &expected);

#endif
