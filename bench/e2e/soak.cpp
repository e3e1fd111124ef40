/*
 * The soak: seeded random events against the calculator, and its memory.
 */
#include "soak.h"

#include "large_window.h"
#include "run_figures.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// Drives the calculator with a seeded stream of random keys, bursts, clicks, pointer runs and
// resizes, and compares its resident memory early on with that at the end. One Soak object carries
// the child, the window, the generator, the event counts and the size last asked for, which bounds
// where the pointer may go. Events run up to a baseline reading, then on to the full time. The
// window is then brought back to its baseline size before the second reading. The run fails if an
// event fails or the calculator ends early, or if it does not exit with status 0 on Escape.
constexpr double BASELINE_AT_S = 60;
constexpr double REPORT_EVERY_S = 60;
constexpr double RESIZE_TIMEOUT_S = 10;
constexpr double EXIT_TIMEOUT_S = 10;
constexpr int SETTLE_MS = 500;
constexpr int MOTION_STEP_MS = 4;
constexpr int MAX_GAP_MS = 20;
constexpr char TYPABLE[] = "0123456789 +-*/.()!^sqrloganPIE";
constexpr xh::KeySymbol EDIT_KEYS[] = {XK_Return, XK_BackSpace, XK_Delete, XK_Left,
                                       XK_Right,  XK_Control_L, XK_Tab,    XK_F1};

struct Soak {
    const xh::XServer *server = nullptr;
    xh::ChildProcess child;
    xh::XWindow window = 0;
    std::mt19937 random;
    int width = 0;
    int height = 0;
    long keys = 0, bursts = 0, clicks = 0, moves = 0, resizes = 0;
};

// Both ends are included, and low must not exceed high. All random choices draw from the one
// generator in Soak, so an extra draw anywhere changes every event after it for a given seed.
int Uniform(Soak *soak, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(soak->random);
}

char RandomTypable(Soak *soak)
{
    // sizeof counts the terminating zero, so the last valid index is sizeof - 2: 31 characters
    // make a size of 32 and indices 0 to 30.
    return TYPABLE[Uniform(soak, 0, static_cast<int>(sizeof TYPABLE) - 2)];
}

// Most sizes spread evenly over the logarithm, so small windows come up as
// often as large ones; one in five is an extreme.
int RandomLength(Soak *soak, int most)
{
    // An extreme is a single pixel or the full length, with equal chance.
    if (Uniform(soak, 0, 4) == 0) return Uniform(soak, 0, 1) == 0 ? 1 : most;
    double fraction = std::uniform_real_distribution<double>(0, 1)(soak->random);
    // With most = 4000, a fraction of 0 gives 1, 0.5 gives about 63 (the square root) and values
    // near 1 give nearly 4000.
    return std::max(1, static_cast<int>(std::lround(std::exp(fraction * std::log(static_cast<double>(most))))));
}

bool Key(Soak *soak)
{
    ++soak->keys;
    // One press in four is an editing key, the rest are characters.
    if (Uniform(soak, 0, 3) == 0) {
        const int count = static_cast<int>(sizeof EDIT_KEYS / sizeof EDIT_KEYS[0]);
        return xh::TapKey(soak->server->display, EDIT_KEYS[Uniform(soak, 0, count - 1)]);
    }
    // A Latin-1 character is its own keysym.
    return xh::TapKey(soak->server->display, static_cast<unsigned char>(RandomTypable(soak)));
}

bool Burst(Soak *soak)
{
    ++soak->bursts;
    std::string text;
    // The length is drawn once, before the first character.
    for (int i = Uniform(soak, 5, 60); i > 0; --i) text.push_back(RandomTypable(soak));
    return xh::TypeBurst(soak->server->display, text);
}

