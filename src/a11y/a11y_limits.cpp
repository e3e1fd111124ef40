/*
 * What a client may ask, checked, and what it costs, bounded.
 */
#include "a11y_limits.h"

namespace {

// Holds the host's answer until ForgetWindowPlacement clears it. A failed answer is kept too, so
// an unknown place is not asked for again either.
struct Placement {
    bool asked, known;
    int x, y;
};

Placement placement;

bool Holds(const A11yBox &box, int x, int y)
{
    // Summed in long long, since x plus width could overflow an int.
    const long long right = static_cast<long long>(box.x) + box.width;
    const long long bottom = static_cast<long long>(box.y) + box.height;
    return x >= box.x && y >= box.y && x < right && y < bottom;
}

}  // namespace

bool StepWithinText(int offset, int step, int length, int *at)
{
    const long long moved = static_cast<long long>(offset) + step;
    if (moved < 0 || moved >= length) return false;
    *at = static_cast<int>(moved);
    return true;
}

void ClampRangeToText(int length, int *start, int *end)
{
    // The end is settled first because the start is then cut to it: with length 10, 7 to 3 becomes
    // 3 to 3, and 4 to -1 becomes 4 to 10.
    if (*end < 0 || *end > length) *end = length;
    if (*start < 0) *start = 0;
    if (*start > *end) *start = *end;
}

int OffsetAtPoint(int length, int x, int y, CharacterBoxLookup box, void *context)
{
    int low = 0, high = length;  // the first box whose right edge lies past x is in [low, high]
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const A11yBox found = box(middle, context);
        // A right edge equal to x does not hold the point, so the search moves on to the next box.
        if (static_cast<long long>(found.x) + found.width > x) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    // Every box ends at or before x, or the text is empty.
    if (low == length) return -1;
    return Holds(box(low, context), x, y) ? low : -1;
}

bool WindowPlacementThisWait(const A11yHost *host, int *x, int *y)
{
    if (!placement.asked) {
        placement.asked = true;
        placement.known = host->placement(&placement.x, &placement.y);
    }
    *x = placement.x;
    *y = placement.y;
    return placement.known;
}

void ForgetWindowPlacement()
{
    placement = Placement{};
}
