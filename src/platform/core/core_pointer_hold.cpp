/*
 * The pointer hold: motion the app has said cannot change the picture (it
 * stays inside one hover cell, one pointer shape's region) does not end a
 * long frame wait; it is taken by the next frame that runs for another
 * reason. Motion that leaves the area ends the wait as any motion does
 * without one, so a hover shows in the frame it shows in without the hold.
 */
#include "core.h"
#include "core_state.h"

#include <cstring>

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

void SetPointerHoldLayout(const Rectangle *areas, int count)
{
    if (areas == nullptr || count < 0) count = 0;
    if (count > CORE_HOLD_LAYOUT_CAPACITY) count = CORE_HOLD_LAYOUT_CAPACITY;
    const size_t bytes = sizeof(Rectangle) * static_cast<size_t>(count);
    if (count == core.holdLayoutCount && (count == 0 || std::memcmp(core.holdLayout, areas, bytes) == 0)) return;
    if (count > 0) std::memcpy(core.holdLayout, areas, bytes);
    core.holdLayoutCount = count;
    core.holdLayoutGeneration += 1;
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

void CorePointerLeftHold()
{
    CoreInput &input = core.input;
    input.holding = false;
    input.changed = true;
}

bool CorePointerHoldArea(Rectangle *area)
{
    const CoreInput &input = core.input;
    if (!input.holding || !input.longWait) return false;
    *area = input.hold;
    return true;
}

unsigned CorePointerHoldLayout(const Rectangle **areas, int *count)
{
    *areas = core.holdLayout;
    *count = core.holdLayoutCount;
    return core.holdLayoutGeneration;
}
