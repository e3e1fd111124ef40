/*
 * The X11 backend as a table for backend_choice.cpp. This file, like the X11
 * backend's own files, is compiled with the Platform* names renamed to
 * X11Platform* (src/platform/CMakeLists.txt), so the names below are the X11
 * backend's.
 */
#include "backend.h"
#include "backend_table.h"
#include "core_selection.h"

const PlatformBackend X11_PLATFORM_BACKEND = {
    "X11",
    PlatformOpenWindow,
    PlatformCloseWindow,
    PlatformHasWindow,
    PlatformSetMinSize,
    PlatformTime,
    PlatformWaitEvents,
    PlatformFrameStarts,
    PlatformPresent,
    PlatformReadRootProperty,
    PlatformWindowPlacement,
    PlatformOwnSelections,
    PlatformRequestSelection,
    PlatformSetPointerShape,
};
