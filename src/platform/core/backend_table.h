/*
 * The backends one program carries, each as a table of the functions that
 * backend.h and core_selection.h name; backend_choice.cpp defines those
 * functions once and passes each call to the backend whose window is open.
 *
 * Which one opens: CALC_BACKEND=x11 or CALC_BACKEND=wayland forces it;
 * otherwise Wayland when WAYLAND_DISPLAY is set and a connection is made,
 * else X11 (DISPLAY).
 */
#ifndef CALC_PLATFORM_BACKEND_TABLE_H
#define CALC_PLATFORM_BACKEND_TABLE_H

#include "draw_list.h"

struct PlatformBackend {
    const char *name;  // as the INFO line names it
    bool (*openWindow)(int width, int height, const char *title, unsigned int configFlags);
    void (*closeWindow)();
    bool (*hasWindow)();
    void (*setMinSize)(int width, int height);
    double (*time)();
    bool (*waitEvents)(double seconds);
    void (*frameStarts)();
    void (*present)(const DrawList &frame, DrawRegion region, bool whole);
    bool (*readRootProperty)(const char *name, char *text, int capacity);
    bool (*windowPlacement)(int *x, int *y, bool *focused);
    void (*assistiveUnits)(int *scale, int *offsetX, int *offsetY);
    void (*ownSelections)(const char *text);
    void (*requestSelection)(int selection);
    bool (*pasteInFlight)();
    void (*setPointerShape)(int shape);
};

// Defined by each backend built in, in its own floor (x11/x11_backend_table.cpp,
// wayland/wayland_backend.cpp); backend_choice.cpp names one only when the
// layer defines CALC_BACKEND_X11 or CALC_BACKEND_WAYLAND for it.
extern const PlatformBackend X11_PLATFORM_BACKEND;
extern const PlatformBackend WAYLAND_PLATFORM_BACKEND;

// A backend built as a module of its own (the Wayland one, so that an X11 run
// maps none of its libraries) hands its table back through this entry, or
// null when the module was built for another version of this table. Bumped
// whenever PlatformBackend changes.
#define CALC_BACKEND_MODULE_ABI_VERSION 1
#define CALC_BACKEND_MODULE_ENTRY_POINT "CalcBackendModuleEntry"
using BackendModuleEntry = const PlatformBackend *(*)(int abiVersion);

enum BackendChoice {
    BACKEND_CHOICE_WAYLAND_THEN_X11,  // Wayland when it connects, else X11
    BACKEND_CHOICE_X11,
    BACKEND_CHOICE_WAYLAND,
    BACKEND_CHOICE_UNKNOWN,           // CALC_BACKEND names no backend
};

// From CALC_BACKEND and WAYLAND_DISPLAY (either may be null).
BackendChoice ChooseBackend(const char *forced, const char *waylandDisplay);

#endif
