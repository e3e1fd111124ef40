/*
 * Whether the pointer is inside a hold window, from its crossings.
 */
#include "x11_hold_crossings.h"

#include <cstdint>

namespace {

// Server times wrap around every 49 days (32 bits of milliseconds): the
// later of two is the one less than half that ahead.
bool Later(unsigned long a, unsigned long b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)) > 0;
}

}  // namespace

void X11HoldPlaced(X11HoldCrossings *crossings, unsigned long serial)
{
    crossings->placedSerial = serial;
    crossings->entered = false;
}

bool X11HoldEntered(X11HoldCrossings *crossings, unsigned long serial, unsigned long time)
{
    if (serial < crossings->placedSerial) return false;
    crossings->entered = true;
    crossings->enteredAt = time;
    return true;
}

bool X11HoldLeft(X11HoldCrossings *crossings, unsigned long time)
{
    const bool ends = X11HoldInside(*crossings) && !Later(crossings->enteredAt, time);
    if (!crossings->left || Later(time, crossings->leftAt)) crossings->leftAt = time;
    crossings->left = true;
    return ends;
}

bool X11HoldInside(const X11HoldCrossings &crossings)
{
    return crossings.entered && (!crossings.left || Later(crossings.enteredAt, crossings.leftAt));
}
