/*
 * The Wayland title bar of our own without a compositor: where its buttons
 * go, what each point of it and of its margin does, its pixels at each
 * scale, and the content's size a configure gives.
 */
#include "soft_renderer.h"
#include "wayland_title_bar_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Checks a title bar's layout, hit test, cursor names, drawing and configure arithmetic by plain
// function calls, with no display behind them. The layout, hit and configure tests walk tables of
// rows and name the row in each failure. The pixel tests share a fixture whose glyph atlas is
// built once; a layout goes into a draw list, the list is rasterized into memory, and the pixels
// are compared. Layouts and hit points count from the bar's top-left corner in logical pixels, so
// a surface pixel is found by adding the margin first and then multiplying by the scale.
constexpr TitleBarAllows ALL{true, true, true};

// Compares all four numbers, so a box of no width at a wrong x still differs. It yields only a
// bool, which is why the callers print x and width themselves.
bool Same(const TitleBox &box, const TitleBox &expected)
{
    return box.x == expected.x && box.y == expected.y && box.width == expected.width && box.height == expected.height;
}

// The buttons from the right end, close first; what is not allowed or has
// no room is left out, and the title takes what the buttons leave.
struct LayoutCase {
    const char *name;
    int width;
    TitleBarAllows allows;
    // A box given as {} is all zeros, so a button that is left out must come back as 0, 0, 0, 0
    // and not merely with no width.
    TitleBox close, maximize, minimize, title;
};

// Buttons are 32 wide and pack without gaps: at 500, close starts at 500 - 32 = 468, maximize at
// 436 and minimize at 404, which is also the title's width. A button left out gives its place to
// the next, so minimize moves to 436 when there is no maximize. At 100 a minimize button would
// still fit at x = 4, but only 4 pixels of title would remain, so it is dropped.
const LayoutCase LAYOUT_CASES[] = {
    {"AllAt500", 500, ALL, {468, 0, 32, 32}, {436, 0, 32, 32}, {404, 0, 32, 32}, {0, 0, 404, 32}},
    {"NoMinimizeOffered", 500, {true, false, true}, {468, 0, 32, 32}, {436, 0, 32, 32}, {}, {0, 0, 436, 32}},
    {"FixedSizeHasNoMaximize", 500, {true, true, false}, {468, 0, 32, 32}, {}, {436, 0, 32, 32}, {0, 0, 436, 32}},
    // At the smallest window, a strip of title stays beside close and maximize.
    {"MinimumWidthKeepsTwo", 100, ALL, {68, 0, 32, 32}, {36, 0, 32, 32}, {}, {0, 0, 36, 32}},
    {"NarrowKeepsClose", 40, ALL, {8, 0, 32, 32}, {}, {}, {0, 0, 8, 32}},
};

TEST(WaylandTitleBarLayout, ButtonsFromTheRightEnd)
{
    for (const LayoutCase &row : LAYOUT_CASES) {
        SCOPED_TRACE(row.name);
        const TitleBarLayout layout = LayOutTitleBar(row.width, row.allows);
        EXPECT_EQ(layout.width, row.width);
        EXPECT_TRUE(Same(layout.close, row.close)) << layout.close.x << "," << layout.close.width;
        EXPECT_TRUE(Same(layout.maximize, row.maximize)) << layout.maximize.x << "," << layout.maximize.width;
        EXPECT_TRUE(Same(layout.minimize, row.minimize)) << layout.minimize.x << "," << layout.minimize.width;
        EXPECT_TRUE(Same(layout.title, row.title)) << layout.title.width;
    }
}

// A 500 x 800 content under the bar: the window is 500 x 832, its margin
// 8 pixels around it, corners reaching 20 pixels along each edge.
struct HitCase {
    const char *name;
    // Logical pixels from the bar's top-left corner, negative in the left and top margins. They
    // are fractions so that a row can sit just short of a border: 467.9 is still maximize, 468 is
    // close.
    double x, y;
    TitleBarAllows allows;
    // Edges that may not be dragged, as a mask of TITLE_EDGE bits; a maximized window has all four
    // set.
    unsigned fixedEdges;
    TitleBarPart part;
    // The edges a drag would move, 0 for each part other than a resize.
    unsigned edges;
};

