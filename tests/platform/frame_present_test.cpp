/*
 * The present path both backends draw through, on a storage of plain memory
 * that can be told to refuse sizes: a new canvas drawn whole and later frames
 * only in their box, and a size that cannot be had: the canvas before kept
 * and drawn in, the user told once, and the next size that fits taken.
 */
#include "core.h"
#include "frame_present.h"
#include "raylib_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr Color RED = {200, 30, 40, 255};
constexpr Color BLUE = {10, 20, 220, 255};
constexpr uint32_t RED_PIXEL = 0xffc81e28;
constexpr uint32_t BLUE_PIXEL = 0xff0a14dc;
constexpr uint32_t DECOY = 0xff123456;

struct MemoryStorage {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    long limit = 0;  // the most pixels a canvas may have; 0: no limit
};

bool ResizeMemory(void *owner, int width, int height)
{
    MemoryStorage &memory = *static_cast<MemoryStorage *>(owner);
    const long count = static_cast<long>(width) * height;
    if (memory.limit > 0 && count > memory.limit) return false;
    memory.pixels.assign(static_cast<size_t>(count), 0);
    memory.width = width;
    memory.height = height;
    return true;
}

PixelCanvas MemoryPixels(const void *owner)
{
    const MemoryStorage &memory = *static_cast<const MemoryStorage *>(owner);
    if (memory.pixels.empty()) return PixelCanvas{nullptr, 0, 0, 0};
    return PixelCanvas{const_cast<uint32_t *>(memory.pixels.data()), memory.width, memory.height, memory.width};
}

class FramePresent : public testing::Test {
protected:
    void SetUp() override
    {
        RecordReset();
        while (TakeWindowProblem() != nullptr) {
        }
        StartFramePresenter(&presenter, CanvasStorage{&memory, ResizeMemory, MemoryPixels});
    }

    // A frame of the size: cleared to `background`, with a 1 x 1 red square at (1, 1).
    DrawList Frame(int width, int height, Color background)
    {
        DrawList list;
        DrawListReset(&list, width, height);
        DrawListClear(&list, background);
        DrawListAddRectangle(&list, CoreGlyphAtlas().solid, 1, 1, 1, 1, RED);
        return list;
    }

    int CountOf(uint32_t pixel) const
    {
        int count = 0;
        for (uint32_t p : memory.pixels) count += p == pixel;
        return count;
    }

    std::string Problem() const
    {
        const char *text = TakeWindowProblem();
        return text != nullptr ? text : "";
    }

    MemoryStorage memory;
    FramePresenter presenter{};
};

TEST_F(FramePresent, ANewCanvasIsDrawnWholeAndLaterFramesOnlyInTheirBox)
{
    FrameDrawn drawn = DrawFrameForPresent(&presenter, Frame(4, 3, BLUE), DrawRegion{1, 1, 1, 1}, false);
    EXPECT_TRUE(drawn.drawn);
    EXPECT_TRUE(drawn.resized);
    EXPECT_EQ(drawn.box.width, 4);
    EXPECT_EQ(drawn.box.height, 3);
    EXPECT_EQ(CountOf(BLUE_PIXEL), 11);
    EXPECT_EQ(memory.pixels[1 * 4 + 1], RED_PIXEL);

    // Only the box is drawn again: the decoy elsewhere stays.
    for (uint32_t &p : memory.pixels) p = DECOY;
    drawn = DrawFrameForPresent(&presenter, Frame(4, 3, BLUE), DrawRegion{0, 1, 2, 1}, false);
    EXPECT_FALSE(drawn.resized);
    EXPECT_EQ(drawn.box.x, 0);
    EXPECT_EQ(drawn.box.width, 2);
    EXPECT_EQ(memory.pixels[1 * 4 + 0], BLUE_PIXEL);
    EXPECT_EQ(memory.pixels[1 * 4 + 1], RED_PIXEL);
    EXPECT_EQ(CountOf(DECOY), 10);

    // Whole: everything, and a box past the canvas is cut to it.
    drawn = DrawFrameForPresent(&presenter, Frame(4, 3, BLUE), DrawRegion{2, -5, 50, 50}, false);
    EXPECT_EQ(drawn.box.x, 2);
    EXPECT_EQ(drawn.box.y, 0);
    EXPECT_EQ(drawn.box.width, 2);
    EXPECT_EQ(drawn.box.height, 3);
    drawn = DrawFrameForPresent(&presenter, Frame(4, 3, BLUE), DrawRegion{0, 0, 0, 0}, true);
    EXPECT_TRUE(drawn.drawn);
    EXPECT_EQ(CountOf(DECOY), 0);
    EXPECT_EQ(Problem(), "");
}