// Anywhere in the window but on the keypad's "off" button (and a pixel
// around it), which would end the program.
bool ClickSomewhere(Soak *soak)
{
    // The cell is worked out from the size in Soak, so that has to match the window, or the click
    // could land on the button after all.
    Strip off = GridCell(soak->width, soak->height, 4);
    for (int attempt = 0; attempt < 8; ++attempt) {
        int x = Uniform(soak, 0, soak->width - 1), y = Uniform(soak, 0, soak->height - 1);
        // For a button at x = 100 and 50 wide the cell covers 100 to 149, and 99 to 150 is ruled
        // out.
        bool onOff = x >= off.x - 1 && x <= off.x + off.width && y >= off.y - 1 && y <= off.y + off.height;
        if (onOff) continue;
        ++soak->clicks;
        return xh::Click(soak->server->display, soak->window, x, y);
    }
    // In a tiny window every draw may hit the button. After eight tries the click is dropped,
    // which is neither counted nor an error.
    return true;
}

bool Move(Soak *soak)
{
    ++soak->moves;
    for (int i = Uniform(soak, 5, 30); i > 0; --i) {
        int x = Uniform(soak, 0, soak->width - 1), y = Uniform(soak, 0, soak->height - 1);
        if (!xh::MoveMouse(soak->server->display, soak->window, x, y)) return false;
        xh::SleepMs(MOTION_STEP_MS);
    }
    return true;
}

bool ResizeTo(Soak *soak, int width, int height)
{
    ++soak->resizes;
    // The size asked for is recorded before the request. Should the resize fail, the caller ends
    // the run, so no later event uses a size the window never had.
    soak->width = width;
    soak->height = height;
    return xh::ResizeWindow(soak->server->display, soak->window, width, height, RESIZE_TIMEOUT_S);
}

bool OneEvent(Soak *soak)
{
    // Out of 100 draws, about 35 are keys, 10 bursts, 20 clicks, 25 pointer runs and 10 resizes.
    int pick = Uniform(soak, 0, 99);
    bool ok = true;
    if (pick < 35) {
        ok = Key(soak);
    } else if (pick < 45) {
        ok = Burst(soak);
    } else if (pick < 65) {
        ok = ClickSomewhere(soak);
    } else if (pick < 90) {
        ok = Move(soak);
    } else {
        ok = ResizeTo(soak, RandomLength(soak, BIG_WIDTH), RandomLength(soak, BIG_HEIGHT));
    }
    // The gap can be zero, so events may follow each other without a pause.
    xh::SleepMs(Uniform(soak, 0, MAX_GAP_MS));
    return ok;
}

// Lets the window come to rest (the pointer off it, a frame asked for with a
// Shift press that changes nothing) and reads its resident memory.
bool SettledMemory(Soak *soak, double *mib)
{
    ParkPointer(*soak->server);
    // One pause lets the earlier events be worked off, and the one after Shift leaves time for the
    // frame it asks for.
    xh::SleepMs(SETTLE_MS);
    if (!xh::TapKey(soak->server->display, XK_Shift_L)) return Complain("soak: Shift");
    xh::SleepMs(SETTLE_MS);
    long kb = 0;
    if (!xh::ResidentKilobytes(soak->child.pid, &kb)) return Complain("soak: VmRSS");
    *mib = static_cast<double>(kb) / 1024.0;
    return true;
}

bool StillRunning(Soak *soak)
{
    if (xh::IsRunning(&soak->child)) return true;
    xh::ExitStatus status;
    // The child is already gone, so this is only to collect its status for the message. A child
    // that did not exit by itself is reported by its signal number.
    xh::WaitForExit(&soak->child, 1, &status);
    std::printf("soak: the calculator ended during the soak: %s %d\n", status.exited ? "exit status" : "signal",
                status.exited ? status.code : status.signal);
    return false;
}

void PrintProgress(const Soak &soak, double at)
{
    long kb = 0;
    xh::ResidentKilobytes(soak.child.pid, &kb);
    std::printf("soak %4.0f s: %ld keys, %ld bursts, %ld clicks, %ld pointer runs, %ld resizes; %dx%d, RSS %.1f MiB\n",
                at, soak.keys, soak.bursts, soak.clicks, soak.moves, soak.resizes, soak.width, soak.height,
                static_cast<double>(kb) / 1024.0);
    // Output to a file or pipe is buffered in blocks, so without this the progress would show up
    // late.
    std::fflush(stdout);
}

