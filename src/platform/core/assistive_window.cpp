/*
 * Assistive window: the backend's and the core's parts the bridge uses.
 */
#include "assistive_window.h"

#include "backend.h"
#include "core.h"

// Passes questions about the window straight to the backend and the wake request to the core,
// keeping no state of its own.
bool AssistiveWindowPlacement(int *x, int *y, bool *focused)
{
    return PlatformWindowPlacement(x, y, focused);
}

AssistiveWindowUnits AssistiveUnits()
{
    // Zeroed first, so a field the backend leaves unwritten reads as 0.
    AssistiveWindowUnits units{};
    PlatformAssistiveUnits(&units.scale, &units.offsetX, &units.offsetY);
    return units;
}

bool AssistiveRootProperty(const char *name, char *text, int capacity)
{
    return PlatformReadRootProperty(name, text, capacity);
}

bool AssistiveWindowOnX()
{
    return PlatformWindowOnX();
}

void WakeFrameForAssistiveAction()
{
    CoreWakeFrame();
}