TEST_F(FramePresent, ASizeThatCannotBeHadKeepsTheCanvasBeforeAndIsToldOnce)
{
    ASSERT_TRUE(DrawFrameForPresent(&presenter, Frame(4, 3, BLUE), DrawRegion{0, 0, 4, 3}, true).drawn);
    memory.limit = 12;

    // The larger frame goes into the canvas there is, cut to it.
    FrameDrawn drawn = DrawFrameForPresent(&presenter, Frame(8, 6, RED), DrawRegion{0, 0, 8, 6}, true);
    EXPECT_TRUE(drawn.drawn);
    EXPECT_FALSE(drawn.resized);
    EXPECT_TRUE(drawn.newlyRefused);
    EXPECT_EQ(drawn.box.width, 4);
    EXPECT_EQ(drawn.box.height, 3);
    EXPECT_EQ(memory.width, 4);
    EXPECT_EQ(CountOf(RED_PIXEL), 12);
    EXPECT_EQ(Problem(), "not enough memory for a window of 8 x 6 pixels");

    // Still too large: drawn as before, and not told again.
    drawn = DrawFrameForPresent(&presenter, Frame(9, 6, BLUE), DrawRegion{0, 0, 9, 6}, true);
    EXPECT_TRUE(drawn.drawn);
    EXPECT_FALSE(drawn.newlyRefused);
    EXPECT_EQ(CountOf(BLUE_PIXEL), 11);
    EXPECT_EQ(Problem(), "");

    // A size that fits is taken and drawn whole, though only a box changed.
    drawn = DrawFrameForPresent(&presenter, Frame(3, 4, BLUE), DrawRegion{1, 1, 1, 1}, false);
    EXPECT_TRUE(drawn.resized);
    EXPECT_EQ(memory.width, 3);
    EXPECT_EQ(memory.height, 4);
    EXPECT_EQ(CountOf(BLUE_PIXEL), 11);
    EXPECT_EQ(Problem(), "");

    // A later size that does not fit is told again.
    drawn = DrawFrameForPresent(&presenter, Frame(5, 5, BLUE), DrawRegion{0, 0, 5, 5}, true);
    EXPECT_TRUE(drawn.newlyRefused);
    EXPECT_EQ(Problem(), "not enough memory for a window of 5 x 5 pixels");
}

TEST_F(FramePresent, AStartSizeThatCannotBeHadIsToldAndLeavesNothingToDrawIn)
{
    memory.limit = 100;
    EXPECT_FALSE(SizeFramePresenter(&presenter, 20, 10));
    EXPECT_EQ(Problem(), "not enough memory for a window of 20 x 10 pixels");
    const FrameDrawn drawn = DrawFrameForPresent(&presenter, Frame(20, 10, BLUE), DrawRegion{0, 0, 20, 10}, true);
    EXPECT_FALSE(drawn.drawn);
    EXPECT_TRUE(memory.pixels.empty());

    ASSERT_TRUE(SizeFramePresenter(&presenter, 10, 10));
    EXPECT_TRUE(DrawFrameForPresent(&presenter, Frame(10, 10, BLUE), DrawRegion{1, 1, 1, 1}, false).resized);
    EXPECT_EQ(CountOf(BLUE_PIXEL), 99);
}

}  // namespace