bool Start(const xh::XServer &server, const Subject &ours, Soak *soak)
{
    xh::LaunchOptions launch;
    launch.argv = {ours.path};
    launch.display = server.name;
    xh::WindowGeometry geometry;
    bool ok = xh::Launch(launch, &soak->child) || Complain("soak: launch");
    // The steps are chained because each needs the one before. Focus comes last so that the first
    // random key reaches this window.
    ok = ok && (xh::FindWindowByTitle(server.display, WINDOW_TITLE, 20, &soak->window) || Complain("soak: window"));
    ok = ok && (xh::GetWindowGeometry(server.display, soak->window, &geometry) || Complain("soak: geometry"));
    ok = ok && (xh::FocusWindow(server.display, soak->window) || Complain("soak: focus"));
    // Clicks and pointer moves draw from 0 to the size less one, so the size must be set before
    // the first event.
    soak->width = geometry.width;
    soak->height = geometry.height;
    return ok;
}

// Runs events until `until` (seconds since the start), printing progress.
bool EventsUntil(Soak *soak, double start, double until, double *nextReport)
{
    // The time is checked between events only, so a slow resize can carry the run past `until`.
    while (xh::Now() - start < until) {
        if (!OneEvent(soak)) return Complain("soak: an event");
        if (!StillRunning(soak)) return false;
        // nextReport belongs to the caller and lasts over both calls, which keeps the reports on
        // one schedule across the baseline. The printed time is the scheduled one, not the moment
        // of printing.
        if (xh::Now() - start >= *nextReport) {
            PrintProgress(*soak, *nextReport);
            *nextReport += REPORT_EVERY_S;
        }
    }
    return true;
}

}  // namespace

bool RunSoak(const xh::XServer &server, const Subject &ours, double seconds, unsigned seed)
{
    Soak soak;
    soak.server = &server;
    soak.random.seed(seed);
    std::printf("Soak of %s for %.0f s in Xvfb %s, seed %u\n", ours.path.c_str(), seconds, server.name.c_str(), seed);
    if (!Start(server, ours, &soak)) {
        // Start can fail after the launch, for example when no window appears, and the child would
        // then still be running.
        xh::KillChild(&soak.child);
        return false;
    }
    double start = xh::Now(), nextReport = REPORT_EVERY_S;
    // A soak of 600 s takes its baseline at 60 s, one of 40 s at 20 s, so a short run still has
    // events on both sides of it.
    double baselineAt = std::min(BASELINE_AT_S, seconds / 2);
    double baselineMib = 0, endMib = 0;
    bool ok = EventsUntil(&soak, start, baselineAt, &nextReport) && SettledMemory(&soak, &baselineMib);
    // Random resizes go on after the baseline, so its size is kept here to take the second reading
    // at the same one.
    int baseWidth = soak.width, baseHeight = soak.height;
    if (ok) std::printf("soak: at %.0f s %dx%d, RSS %.1f MiB\n", baselineAt, baseWidth, baseHeight, baselineMib);
    ok = ok && EventsUntil(&soak, start, seconds, &nextReport);
    ok = ok && (ResizeTo(&soak, baseWidth, baseHeight) || Complain("soak: resize back"));
    ok = ok && SettledMemory(&soak, &endMib) && StillRunning(&soak);
    if (ok) {
        // For example, 50 MiB growing to 58 gives 1.16 and prints \"met\", while 65 gives 1.30 and
        // prints \"MISSED\". The verdict is only printed and does not change the return value.
        double growth = endMib / baselineMib;
        std::printf("soak: at the end %dx%d, RSS %.1f MiB: %.2fx the figure at %.0f s (target <= 1.2x) %s\n",
                    baseWidth, baseHeight, endMib, growth, baselineAt, growth <= 1.2 ? "met" : "MISSED");
    }
    xh::ExitStatus status;
    ok = ok && ((xh::FocusWindow(server.display, soak.window) && xh::TapKey(server.display, XK_Escape)) ||
                Complain("soak: Escape"));
    if (ok && (!xh::WaitForExit(&soak.child, EXIT_TIMEOUT_S, &status) || !status.exited || status.code != 0)) {
        ok = Complain("soak: no exit with status 0 after Escape", false);
    }
    // Also covers the failed paths, where Escape was never sent or had no effect.
    xh::KillChild(&soak.child);
    std::printf("soak: %s after %.0f s\n", ok ? "done" : "FAILED", xh::Now() - start);
    return ok;
}