// Each edge is a bit of its own, so a corner is two of them joined with |, and a fixed edge can be
// taken out of a corner without touching the other.
constexpr unsigned T = TITLE_EDGE_TOP, B = TITLE_EDGE_BOTTOM, L = TITLE_EDGE_LEFT, R = TITLE_EDGE_RIGHT;

// Ranges include their start and exclude their end: the margin runs from -8 up to but not
// including 508 across and 840 down. A corner is decided along the edge: at x = -3, y = 19.9 is
// still top left, while y = 20 is the left edge alone. At the bottom right, 830 counts because it
// is past 832 - 20 = 812. Fixed edges are removed from the result last: T | L with L fixed leaves
// T, and L with L fixed leaves nothing, which is no part at all.
const HitCase HIT_CASES[] = {
    {"TitleMoves", 250, 16, ALL, 0, TITLE_PART_MOVE, 0},
    {"BarTopLeftPixelMoves", 0, 0, ALL, 0, TITLE_PART_MOVE, 0},
    {"BarLastRowMoves", 250, 31.9, ALL, 0, TITLE_PART_MOVE, 0},
    {"ContentIsNotTheBars", 250, 32, ALL, 0, TITLE_PART_NONE, 0},
    {"ContentMiddle", 250, 400, ALL, 0, TITLE_PART_NONE, 0},
    {"Close", 484, 16, ALL, 0, TITLE_PART_CLOSE, 0},
    {"CloseLastPixel", 499.9, 31.9, ALL, 0, TITLE_PART_CLOSE, 0},
    {"CloseFirstColumn", 468, 0, ALL, 0, TITLE_PART_CLOSE, 0},
    {"Maximize", 467.9, 16, ALL, 0, TITLE_PART_MAXIMIZE, 0},
    {"Minimize", 420, 16, ALL, 0, TITLE_PART_MINIMIZE, 0},
    {"LeftOfMinimizeMoves", 403.9, 16, ALL, 0, TITLE_PART_MOVE, 0},
    {"LeftMargin", -3, 400, ALL, 0, TITLE_PART_RESIZE, L},
    {"RightMargin", 503, 400, ALL, 0, TITLE_PART_RESIZE, R},
    {"TopMargin", 250, -3, ALL, 0, TITLE_PART_RESIZE, T},
    {"BottomMargin", 250, 835, ALL, 0, TITLE_PART_RESIZE, B},
    {"BottomMarginFirstRow", 250, 832, ALL, 0, TITLE_PART_RESIZE, B},
    {"TopLeftCorner", -3, -3, ALL, 0, TITLE_PART_RESIZE, T | L},
    {"TopLeftCornerAlongTheLeft", -3, 19.9, ALL, 0, TITLE_PART_RESIZE, T | L},
    {"LeftPastTheCorner", -3, 20, ALL, 0, TITLE_PART_RESIZE, L},
    {"TopLeftCornerAlongTheTop", 19, -1, ALL, 0, TITLE_PART_RESIZE, T | L},
    {"TopRightCorner", 490, -2, ALL, 0, TITLE_PART_RESIZE, T | R},
    {"BottomRightCorner", 503, 830, ALL, 0, TITLE_PART_RESIZE, B | R},
    {"BottomLeftCorner", -8, 839.9, ALL, 0, TITLE_PART_RESIZE, B | L},
    {"BeyondTheMargin", -8.1, 400, ALL, 0, TITLE_PART_NONE, 0},
    {"BelowTheMargin", 250, 840, ALL, 0, TITLE_PART_NONE, 0},
    {"FixedSizeNeverResizes", 503, 830, {true, true, false}, 0, TITLE_PART_NONE, 0},
    {"MaximizedNeverResizes", -3, 400, ALL, T | B | L | R, TITLE_PART_NONE, 0},
    {"TiledLeftEdgeStays", -3, 400, ALL, L, TITLE_PART_NONE, 0},
    {"TiledLeftCornerResizesTheTopOnly", -3, -3, ALL, L, TITLE_PART_RESIZE, T},
    {"TiledLeftKeepsTheRight", 503, 400, ALL, L, TITLE_PART_RESIZE, R},
    {"MaximizedStillCloses", 484, 16, ALL, T | B | L | R, TITLE_PART_CLOSE, 0},
};

