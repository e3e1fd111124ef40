/*
 * The Wayland window's scale: which scale it takes from what the compositor
 * offers and says, and the buffer size of a logical size at a scale, rounded
 * half away from zero as fractional-scale-v1 asks (1.5 of 500 × 800 is
 * 750 × 1200, the X11 window's pixels at that size).
 */
#include "wayland_scale.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct LengthCase {
    int logical;
    int numerator;  // in 120ths
    int buffer;
};

void PrintTo(const LengthCase &c, std::ostream *os)
{
    *os << c.logical << " at " << c.numerator << "/120 -> " << c.buffer;
}

class ScaledLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(ScaledLengthTest, RoundsHalfAwayFromZero)
{
    const LengthCase &c = GetParam();
    EXPECT_EQ(ScaledLength(c.logical, c.numerator), c.buffer);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ScaledLengthTest,
    testing::Values(
        // Integer scales multiply.
        LengthCase{500, 120, 500}, LengthCase{800, 240, 1600}, LengthCase{501, 360, 1503},
        // 1.5: the start size, and odd sizes whose half rounds up.
        LengthCase{500, 180, 750}, LengthCase{800, 180, 1200}, LengthCase{101, 180, 152}, LengthCase{1, 180, 2},
        LengthCase{3, 180, 5},
        // 1.25 and 1.75: quarters round to the nearer, halves away from zero.
        LengthCase{2, 150, 3}, LengthCase{6, 150, 8}, LengthCase{101, 150, 126}, LengthCase{100, 210, 175},
        LengthCase{102, 210, 179},
        // Thirds: 1 1/3 never lands on a half.
        LengthCase{100, 160, 133}, LengthCase{101, 160, 135},
        // One 120th past 1: the extra pixel comes at 60 logical pixels.
        LengthCase{59, 121, 59}, LengthCase{60, 121, 61},
        // Below 1, and the smallest buffer is one pixel.
        LengthCase{500, 60, 250}, LengthCase{1, 60, 1}, LengthCase{1, 1, 1}, LengthCase{0, 180, 1},
        // Large windows at large scales stay exact (no 32-bit overflow).
        LengthCase{30000, 120 * 64, 1920000}));

TEST(ScaledPositionTest, PointerPositionsFollowTheBuffer)
{
    // At an integer scale a pixel's edge maps to a pixel's edge.
    EXPECT_EQ(ScaledPosition(250.0, 240), 500.0f);
    EXPECT_EQ(ScaledPosition(0.5, 240), 1.0f);
    // At 1.5 the logical point is 1.5 times as far in: the window's far
    // corner is the buffer's.
    EXPECT_EQ(ScaledPosition(500.0, 180), 750.0f);
    EXPECT_EQ(ScaledPosition(101.0, 180), 151.5f);
}

TEST(CeilingScaleTest, CursorImagesComeAtTheNextFinerIntegerScale)
{
    EXPECT_EQ(CeilingScale(120), 1);
    EXPECT_EQ(CeilingScale(121), 2);
    EXPECT_EQ(CeilingScale(180), 2);
    EXPECT_EQ(CeilingScale(240), 2);
    EXPECT_EQ(CeilingScale(60), 1);
}

struct ChoiceCase {
    const char *what;
    bool fractional;
    int preferred;
    int integer;
    WaylandScale expected;
};

void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.what;
}

class ChooseScaleTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseScaleTest, TakesTheScaleThatGoesWithWhatIsOffered)
{
    const ChoiceCase &c = GetParam();
    const WaylandScale scale = ChooseScale(c.fractional, c.preferred, c.integer);
    EXPECT_EQ(scale.numerator, c.expected.numerator);
    EXPECT_EQ(scale.bufferScale, c.expected.bufferScale);
    EXPECT_EQ(scale.viewport, c.expected.viewport);
    EXPECT_TRUE(SameScale(scale, c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChooseScaleTest,
    testing::Values(
        ChoiceCase{"integer_scale_as_buffer_scale", false, 0, 2, {240, 2, false}},
        // Without the viewport a preferred scale cannot be shown: the integer one stays.
        ChoiceCase{"preferred_ignored_without_viewport", false, 180, 2, {240, 2, false}},
        ChoiceCase{"no_output_yet", false, 0, 0, {120, 1, false}},
        ChoiceCase{"fractional_preferred", true, 180, 2, {180, 1, true}},
        ChoiceCase{"fractional_before_preferred_takes_integer", true, 0, 2, {240, 1, true}},
        ChoiceCase{"fractional_below_one", true, 90, 1, {90, 1, true}}),
    [](const auto &row) { return std::string(row.param.what); });

TEST(SameScaleTest, TellsEveryFieldApart)
{
    const WaylandScale base{240, 2, false};
    EXPECT_TRUE(SameScale(base, WaylandScale{240, 2, false}));
    EXPECT_FALSE(SameScale(base, WaylandScale{180, 2, false}));
    EXPECT_FALSE(SameScale(base, WaylandScale{240, 1, false}));
    EXPECT_FALSE(SameScale(base, WaylandScale{240, 2, true}));
}

}  // namespace
