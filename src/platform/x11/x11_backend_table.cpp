/*
 * The X11 backend as a table for the backend choice (backend_table.h).
 */
#include "backend_table.h"
#include "x11_backend.h"
#include "x11_pointer_shape.h"
#include "x11_selection.h"

namespace {

// The window is as many X pixels as the canvas, its 0,0 the canvas's.
void X11AssistiveUnits(int *scale, int *offsetX, int *offsetY)
{
    *scale = 120;
    *offsetX = *offsetY = 0;
}

}  // namespace

const PlatformBackend X11_PLATFORM_BACKEND = {
    "X11",
    X11OpenWindow,
    X11CloseWindow,
    X11HasWindow,
    X11SetMinSize,
    X11Time,
    X11WaitEvents,
    X11FrameStarts,
    X11Present,
    X11ReadRootProperty,
    X11WindowPlacement,
    X11AssistiveUnits,
    X11OwnSelections,
    X11RequestSelection,
    X11PasteInFlight,
    X11SetPointerShape,
};
