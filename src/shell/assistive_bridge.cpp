/*
 * Assistive bridge: finds out whether an accessibility bus may be up, loads
 * the accessibility module with dlopen only then, and hands it each frame's
 * view and changes while it is registered.
 *
 * Nothing of this runs before the first frame is shown. The looks for a bus
 * (the X root window's AT_SPI_BUS, AT_SPI_BUS_ADDRESS, the socket
 * at-spi-bus-launcher makes for the display; on Wayland, where the window is
 * on no X display even when DISPLAY names XWayland's, AT_SPI_BUS_ADDRESS or
 * the session bus, whose launcher gives the address) are made in the frame
 * wait, through one wait source: the first right after the first frame,
 * then whenever something is made in the launcher's folder (inotify), and
 * every 10 s for the other places until a bus turns up. A frame meanwhile costs nothing, and an idle calculator wakes
 * for it once in 10 s. The module's buses join the frame wait
 * through the wait sources; the clicks it asks for are queued for the panels
 * (assistive_actions.h), and the wait ends for them. The bridge keeps the last view in storage of its own,
 * never a pointer to the state.
 *
 * Once a bus may be up, the status watch (one socket of our own on the
 * session bus) asks whether assistive technologies are wanted before the
 * module is loaded: with the setting off nothing of the module or libsystemd
 * is ever mapped. A setting on loads the module, which asks for itself; a
 * change heard is asked about again. Only with no session bus to ask is the
 * module loaded straight away, and it decides. A module that hears "off" is
 * unloaded at once, and the watch takes over again; libsystemd goes with it
 * unless the library is marked not to be unloaded (NODELETE, as Debian 13's).
 */
#include "shell/assistive_bridge.h"

#include "a11y_module.h"
#include "assistive_keys.h"
#include "assistive_window.h"
#include "program_path.h"
#include "shell/assistive_actions.h"
#include "shell/assistive_status_watch.h"
#include "shell/assistive_units.h"
#include "shell/assistive_view.h"
#include "wait_sources.h"

#include <dlfcn.h>
#include <malloc.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef CALC_A11Y_MODULE_PATH
#define CALC_A11Y_MODULE_PATH "calculator-a11y.so"
#endif

namespace {

constexpr double LOOK_INTERVAL = 10.0;  // seconds between looks for a bus
constexpr int ADDRESS_SIZE = 1024;

struct Bridge {
    bool looking;      // the looks for a bus have begun
    double nextLook;
    int launcherWatch = -1;  // inotify on the launcher's folder (or the one it goes in), or -1
    bool watchingRuntime;  // the watch is on $XDG_RUNTIME_DIR, for its at-spi folder to come
    void *library;
    const A11yModule *module;
    bool viewSent;
    A11yView shown;  // the view the module has, in the window's units
    AssistiveWindowUnits shownUnits;  // the units it was converted to
    A11yView next;
};

Bridge bridge;

double Now()
{
    return GetTime();
}

// Only a cell of the panel shown can be clicked; the frame performs it.
bool Click(int panel, int cell)
{
    if (!bridge.viewSent || panel != bridge.shown.panel || panel == A11Y_PANEL_HELP) return false;
    return AskForCellClick(panel, cell);
}

bool Placement(int *x, int *y)
{
    bool focused = false;
    return AssistiveWindowPlacement(x, y, &focused);
}

// Measured in the canvas's pixels, as the line is laid out, then converted.
bool CharacterBox(int offset, A11yBox *box)
{
    if (!ExpressionCharacterBox(bridge.shown, offset, box)) return false;
    *box = BoxInWindowUnits(*box, bridge.shownUnits);
    return true;
}

const A11yHost HOST = {Now, Click, Placement, CharacterBox};

// The socket that at-spi-bus-launcher makes for the display's accessibility
// bus, if it is there: $XDG_RUNTIME_DIR/at-spi/bus_N for display :N.
bool LauncherSocket(const char *display, char *address, int capacity)
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    const char *colon = std::strrchr(display, ':');
    if (runtime == nullptr || runtime[0] == '\0' || colon == nullptr) return false;
    char number[16];
    int length = 0;
    for (const char *c = colon + 1; *c >= '0' && *c <= '9' && length < 15; ++c) number[length++] = *c;
    number[length] = '\0';
    if (length == 0) return false;
    char path[512];
    std::snprintf(path, sizeof path, "%s/at-spi/bus_%s", runtime, number);
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
    return std::snprintf(address, static_cast<size_t>(capacity), "unix:path=%s", path) < capacity;
}

