// What a client may ask of the accessibility module: offsets at the ends of
// the int range, ranges clamped to the text, the character at a point found
// with few box lookups, and the window's place asked once a wait.
#include "a11y_limits.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(A11yLimits, AStepOutsideTheTextIsRefusedAtAnyInts)
{
    struct Case {
        int offset, step, length;
        bool inside;
        int at;
    };
    // The landing place is what counts: -1 + 1 gives 0 and 4 - 1 gives 3, though both start
    // outside the text. An offset equal to the length is outside, so 3 + 1 in a text of 4 is
    // refused. INT_MIN - 1 and INT_MAX + 1 do not fit an int, so a plain int sum would overflow.
    const Case cases[] = {
        {INT_MIN, -1, 4, false, 0}, {INT_MIN, 1, 4, false, 0}, {INT_MAX, 1, 4, false, 0},
        {INT_MAX, -1, 4, false, 0}, {INT_MAX, 0, INT_MAX, false, 0}, {INT_MAX - 1, 0, INT_MAX, true, INT_MAX - 1},
        {-1, 1, 4, true, 0},        {4, -1, 4, true, 3},          {3, 1, 4, false, 0},
        {0, -1, 4, false, 0},       {0, 0, 0, false, 0},          {2, 0, 4, true, 2},
    };
    for (const Case &c : cases) {
        // No row expects -7, so finding it after a refusal shows that the output was left
        // untouched.
        int at = -7;
        EXPECT_EQ(StepWithinText(c.offset, c.step, c.length, &at), c.inside) << c.offset << " + " << c.step;
        EXPECT_EQ(at, c.inside ? c.at : -7) << c.offset << " + " << c.step;
    }
}

TEST(A11yLimits, ARangeIsClampedToTheText)
{
    struct Case {
        int start, end, wantStart, wantEnd;
    };
    // A negative end stands for the end of the text: 0..-1 becomes 0..5. A start beyond the end is
    // pulled down to it, so 4..2 becomes the empty 2..2.
    const Case cases[] = {
        {INT_MIN, INT_MAX, 0, 5}, {INT_MAX, INT_MIN, 5, 5}, {0, -1, 0, 5}, {2, 3, 2, 3},
        {4, 2, 2, 2},             {-3, 0, 0, 0},            {5, 5, 5, 5},  {6, 9, 5, 5},
    };
    for (const Case &c : cases) {
        int start = c.start, end = c.end;
        ClampRangeToText(5, &start, &end);
        EXPECT_EQ(start, c.wantStart) << c.start << ".." << c.end;
        EXPECT_EQ(end, c.wantEnd) << c.start << ".." << c.end;
    }
}

// Boxes one after the other, of the given widths, from x 10, y 0 to 20.
struct Line {
    std::vector<int> widths;
    // Counted in LookUp, not in BoxAt, so the full scan in ByEveryBox adds nothing to it.
    int lookups = 0;
    A11yBox BoxAt(int offset) const
    {
        int x = 10;
        for (int i = 0; i < offset; ++i) x += widths[static_cast<size_t>(i)];
        return A11yBox{x, 0, widths[static_cast<size_t>(offset)], 20};
    }
};

A11yBox LookUp(int offset, void *context)
{
    Line &line = *static_cast<Line *>(context);
    ++line.lookups;
    return line.BoxAt(offset);
}

int ByEveryBox(const Line &line, int x, int y)
{
    for (int offset = 0; offset < static_cast<int>(line.widths.size()); ++offset) {
        const A11yBox box = line.BoxAt(offset);
        // Right and bottom edges are excluded, so neighbours never share a point and an empty box
        // holds none.
        if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height) return offset;
    }
    return -1;
}

TEST(A11yLimits, TheOffsetAtAPointIsTheBoxHoldingItFoundInFewLookups)
{
    Line line;
    // Offsets 3 and 4 both start at x 10 + 5 + 6 + 7 = 28, the first with width 0, so the answer
    // there must be 4.
    for (int i = 0; i < 1000; ++i) line.widths.push_back(i % 7 == 3 ? 0 : 5 + i % 4);  // some boxes empty
    const int length = static_cast<int>(line.widths.size());
    const int end = line.BoxAt(length - 1).x + line.widths.back();
    for (const int y : {-1, 0, 10, 19, 20}) {
        for (int x = 0; x <= end + 2; ++x) {
            line.lookups = 0;
            ASSERT_EQ(OffsetAtPoint(length, x, y, LookUp, &line), ByEveryBox(line, x, y)) << x << "," << y;
            ASSERT_LE(line.lookups, 12) << "a binary search over 1000 boxes";
        }
    }
    for (const int x : {INT_MIN, INT_MAX}) EXPECT_EQ(OffsetAtPoint(length, x, 5, LookUp, &line), -1);
    // The line still has its 1000 boxes, so this -1 has to come from the length of 0.
    EXPECT_EQ(OffsetAtPoint(0, 10, 5, LookUp, &line), -1);
}

int placementCalls;

// The x differs with each call, 100 and then 200, which tells a remembered place from a fresh one.
bool Placement(int *x, int *y)
{
    ++placementCalls;
    *x = 100 * placementCalls;
    *y = 7;
    return true;
}

TEST(A11yLimits, TheWindowsPlaceIsAskedOnceAWait)
{
    const A11yHost host = {nullptr, nullptr, Placement, nullptr};
    // A place remembered from an earlier call would otherwise be returned without Placement being
    // asked.
    ForgetWindowPlacement();
    placementCalls = 0;
    int x = 0, y = 0;
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(WindowPlacementThisWait(&host, &x, &y));
    EXPECT_EQ(placementCalls, 1);
    EXPECT_EQ(x, 100);
    ForgetWindowPlacement();
    ASSERT_TRUE(WindowPlacementThisWait(&host, &x, &y));
    EXPECT_EQ(placementCalls, 2);
    EXPECT_EQ(x, 200) << "a new wait asks again";
}

}  // namespace
