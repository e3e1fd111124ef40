/*
 * The backend of this run, chosen as the window opens (backend_table.h), and
 * every backend function passed on to it. Before a window and after a
 * failed open there is none, and the calls do what a closed backend does.
 * The Wayland backend is built in, or (CALC_WAYLAND_MODULE_PATH) a module
 * loaded only when the run chooses it and unloaded again when its window
 * does not open.
 */
#include "backend.h"
#include "backend_module.h"
#include "backend_table.h"
#include "core.h"
#include "core_selection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Forwards each platform call through one pointer, which Open sets only after a backend's
// openWindow has succeeded and PlatformCloseWindow clears. PlatformOpenWindow asks ChooseBackend
// for an order, then tries the backends through Open or OpenWayland. With the pointer null, the
// forwarders do nothing or return false or 0.0. When Wayland is a module, the pointer leads into
// that module's memory, so the module must stay loaded as long as the pointer is set.
const PlatformBackend *active = nullptr;
#ifdef CALC_WAYLAND_MODULE_PATH
// A null backend field means not loaded, which is how WaylandBackend knows to load.
BackendModule waylandModule{};
char waylandModuleProblem[1024];
#endif

void SayBackend(const char *name)
{
    std::printf("INFO: PLATFORM: %s backend\n", name);
    // Piped output is usually buffered, so without the flush the line could appear much later.
    std::fflush(stdout);
}

bool Open(const PlatformBackend *backend, int width, int height, const char *title, unsigned int flags)
{
    // A null table counts as a failed open, so callers can pass X11Backend() or WaylandBackend()
    // unchecked.
    if (backend == nullptr || !backend->openWindow(width, height, title, flags)) return false;
    active = backend;
    SayBackend(backend->name);
    return true;
}

const PlatformBackend *X11Backend()
{
#ifdef CALC_BACKEND_X11
    return &X11_PLATFORM_BACKEND;
#else
    return nullptr;
#endif
}

// Null when this build has none or its module cannot be loaded (why in
// waylandModuleProblem).
const PlatformBackend *WaylandBackend()
{
#if defined(CALC_BACKEND_WAYLAND)
    return &WAYLAND_PLATFORM_BACKEND;
#elif defined(CALC_WAYLAND_MODULE_PATH)
    // A loaded table is reused by later calls; after a failed load the field is still null, so the
    // next call tries again.
    if (waylandModule.backend == nullptr) {
        LoadBackendModule(&waylandModule, CALC_WAYLAND_MODULE_PATH, waylandModuleProblem,
                          sizeof waylandModuleProblem);
    }
    return waylandModule.backend;
#else
    return nullptr;
#endif
}

// A module whose window did not open goes, with the libraries it alone mapped.
void DropUnusedWaylandModule()
{
#ifdef CALC_WAYLAND_MODULE_PATH
    // This must run after Open: a successful open has made active equal to the module's table, and
    // the module stays.
    if (waylandModule.backend != nullptr && active != waylandModule.backend) UnloadBackendModule(&waylandModule);
#endif
}

bool OpenWayland(int width, int height, const char *title, unsigned int flags)
{
    const bool opened = Open(WaylandBackend(), width, height, title, flags);
    DropUnusedWaylandModule();
    return opened;
}

void SayNoWaylandBackend()
{
#ifdef CALC_WAYLAND_MODULE_PATH
    // The prefix takes 67 characters and the reason at most 1023, so 1090 fit here; the core keeps
    // only the first 255 bytes.
    char text[1200];
    std::snprintf(text, sizeof text, "CALC_BACKEND=wayland, but the Wayland backend could not be loaded: %s",
                  waylandModuleProblem);
    CoreWindowProblem(text);
#else
    CoreWindowProblem("CALC_BACKEND=wayland, but this build has no Wayland backend");
#endif
}

}  // namespace