TEST(WaylandTitleBarLayout, WhatAPointDoes)
{
    for (const HitCase &row : HIT_CASES) {
        SCOPED_TRACE(row.name);
        // The same allows go to the layout and to the hit test: the first decides which buttons
        // exist, the second whether the margin may resize.
        const TitleBarLayout layout = LayOutTitleBar(500, row.allows);
        // The height passed is the content's 800, not the window's 832; the bar's 32 rows must be
        // added by the hit test for the bottom margin to begin at 832.
        const TitleBarHit hit = HitTitleBar(layout, 800, row.x, row.y, row.allows, row.fixedEdges);
        EXPECT_EQ(hit.part, row.part);
        EXPECT_EQ(hit.edges, row.edges);
    }
}

TEST(WaylandTitleBarLayout, ResizeEdgesShowTheirCursors)
{
    const struct {
        unsigned edges;
        const char *name;
    } rows[] = {
        {T, "top_side"},           {B, "bottom_side"},         {L, "left_side"},
        {R, "right_side"},         {T | L, "top_left_corner"}, {T | R, "top_right_corner"},
        {B | L, "bottom_left_corner"}, {B | R, "bottom_right_corner"},
    };
    // The names are compared letter by letter, since a cursor theme is searched by these exact
    // strings.
    for (const auto &row : rows) {
        EXPECT_STREQ(TitleBarCursorName(TitleBarHit{TITLE_PART_RESIZE, row.edges}), row.name);
    }
    // Parts that do not resize keep the ordinary arrow. TITLE_PART_NONE is among them, so a name
    // must come back even for a point that does nothing.
    for (TitleBarPart part : {TITLE_PART_MOVE, TITLE_PART_CLOSE, TITLE_PART_MAXIMIZE, TITLE_PART_NONE}) {
        EXPECT_STREQ(TitleBarCursorName(TitleBarHit{part, 0}), "left_ptr");
    }
}

// The bar's frame surface for a 500-wide bar over 100 rows of content,
// drawn at the scale.
class TitleBarPixels : public testing::Test {
protected:
    // GoogleTest runs this once before the first test of the fixture, so the drawing tests share
    // one atlas instead of building it again for each picture.
    static void SetUpTestSuite()
    {
        BuildGlyphAtlas(&atlas);
    }

    // A picture in memory, its rows stored one after another from the top with no gap between
    // them.
    struct Surface {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        // The point must lie inside the surface; the index is y * width + x, so an x past the
        // right end would read from the next row.
        uint32_t At(int x, int y) const
        {
            return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        }
    };

    static Surface Draw(TitleBarLook look, int scale, TitleBarAllows allows = ALL)
    {
        // At scale 1 the surface is 500 + 16 = 516 wide and 100 + 32 + 16 = 148 high; at scale 2
        // it is 1032 x 296. Only the surface grows: the layout stays logical, and DrawTitleBar is
        // told the scale.
        Surface surface;
        surface.width = (WIDTH + 2 * TITLE_BAR_MARGIN) * scale;
        surface.height = (CONTENT + TITLE_BAR_HEIGHT + 2 * TITLE_BAR_MARGIN) * scale;
        // Starting from zero makes each untouched pixel fully transparent, which is how the tests
        // tell the margin and the content's place from the bar.
        surface.pixels.assign(static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height), 0u);
        DrawList list{};
        DrawListReset(&list, surface.width, surface.height);
        DrawTitleBar(&list, atlas, LayOutTitleBar(WIDTH, allows), "Calculator", look, scale);
        // The region is the whole surface, not just the bar, so that anything drawn outside the
        // bar would show up in the pixels.
        RasterizeDrawList(list, atlas, PixelCanvas{surface.pixels.data(), surface.width, surface.height, surface.width},
                          DrawRegion{0, 0, surface.width, surface.height});
        return surface;
    }

    // How many pixels of the bar's box (logical, from its top-left corner) have the colour.
    static int Count(const Surface &surface, int scale, const TitleBox &box, uint32_t colour)
    {
        int count = 0;
        // The margin is logical too, so it is added before the scaling: at scale 2 the bar's first
        // row is 16, not 8.
        for (int y = (TITLE_BAR_MARGIN + box.y) * scale; y < (TITLE_BAR_MARGIN + box.y + box.height) * scale; ++y) {
            for (int x = (TITLE_BAR_MARGIN + box.x) * scale; x < (TITLE_BAR_MARGIN + box.x + box.width) * scale; ++x) {
                count += surface.At(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }

    static constexpr int WIDTH = 500;
    // Rows below the bar, there so that a test can see them stay clear.
    static constexpr int CONTENT = 100;
    static inline GlyphAtlas atlas;
};

// The fields in order: focused, maximized, the part under the pointer, the part pressed.
constexpr TitleBarLook ACTIVE{true, false, TITLE_PART_NONE, TITLE_PART_NONE};

// Only the bar is drawn, opaque; the margin and the content's place stay clear.
TEST_F(TitleBarPixels, OnlyTheBarIsDrawnAndOpaque)
{
    const Surface surface = Draw(ACTIVE, 1);
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            const bool inBar = x >= TITLE_BAR_MARGIN && x < TITLE_BAR_MARGIN + WIDTH && y >= TITLE_BAR_MARGIN &&
                               y < TITLE_BAR_MARGIN + TITLE_BAR_HEIGHT;
            // The alpha is the top byte of a pixel. ASSERT stops at the first wrong one, as a
            // wrong bar could otherwise report thousands.
            const uint32_t alpha = surface.At(x, y) >> 24;
            ASSERT_EQ(alpha, inBar ? 0xffu : 0u) << x << "," << y;
        }
    }
}

