/*
 * What the canvas probe shows, for the probe and the tests that check it: a
 * pattern in which every pixel differs from its neighbours in all three
 * channels' low bits, and the boxes the probe presents one by one.
 */
#ifndef CALC_TESTS_PLATFORM_CANVAS_PATTERN_H
#define CALC_TESTS_PLATFORM_CANVAS_PATTERN_H

#include <cstdint>

struct CanvasProbeBox {
    int x, y, width, height;
    uint32_t colour;  // 0xAARRGGBB
};

// Presented in this order, each while the rest of the canvas holds
// DECOY_COLOUR, which must therefore never reach the window. For a 320 x 200
// window: inside, a corner pixel, at the right and bottom edges, and one
// reaching past the left and bottom edges (clipped).
constexpr CanvasProbeBox CANVAS_PROBE_BOXES[] = {
    {40, 30, 64, 48, 0xffc81e28},
    {0, 0, 1, 1, 0xff14dc3c},
    {290, 170, 30, 30, 0xfffae614},
    {-20, 180, 60, 40, 0xff00c0ff},
};
constexpr int CANVAS_PROBE_BOX_COUNT = sizeof CANVAS_PROBE_BOXES / sizeof CANVAS_PROBE_BOXES[0];
constexpr uint32_t DECOY_COLOUR = 0xffff00ff;

// Red follows x, green y, blue both, so a swapped channel, a wrong shift or
// a misplaced row shows in every pixel.
inline uint32_t CanvasPatternPixel(int x, int y)
{
    const uint32_t red = static_cast<uint32_t>(x) & 0xff;
    const uint32_t green = static_cast<uint32_t>(y * 3) & 0xff;
    const uint32_t blue = static_cast<uint32_t>(x * 5 + y * 7) & 0xff;
    return 0xff000000u | red << 16 | green << 8 | blue;
}

inline bool InCanvasProbeBox(const CanvasProbeBox &box, int x, int y)
{
    return x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
}

// The pixel once the first `boxesShown` boxes have been presented.
inline uint32_t CanvasProbePixel(int x, int y, int boxesShown)
{
    for (int i = boxesShown - 1; i >= 0; --i) {
        if (InCanvasProbeBox(CANVAS_PROBE_BOXES[i], x, y)) return CANVAS_PROBE_BOXES[i].colour;
    }
    return CanvasPatternPixel(x, y);
}

#endif
