/*
 * The rig's measure of how wide a change between two screen copies reaches,
 * which tells a typed character from a caret's blink in the Wayland key
 * press figure and its end-to-end test (no window needed).
 */
#include "wharness_screencopy.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr uint32_t BACKGROUND = 0x00105a;
constexpr uint32_t TEXT = 0xffffff;

// A strip of 3 rows by 60 columns, the background with the given pixels
// (column, row) in the text colour.
wh::CopiedPixels Strip(const std::vector<std::pair<int, int>> &lit)
{
    wh::CopiedPixels strip;
    strip.width = 60;
    strip.height = 3;
    strip.rgb.assign(60 * 3, BACKGROUND);
    for (auto [column, row] : lit) strip.rgb[static_cast<size_t>(row * 60 + column)] = TEXT;
    return strip;
}

struct ReachCase {
    const char *what;
    std::vector<std::pair<int, int>> before, after;
    int reach;
};

TEST(WharnessChangedReach, ReachesFromTheFirstToTheLastChangedColumnWhateverTheRows)
{
    const std::vector<ReachCase> cases = {
        {"nothing changed", {{4, 0}, {4, 1}}, {{4, 0}, {4, 1}}, 0},
        {"one pixel", {}, {{17, 2}}, 1},
        {"a caret of three columns going out", {{10, 0}, {11, 1}, {12, 2}}, {}, 3},
        // Rows apart: a change on the last row left of one on the first.
        {"a glyph and the caret moved on", {{5, 0}}, {{8, 2}, {30, 0}, {31, 1}}, 27},
        {"the first and the last column", {{0, 1}}, {{59, 1}}, 60},
        {"the last column of one row and the first of the next", {}, {{59, 0}, {0, 1}}, 60},
    };
    for (const ReachCase &c : cases) {
        EXPECT_EQ(wh::ChangedReach(Strip(c.before), Strip(c.after)), c.reach) << c.what;
    }
}

TEST(WharnessChangedReach, CopiesOfAnotherSizeReachAcrossTheWiderOne)
{
    wh::CopiedPixels narrow = Strip({});
    narrow.width = 30;
    narrow.rgb.resize(30 * 3);
    EXPECT_EQ(wh::ChangedReach(narrow, Strip({})), 60);
    EXPECT_EQ(wh::ChangedReach(Strip({}), narrow), 60);
}

}  // namespace
