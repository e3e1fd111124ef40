/*
 * Canvas pixels in X visuals' layouts, without a server: which layouts are
 * taken, which take the canvas as it is, how channels scale to their masks,
 * and the bytes of a converted row in every pixel size and byte order.
 */
#include "x11_canvas_pixels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <vector>

namespace {

constexpr bool MSB_MACHINE = std::endian::native == std::endian::big;

constexpr X11PixelLayout XRGB_NATIVE = {24, 32, MSB_MACHINE, 0xff0000, 0xff00, 0xff};
constexpr X11PixelLayout ARGB_NATIVE = {32, 32, MSB_MACHINE, 0xff0000, 0xff00, 0xff};

TEST(CanvasPixels, WhichLayoutsAreUsable)
{
    struct Case {
        const char *what;
        X11PixelLayout layout;
        bool usable;
    };
    const Case cases[] = {
        {"depth 24 in 32 bits", XRGB_NATIVE, true},
        {"depth 32 with alpha", ARGB_NATIVE, true},
        {"depth 32, blue high", {32, 32, false, 0xff, 0xff00, 0xff0000}, true},
        {"depth 24 in 24 bits", {24, 24, true, 0xff0000, 0xff00, 0xff}, true},
        {"depth 16, 565", {16, 16, false, 0xf800, 0x7e0, 0x1f}, true},
        {"depth 16, 555 and a spare bit", {16, 16, false, 0x7c00, 0x3e0, 0x1f}, true},
        {"depth 8", {8, 8, false, 0xe0, 0x1c, 0x3}, false},
        {"depth 15, 555", {15, 16, false, 0x7c00, 0x3e0, 0x1f}, true},
        {"depth 30, 10 bits a channel", {30, 32, false, 0x3ff00000, 0xffc00, 0x3ff}, true},
        {"depth 15, a mask past the depth", {15, 16, false, 0xf800, 0x7e0, 0x1f}, false},
        {"depth 30, a mask past the depth", {30, 32, false, 0xffc00000, 0x3ff000, 0xfff}, false},
        {"depth 30 in 24 bits", {30, 24, false, 0x3ff00000, 0xffc00, 0x3ff}, false},
        {"depth 24 in 16 bits", {24, 16, false, 0xff0000, 0xff00, 0xff}, false},
        {"a mask past the depth", {16, 32, false, 0xff0000, 0xff00, 0xff}, false},
        {"overlapping masks", {24, 32, false, 0xff0000, 0xff00, 0x1ff}, false},
        {"a mask with a gap", {24, 32, false, 0xff0000, 0xf0f0, 0xf}, false},
        {"an empty mask", {24, 32, false, 0xff0000, 0xff00, 0}, false},
    };
    for (const Case &c : cases) EXPECT_EQ(IsUsableX11PixelLayout(c.layout), c.usable) << c.what;
}

TEST(CanvasPixels, OnlyTheCanvasOwnLayoutIsTakenAsItIs)
{
    EXPECT_TRUE(TakesCanvasPixelsAsTheyAre(XRGB_NATIVE));
    EXPECT_TRUE(TakesCanvasPixelsAsTheyAre(ARGB_NATIVE));
    X11PixelLayout otherOrder = XRGB_NATIVE;
    otherOrder.msbFirst = !MSB_MACHINE;
    EXPECT_FALSE(TakesCanvasPixelsAsTheyAre(otherOrder));
    EXPECT_FALSE(TakesCanvasPixelsAsTheyAre({24, 24, MSB_MACHINE, 0xff0000, 0xff00, 0xff}));
    EXPECT_FALSE(TakesCanvasPixelsAsTheyAre({24, 32, MSB_MACHINE, 0xff, 0xff00, 0xff0000}));
    EXPECT_FALSE(TakesCanvasPixelsAsTheyAre({16, 16, MSB_MACHINE, 0xf800, 0x7e0, 0x1f}));
}

// Every level lands on the nearest step of the channel, 0 and 255 on the ends.
TEST(CanvasPixels, ChannelsScaleToTheNearestStepOfTheirMask)
{
    for (uint32_t mask : {0x1fu, 0x7e0u, 0xff0000u, 0x3ff00000u}) {
        X11PixelConverter converter;
        PrepareX11PixelConverter(&converter, {32, 32, false, mask, 0, 0});
        const int shift = std::countr_zero(mask);
        const int top = static_cast<int>(mask >> shift);
        for (int level = 0; level < 256; ++level) {
            const uint32_t bits = converter.red[level];
            ASSERT_EQ(bits & ~mask, 0u) << "mask " << mask << ", level " << level;
            const int step = static_cast<int>(bits >> shift);
            // |step / top - level / 255| at most half a step: |255 step - top level| <= 255 / 2.
            EXPECT_LE(std::abs(255 * step - top * level), 127) << "mask " << mask << ", level " << level;
        }
        EXPECT_EQ(converter.red[0], 0u);
        EXPECT_EQ(converter.red[255], mask);
    }
}

TEST(CanvasPixels, AlphaBitsOfA32BitVisualAreOpaque)
{
    X11PixelConverter converter;
    PrepareX11PixelConverter(&converter, ARGB_NATIVE);
    EXPECT_EQ(X11PixelValue(converter, 0x00123456), 0xff123456u) << "the canvas's alpha is not what is sent";
    PrepareX11PixelConverter(&converter, {32, 32, false, 0x3ff00000, 0xffc00, 0x3ff});
    EXPECT_EQ(X11PixelValue(converter, 0xff000000) & 0xc0000000u, 0xc0000000u);
    PrepareX11PixelConverter(&converter, XRGB_NATIVE);
    EXPECT_EQ(X11PixelValue(converter, 0xffffffff), 0x00ffffffu) << "depth 24 has no alpha to set";
    PrepareX11PixelConverter(&converter, {16, 16, false, 0x7c00, 0x3e0, 0x1f});
    EXPECT_EQ(X11PixelValue(converter, 0xffffffff), 0x7fffu) << "a 16-bit visual's spare bit stays clear";
}

// Three canvas pixels, 0xff123456, 0xff0000ff and 0xfffffffe, in each layout.
// In 565: 0x12 -> 2, 0x34 -> 13, 0x56 -> 10 gives 0x11aa; blue alone 0x001f;
// 0xfe rounds up to the top of its channel, so white is 0xffff. In 555 the
// spare top bit stays clear (0x08ca); in 10 bits a channel 0x12, 0x34, 0x56
// are 72, 209, 345 and 0xfe is 1019, the two bits above the depth clear.
TEST(CanvasPixels, RowsAreStoredInThePixelSizeAndByteOrder)
{
    struct Case {
        const char *what;
        X11PixelLayout layout;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"xrgb 32, lsb", {24, 32, false, 0xff0000, 0xff00, 0xff},
         {0x56, 0x34, 0x12, 0x00, 0xff, 0x00, 0x00, 0x00, 0xfe, 0xff, 0xff, 0x00}},
        {"xrgb 32, msb", {24, 32, true, 0xff0000, 0xff00, 0xff},
         {0x00, 0x12, 0x34, 0x56, 0x00, 0x00, 0x00, 0xff, 0x00, 0xff, 0xff, 0xfe}},
        {"argb 32, msb", {32, 32, true, 0xff0000, 0xff00, 0xff},
         {0xff, 0x12, 0x34, 0x56, 0xff, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xfe}},
        {"abgr 32, lsb", {32, 32, false, 0xff, 0xff00, 0xff0000},
         {0x12, 0x34, 0x56, 0xff, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xfe, 0xff}},
        {"rgb 24, lsb", {24, 24, false, 0xff0000, 0xff00, 0xff},
         {0x56, 0x34, 0x12, 0xff, 0x00, 0x00, 0xfe, 0xff, 0xff}},
        {"rgb 24, msb", {24, 24, true, 0xff0000, 0xff00, 0xff},
         {0x12, 0x34, 0x56, 0x00, 0x00, 0xff, 0xff, 0xff, 0xfe}},
        {"565, lsb", {16, 16, false, 0xf800, 0x7e0, 0x1f}, {0xaa, 0x11, 0x1f, 0x00, 0xff, 0xff}},
        {"565, msb", {16, 16, true, 0xf800, 0x7e0, 0x1f}, {0x11, 0xaa, 0x00, 0x1f, 0xff, 0xff}},
        {"bgr 565, lsb", {16, 16, false, 0x1f, 0x7e0, 0xf800}, {0xa2, 0x51, 0x00, 0xf8, 0xff, 0xff}},
        {"555 depth 15, lsb", {15, 16, false, 0x7c00, 0x3e0, 0x1f}, {0xca, 0x08, 0x1f, 0x00, 0xff, 0x7f}},
        {"555 depth 15, msb", {15, 16, true, 0x7c00, 0x3e0, 0x1f}, {0x08, 0xca, 0x00, 0x1f, 0x7f, 0xff}},
        {"2-10-10-10 depth 30, lsb", {30, 32, false, 0x3ff00000, 0xffc00, 0x3ff},
         {0x59, 0x45, 0x83, 0x04, 0xff, 0x03, 0x00, 0x00, 0xfb, 0xff, 0xff, 0x3f}},
    };
    const uint32_t row[] = {0xff123456, 0xff0000ff, 0xfffffffe};
    for (const Case &c : cases) {
        ASSERT_TRUE(IsUsableX11PixelLayout(c.layout)) << c.what;
        X11PixelConverter converter;
        PrepareX11PixelConverter(&converter, c.layout);
        std::vector<uint8_t> bytes(c.bytes.size() + 1, 0xee);  // one byte more: nothing written past the row
        ConvertX11PixelRow(converter, row, 3, bytes.data());
        EXPECT_EQ(bytes.back(), 0xee) << c.what;
        bytes.pop_back();
        EXPECT_EQ(bytes, c.bytes) << c.what;
    }
}

}  // namespace
