/*
 * Assistive pointer: clicks queued by an assistive technology become a
 * pointer move and a button press in the frame wait, then a release and the
 * user's own pointer position again once the frame has handled the press. Nothing but the core's public events is
 * used, so the panels cannot tell these clicks from the mouse's.
 */
#include "assistive_pointer.h"

#include "backend.h"
#include "core.h"

namespace {

constexpr int QUEUE_CAPACITY = 16;

struct PendingClicks {
    float x[QUEUE_CAPACITY], y[QUEUE_CAPACITY];
    int first, count;
    bool pressed;     // a press went in and its release has not
    Vector2 userPointer;  // where the mouse was before the press
};

PendingClicks pending;

void PressNext()
{
    pending.userPointer = GetMousePosition();
    CoreMouseMoveEvent(pending.x[pending.first], pending.y[pending.first]);
    CoreMouseButtonEvent(MOUSE_BUTTON_LEFT, true);
    pending.first = (pending.first + 1) % QUEUE_CAPACITY;
    --pending.count;
    pending.pressed = true;
}

}  // namespace

bool QueueAssistiveClick(float x, float y)
{
    if (pending.count == QUEUE_CAPACITY) return false;
    const int slot = (pending.first + pending.count) % QUEUE_CAPACITY;
    pending.x[slot] = x;
    pending.y[slot] = y;
    ++pending.count;
    PressQueuedAssistiveClick();
    return true;
}

void PressQueuedAssistiveClick()
{
    if (!pending.pressed && pending.count > 0) PressNext();
}

void FinishAssistiveClick()
{
    if (!pending.pressed) return;
    CoreMouseButtonEvent(MOUSE_BUTTON_LEFT, false);
    CoreMouseMoveEvent(pending.userPointer.x, pending.userPointer.y);
    pending.pressed = false;
}

bool AssistiveWindowPlacement(int *x, int *y, bool *focused)
{
    return PlatformWindowPlacement(x, y, focused);
}

bool AssistiveRootProperty(const char *name, char *text, int capacity)
{
    return PlatformReadRootProperty(name, text, capacity);
}