// Where the accessibility bus is, if it may be up: true with address empty
// when the session bus is to be asked.
bool BusMayBeUp(char *address, int capacity)
{
    address[0] = '\0';
    const bool onX = AssistiveWindowOnX();
    if (onX && AssistiveRootProperty("AT_SPI_BUS", address, capacity)) return true;
    const char *named = std::getenv("AT_SPI_BUS_ADDRESS");
    if (named != nullptr && named[0] != '\0' && std::strlen(named) < static_cast<size_t>(capacity)) {
        std::strcpy(address, named);
        return true;
    }
    // An X display has its accessibility bus named on its root window or
    // beside the launcher; without either it has none yet.
    const char *display = std::getenv("DISPLAY");
    if (onX) return display != nullptr && display[0] != '\0' && LauncherSocket(display, address, capacity);
    // Off X the launcher is asked on the session bus, however that is found.
    return SessionBusNamed();
}

// Keys go to the module as the backend reads them, while it is registered.
void ForwardKey(const AssistiveKey *key)
{
    if (bridge.module == nullptr || !bridge.module->registered()) return;
    static_assert(A11Y_KEY_TEXT_SIZE == ASSISTIVE_KEY_TEXT_SIZE);
    A11yKey forwarded{key->pressed, key->keysym, key->keycode, key->modifiers, key->time, key->isText, {}};
    std::memcpy(forwarded.text, key->text, sizeof forwarded.text);
    bridge.module->key(&forwarded);
}

void GoOff();

// The module's bus work; a click it asked for ends the wait, and so does
// each one still queued, a frame for each. A module that has heard "off"
// goes now, between its calls.
void DispatchSources(const short *revents, int count)
{
    bridge.module->dispatch(revents, count);
    if (bridge.module->off()) {
        GoOff();
        return;
    }
    if (CellClicksWaiting()) WakeFrameForAssistiveAction();
}

void Unload()
{
    SetWaitSourceHandler(nullptr);
    ForgetCellClicks();
    SetAssistiveKeyListener(nullptr);
    if (bridge.module != nullptr) bridge.module->stop();
    if (bridge.library != nullptr) dlclose(bridge.library);
    bridge.library = nullptr;
    bridge.module = nullptr;
}

void Load(const char *address)
{
    char path[4096];
    if (!PathBesideProgram(CALC_A11Y_MODULE_PATH, path, sizeof path)) return;
    bridge.library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (bridge.library == nullptr) return;
    const auto entry = reinterpret_cast<A11yModuleEntry>(dlsym(bridge.library, CALC_A11Y_ENTRY_POINT));
    const A11yModule *module = entry != nullptr ? entry() : nullptr;
    if (module == nullptr || module->abiVersion != CALC_A11Y_ABI_VERSION) {
        Unload();
        return;
    }
    bridge.module = module;
    const WaitSourceHandler handler = {module->collect, DispatchSources};
    SetWaitSourceHandler(&handler);
    SetAssistiveKeyListener(ForwardKey);
    if (!module->start(&HOST, address[0] != '\0' ? address : nullptr)) Unload();
}

extern const WaitSourceHandler LOOK;

// at-spi-bus-launcher makes its socket in $XDG_RUNTIME_DIR/at-spi; a watch on
// that folder (or on the runtime folder until it is there) says when to look.
void WatchLauncherFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0') return;
    if (bridge.launcherWatch < 0) bridge.launcherWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (bridge.launcherWatch < 0) return;
    char folder[512];
    std::snprintf(folder, sizeof folder, "%s/at-spi", runtime);
    const uint32_t made = IN_CREATE | IN_MOVED_TO;
    if (inotify_add_watch(bridge.launcherWatch, folder, made | IN_ONLYDIR) >= 0) {
        bridge.watchingRuntime = false;
    } else if (!bridge.watchingRuntime && inotify_add_watch(bridge.launcherWatch, runtime, made | IN_ONLYDIR) >= 0) {
        bridge.watchingRuntime = true;
    }
}

void StopWatchingLauncher()
{
    if (bridge.launcherWatch >= 0) close(bridge.launcherWatch);
    bridge.launcherWatch = -1;
    bridge.watchingRuntime = false;
}

// True when the watch saw something made; what it read is spent.
bool LauncherFolderChanged(short revents)
{
    if (bridge.launcherWatch < 0 || (revents & POLLIN) == 0) return false;
    alignas(inotify_event) char events[4096];
    while (read(bridge.launcherWatch, events, sizeof events) > 0) {
    }
    return true;
}

extern const WaitSourceHandler STATUS;