BackendChoice ChooseBackend(const char *forced, const char *waylandDisplay)
{
    // An empty CALC_BACKEND counts as unset. The match is exact, so "X11" gives
    // BACKEND_CHOICE_UNKNOWN.
    if (forced != nullptr && forced[0] != '\0') {
        if (std::strcmp(forced, "x11") == 0) return BACKEND_CHOICE_X11;
        if (std::strcmp(forced, "wayland") == 0) return BACKEND_CHOICE_WAYLAND;
        return BACKEND_CHOICE_UNKNOWN;
    }
    if (waylandDisplay != nullptr && waylandDisplay[0] != '\0') return BACKEND_CHOICE_WAYLAND_THEN_X11;
    return BACKEND_CHOICE_X11;
}

bool PlatformOpenWindow(int width, int height, const char *title, unsigned int configFlags)
{
    active = nullptr;
    switch (ChooseBackend(std::getenv("CALC_BACKEND"), std::getenv("WAYLAND_DISPLAY"))) {
    case BACKEND_CHOICE_WAYLAND_THEN_X11:
        // X11 is tried only after Wayland has failed, and by then OpenWayland has unloaded its
        // module.
        return OpenWayland(width, height, title, configFlags) ||
               Open(X11Backend(), width, height, title, configFlags);
    case BACKEND_CHOICE_X11: return Open(X11Backend(), width, height, title, configFlags);
    case BACKEND_CHOICE_WAYLAND:
        // Asked first so that a missing backend is reported with its reason; OpenWayland then
        // reuses the table loaded here.
        if (WaylandBackend() == nullptr) {
            SayNoWaylandBackend();
            return false;
        }
        return OpenWayland(width, height, title, configFlags);
    case BACKEND_CHOICE_UNKNOWN: CoreWindowProblem("CALC_BACKEND must be x11 or wayland"); return false;
    }
    return false;
}

void PlatformCloseWindow()
{
    // The pointer is cleared only after closeWindow returns. A module stays loaded after the
    // close.
    if (active != nullptr) active->closeWindow();
    active = nullptr;
}

bool PlatformHasWindow()
{
    return active != nullptr && active->hasWindow();
}

void PlatformSetMinSize(int width, int height)
{
    if (active != nullptr) active->setMinSize(width, height);
}

double PlatformTime()
{
    return active != nullptr ? active->time() : 0.0;
}

bool PlatformWaitEvents(double seconds)
{
    // Without a backend the false makes WaitForNextFrame stop looping; PlatformTime would stay at
    // 0.0 and might never reach its deadline.
    return active != nullptr && active->waitEvents(seconds);
}

void PlatformFrameStarts()
{
    if (active != nullptr) active->frameStarts();
}

void PlatformPresent(const DrawList &frame, DrawRegion region, bool whole)
{
    if (active != nullptr) active->present(frame, region, whole);
}

bool PlatformReadRootProperty(const char *name, char *text, int capacity)
{
    return active != nullptr && active->readRootProperty(name, text, capacity);
}

bool PlatformWindowOnX()
{
    // The null test matters in a build without X11: X11Backend() is null there and would equal a
    // null active.
    return active != nullptr && active == X11Backend();
}

bool PlatformWindowPlacement(int *x, int *y, bool *focused)
{
    return active != nullptr && active->windowPlacement(x, y, focused);
}

// The outputs get their defaults first, so they are set even without a backend.
void PlatformAssistiveUnits(int *scale, int *offsetX, int *offsetY)
{
    *scale = 120;
    *offsetX = *offsetY = 0;
    if (active != nullptr) active->assistiveUnits(scale, offsetX, offsetY);
}

void PlatformOwnSelections(const char *text)
{
    if (active != nullptr) active->ownSelections(text);
}

void PlatformRequestSelection(int selection)
{
    if (active != nullptr) active->requestSelection(selection);
}

bool PlatformPasteInFlight()
{
    return active != nullptr && active->pasteInFlight();
}

void PlatformSetPointerShape(int shape)
{
    if (active != nullptr) active->setPointerShape(shape);
}
