/*
 * The window's scale and the buffer sizes that go with it.
 */
#include "wayland_scale.h"

#include <cstdint>

// Chooses the window's scale and converts logical lengths and positions to buffer pixels. Missing
// or non-positive scales count as 1, so callers get a usable result before the compositor has sent
// any.
WaylandScale ChooseScale(bool fractional, int preferredNumerator, int integerScale)
{
    const int integer = integerScale > 0 ? integerScale : 1;
    if (!fractional) return WaylandScale{integer * SCALE_DENOMINATOR, integer, false};
    const int numerator = preferredNumerator > 0 ? preferredNumerator : integer * SCALE_DENOMINATOR;
    return WaylandScale{numerator, 1, true};
}

int ScaledLength(int logical, int numerator)
{
    if (logical < 1 || numerator < 1) return 1;
    // The 64-bit product cannot overflow, and adding 60 rounds halves up: 1 at 180 gives 240 / 120
    // = 2.
    const int64_t scaled = (static_cast<int64_t>(logical) * numerator + SCALE_DENOMINATOR / 2) / SCALE_DENOMINATOR;
    if (scaled < 1) return 1;
    return scaled > INT32_MAX ? INT32_MAX : static_cast<int>(scaled);
}

float ScaledPosition(double logical, int numerator)
{
    return static_cast<float>(logical * numerator / SCALE_DENOMINATOR);
}

int CeilingScale(int numerator)
{
    // Adding 119 rounds up: 120 stays 1, while 121 gives 2.
    const int scale = (numerator + SCALE_DENOMINATOR - 1) / SCALE_DENOMINATOR;
    return scale > 0 ? scale : 1;
}

bool SameScale(WaylandScale a, WaylandScale b)
{
    return a.numerator == b.numerator && a.bufferScale == b.bufferScale && a.viewport == b.viewport;
}
