/*
 * The pointer hold: motion the app has said cannot change the picture (it
 * stays inside one hover cell, one pointer shape's region) does not end a
 * long frame wait; it is taken by the next frame that runs for another
 * reason. Motion that leaves the area ends the wait as any motion does
 * without one, so a hover shows in the frame it shows in without the hold.
 */
#include "core.h"
#include "core_state.h"

namespace {

// Strictly inside on all four sides, in float, as the app's hover tests are.
bool Inside(Rectangle area, Vector2 point)
{
    return point.x > area.x && point.y > area.y && area.x + area.width > point.x && area.y + area.height > point.y;
}

}  // namespace

void SetPointerHoldArea(Rectangle area)
{
    core.holdArea = area;
    core.holdGiven = true;
}

// The frame's own position must be inside: an area the pointer has already
// left by the time the wait starts holds nothing.
void BeginPointerHold(bool longWait)
{
    CoreInput &input = core.input;
    input.holding = longWait && core.holdGiven && Inside(core.holdArea, input.mouse);
    input.hold = core.holdArea;
    core.holdGiven = false;
}

void EndPointerHold()
{
    core.input.holding = false;
}

bool PointerHeldAt(Vector2 position)
{
    const CoreInput &input = core.input;
    return input.holding && Inside(input.hold, position);
}

bool CorePointerHoldArea(Rectangle *area)
{
    const CoreInput &input = core.input;
    if (!input.holding || !input.longWait) return false;
    *area = input.hold;
    return true;
}