// At scale 2 every pixel is the scale-1 pixel it lies in: the same bar,
// twice as sharp, not a different layout.
TEST_F(TitleBarPixels, ScaleTwoIsScaleOneDoubled)
{
    for (const TitleBarLook look : {ACTIVE, TitleBarLook{false, true, TITLE_PART_CLOSE, TITLE_PART_NONE},
                                    TitleBarLook{true, false, TITLE_PART_MAXIMIZE, TITLE_PART_MAXIMIZE}}) {
        const Surface one = Draw(look, 1);
        const Surface two = Draw(look, 2);
        // These must hold before the loop, which looks up half of each coordinate in the smaller
        // picture.
        ASSERT_EQ(two.width, one.width * 2);
        ASSERT_EQ(two.height, one.height * 2);
        int differing = 0;
        for (int y = 0; y < two.height; ++y) {
            // Whole-number division sends each 2 x 2 block to one pixel: x = 10 and x = 11 both
            // look at 5. The differences are counted, so a mismatch gives one failure instead of
            // one for each pixel.
            for (int x = 0; x < two.width; ++x) differing += two.At(x, y) == one.At(x / 2, y / 2) ? 0 : 1;
        }
        EXPECT_EQ(differing, 0);
    }
}

// Each look changes its own part of the bar and nothing else: hovering or
// pressing a button colours that button's box, focus dims the title.
TEST_F(TitleBarPixels, LooksChangeTheirOwnBoxes)
{
    const TitleBarLayout layout = LayOutTitleBar(WIDTH, ALL);
    const Surface plain = Draw(ACTIVE, 1);
    // The pixel one in from the bar's corner lies left of the title's ink and serves as the bar's
    // background colour for the checks after the loop.
    const uint32_t fill = plain.At(TITLE_BAR_MARGIN + 1, TITLE_BAR_MARGIN + 1);
    const struct {
        const char *name;
        TitleBarLook look;
        TitleBox changed;
    } rows[] = {
        {"CloseHovered", {true, false, TITLE_PART_CLOSE, TITLE_PART_NONE}, layout.close},
        {"ClosePressed", {true, false, TITLE_PART_CLOSE, TITLE_PART_CLOSE}, layout.close},
        {"MaximizeHovered", {true, false, TITLE_PART_MAXIMIZE, TITLE_PART_NONE}, layout.maximize},
        {"Maximized", {true, true, TITLE_PART_NONE, TITLE_PART_NONE}, layout.maximize},
        {"MinimizeHovered", {true, false, TITLE_PART_MINIMIZE, TITLE_PART_NONE}, layout.minimize},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Surface changed = Draw(row.look, 1);
        int inside = 0, outside = 0;
        for (int y = 0; y < plain.height; ++y) {
            for (int x = 0; x < plain.width; ++x) {
                if (changed.At(x, y) == plain.At(x, y)) continue;
                // Back to the bar's own coordinates, in which the layout's boxes are given; in the
                // margin they turn negative and count as outside.
                const int bx = x - TITLE_BAR_MARGIN, by = y - TITLE_BAR_MARGIN;
                const bool in = bx >= row.changed.x && bx < row.changed.x + row.changed.width && by >= row.changed.y &&
                                by < row.changed.y + row.changed.height;
                (in ? inside : outside) += 1;
            }
        }
        // Without this a look that draws nothing different would pass, since it changes nothing
        // outside its box either.
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
    }
    // The title's ink is there, and left of the buttons.
    EXPECT_LT(Count(plain, 1, layout.title, fill), layout.title.width * layout.title.height);
    // Focus is checked on the background itself, at the pixel that gave fill.
    const Surface inactive = Draw(TitleBarLook{false, false, TITLE_PART_NONE, TITLE_PART_NONE}, 1);
    EXPECT_NE(inactive.At(TITLE_BAR_MARGIN + 1, TITLE_BAR_MARGIN + 1), fill) << "an inactive bar looks the same";
}