// Installs the wait source for what comes next: the looks while there is no
// bus, the status watch while there is one to ask, or the module.
void LookForBus()
{
    bridge.nextLook = GetTime() + LOOK_INTERVAL;
    char address[ADDRESS_SIZE];
    if (!BusMayBeUp(address, sizeof address)) {
        WatchLauncherFolder();
        SetWaitSourceHandler(&LOOK);
        return;
    }
    StopWatchingLauncher();
    if (StartStatusWatch()) {
        SetWaitSourceHandler(&STATUS);
        return;
    }
    // No session bus to ask: the module decides. One that cannot be had is not tried again.
    Load(address);
}

// Until a bus turns up, the frame wait holds one source: the launcher
// folder's watch (or no descriptor) and the deadline of the next look; the
// look itself is made in the wait, where the backend may read its display.
int CollectLook(WaitSource *sources, int capacity)
{
    if (capacity < 1) return 0;
    sources[0] = WaitSource{bridge.launcherWatch, POLLIN, bridge.nextLook > 0.0 ? bridge.nextLook : 1e-9};
    return 1;
}

void DispatchLook(const short *revents, int count)
{
    const bool made = count > 0 && LauncherFolderChanged(revents[0]);
    if (!made && GetTime() < bridge.nextLook) return;
    SetWaitSourceHandler(nullptr);
    LookForBus();
}

const WaitSourceHandler LOOK = {CollectLook, DispatchLook};

// Back to looking for a bus now and then.
void LookLater()
{
    bridge.nextLook = GetTime() + LOOK_INTERVAL;
    SetWaitSourceHandler(&LOOK);
}

int CollectStatus(WaitSource *sources, int capacity)
{
    if (capacity < 1) return 0;
    sources[0] = WaitSource{StatusWatchDescriptor(), POLLIN, 0.0};
    return 1;
}

// A setting on loads the module where the bus is now; a change is asked
// about again on a new connection, whose matches are in before its questions.
void DispatchStatus(const short *revents, int count)
{
    if (count < 1 || revents[0] == 0) return;
    const StatusWatchNews news = ReadStatusWatch();
    if (news == STATUS_WATCH_QUIET) return;
    if (news == STATUS_WATCH_CHANGED && StartStatusWatch()) return;
    StopStatusWatch();
    SetWaitSourceHandler(nullptr);
    char address[ADDRESS_SIZE];
    if (news == STATUS_WATCH_ON && BusMayBeUp(address, sizeof address)) Load(address);
    if (bridge.module == nullptr) LookLater();
}

const WaitSourceHandler STATUS = {CollectStatus, DispatchStatus};

// Nothing of the module stays: it goes, libsystemd with it unless that is
// NODELETE, the heap it used is given back, and the status watch listens.
void GoOff()
{
    Unload();
    bridge.viewSent = false;
    malloc_trim(0);
    if (StartStatusWatch()) {
        SetWaitSourceHandler(&STATUS);
    } else {
        LookLater();
    }
}

void SendView(const CalculatorState *state)
{
    bool focused = false;
    AssistiveWindowPlacement(nullptr, nullptr, &focused);
    TakeAssistiveView(state, focused, &bridge.next);
    const AssistiveWindowUnits units = AssistiveUnits();
    ViewInWindowUnits(&bridge.next, units);
    if (!bridge.viewSent) {
        bridge.module->update(&bridge.next, nullptr);
        bridge.shown = bridge.next;
        bridge.shownUnits = units;
        bridge.viewSent = true;
        return;
    }
    A11yChanges changes;
    const bool changed = CompareAssistiveViews(bridge.shown, bridge.next, &changes);
    // New units with the same window boxes still move the characters' boxes.
    if (!changed && SameUnits(units, bridge.shownUnits)) return;
    changes.boxesChanged = changes.boxesChanged || !SameUnits(units, bridge.shownUnits);
    bridge.module->update(&bridge.next, &changes);
    bridge.shown = bridge.next;
    bridge.shownUnits = units;
}

}  // namespace

void ShareFrameWithAssistiveTechnology(const CalculatorState *state)
{
    if (bridge.module == nullptr) {
        // The first look is due as soon as the first frame has been shown.
        if (!bridge.looking) {
            bridge.looking = true;
            bridge.nextLook = GetTime();
            SetWaitSourceHandler(&LOOK);
        }
        return;
    }
    if (!bridge.module->registered()) {
        bridge.viewSent = false;
        return;
    }
    SendView(state);
}

void EndAssistiveTechnology()
{
    Unload();
    StopStatusWatch();
    StopWatchingLauncher();
    bridge = Bridge{};
}