// A long title is cut before the buttons, which stay whole.
TEST_F(TitleBarPixels, TitleStopsAtTheButtons)
{
    // Built by hand because Draw has a fixed width and title: 116 x 48 pixels, with no content
    // rows.
    Surface surface;
    surface.width = (100 + 2 * TITLE_BAR_MARGIN);
    surface.height = (TITLE_BAR_HEIGHT + 2 * TITLE_BAR_MARGIN);
    surface.pixels.assign(static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height), 0u);
    const TitleBarLayout narrow = LayOutTitleBar(100, ALL);
    auto draw = [&](const char *title) {
        // The surface is used for both pictures, so the first must be wiped before the second is
        // drawn; the copy returned is not affected.
        std::fill(surface.pixels.begin(), surface.pixels.end(), 0u);
        DrawList list{};
        DrawListReset(&list, surface.width, surface.height);
        DrawTitleBar(&list, atlas, narrow, title, ACTIVE, 1);
        RasterizeDrawList(list, atlas, PixelCanvas{surface.pixels.data(), surface.width, surface.height, surface.width},
                          DrawRegion{0, 0, surface.width, surface.height});
        return surface.pixels;
    };
    // The bar without a title is the reference, so the buttons' own pixels need not be known here.
    const std::vector<uint32_t> untitled = draw("");
    const std::vector<uint32_t> titled = draw("A very long title indeed");
    for (int y = 0; y < surface.height; ++y) {
        // The title is 36 wide at this size, so the comparison starts at 8 + 36 = 44 and runs
        // through the buttons to the surface's right end.
        for (int x = TITLE_BAR_MARGIN + narrow.title.width; x < surface.width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(surface.width) + static_cast<size_t>(x);
            ASSERT_EQ(titled[at], untitled[at]) << "the title ran into the buttons at " << x << "," << y;
        }
    }
    // Shows that the title was drawn at all; an omitted title would pass the loop above.
    EXPECT_NE(titled, untitled);
}

// The configured size is the window geometry's: the bar's height comes off
// the content's; a 0 takes the window's own choice; never below the minimum.
TEST(WaylandTitleBarLayout, ContentSizeFromAConfigure)
{
    const struct {
        const char *name;
        int width, height;
        // Both are sizes of the content, without the bar. That is why a height of 0 gives the
        // chosen 768 and not 768 - 32 = 736.
        ContentSize chosen, minimum;
        bool bar;
        ContentSize expected;
    } rows[] = {
        {"BarTakenOff", 500, 832, {1, 1}, {0, 0}, true, {500, 800}},
        {"NoBarNothingTakenOff", 500, 832, {1, 1}, {0, 0}, false, {500, 832}},
        {"ZeroIsTheWindowsChoice", 0, 0, {480, 768}, {0, 0}, true, {480, 768}},
        {"ZeroHeightOnly", 640, 0, {480, 768}, {0, 0}, true, {640, 768}},
        {"BelowTheMinimum", 40, 40, {500, 800}, {100, 160}, true, {100, 160}},
        {"MinimumWithTheBar", 100, 192, {500, 800}, {100, 160}, true, {100, 160}},
        {"BarAloneLeavesOnePixel", 300, 32, {500, 800}, {0, 0}, true, {300, 1}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The zero is looked for in the configured height, not in what the bar leaves: 32 - 32 = 0
        // becomes 1, not the chosen 800. The minimum applies after the bar is taken off: 40 - 32 =
        // 8 is raised to 160, while 192 - 32 is just 160.
        const ContentSize size = ContentFromConfigure(row.width, row.height, row.chosen, row.minimum, row.bar);
        EXPECT_EQ(size.width, row.expected.width);
        EXPECT_EQ(size.height, row.expected.height);
    }
}

}  // namespace
