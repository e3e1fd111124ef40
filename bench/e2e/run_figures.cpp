/*
 * One measured run of one program.
 */
#include "run_figures.h"

#include <X11/keysym.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Counted from the child's start time, so memory is read at the same age of the program in each
// run whose first frame came within 3 s.
constexpr double RSS_AT_S = 3;
constexpr double START_TIMEOUT_S = 20;
constexpr double EXIT_TIMEOUT_S = 10;
constexpr double FRAME_POLL_S = 0.001;
constexpr int MOTION_STEP_MS = 4;  // 250 pointer events a second, like a common mouse
constexpr int PARK_X = 4040;       // right of a 4000-wide window, on the 4096 x 3072 screen
constexpr int PARK_Y = 3040;

// Starts the program only once no window bears WINDOW_TITLE any more. MeasureFirstFrame knows the
// new window by that title alone, so a window left from the last run would be taken for the new
// one and timed far too early.
bool Launch(const xh::XServer &server, const Subject &subject, const RunOptions &options, xh::ChildProcess *child)
{
    if (!WaitForNoWindow(server.display, WINDOW_TITLE, EXIT_TIMEOUT_S)) {
        return Complain("the last program's window is still there", false);
    }
    xh::LaunchOptions launch;
    launch.argv = {subject.path};
    launch.display = server.name;
    if (!options.locale.empty()) launch.extraEnv = {"LC_ALL=" + options.locale};
    return xh::Launch(launch, child) || Complain(subject.name + ": launch");
}

// Exec to the first frame; the window must be found first, so the lookup and
// the read-back both poll.
bool MeasureFirstFrame(const xh::XServer &server, const Subject &subject, xh::ChildProcess *child,
                       xh::XWindow *window, RunFigures *figures)
{
    // One deadline covers both loops, counted from the program's start: a window that appears
    // after 15 s leaves 5 s for its first frame.
    double deadline = child->startTime + START_TIMEOUT_S;
    *window = 0;
    while (true) {
        *window = xh::FindWindowNow(server.display, WINDOW_TITLE);
        if (*window != 0) break;
        // A program that has ended ends the wait at once instead of using up the 20 s.
        if (xh::Now() > deadline || !xh::IsRunning(child)) return Complain(subject.name + ": no window", false);
        xh::SleepMs(1);
    }
    figures->windowMs = (xh::Now() - child->startTime) * 1000;
    xh::WindowGeometry geometry;
    if (!xh::GetWindowGeometry(server.display, *window, &geometry)) return Complain(subject.name + ": geometry");
    double since = xh::Now();
    for (int poll = 1; !ShowsFirstFrame(server.display, subject, *window, geometry); ++poll) {
        if (xh::Now() > deadline || !xh::IsRunning(child)) {
            return Complain(subject.name + ": no first frame", false);
        }
        // Poll times are counted from `since`, not from the last read-back, so the time a
        // read-back takes does not stretch the 1 ms spacing.
        SleepUntil(since + FRAME_POLL_S * poll);
    }
    figures->firstFrameMs = (xh::Now() - child->startTime) * 1000;
    return true;
}

// The process's CPU time to the nanosecond from /proc/PID/schedstat (its
// first field), where the kernel keeps it; otherwise /proc/PID/stat's user
// and system ticks, which count in steps of 10 ms.
bool CpuTime(pid_t pid, double *seconds)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/schedstat";
    if (FILE *file = std::fopen(path.c_str(), "r")) {
        unsigned long long nanoseconds = 0;
        const bool read = std::fscanf(file, "%llu", &nanoseconds) == 1;
        std::fclose(file);
        // A reading of zero counts as no reading and falls through to the ticks.
        if (read && nanoseconds > 0) {
            *seconds = static_cast<double>(nanoseconds) / 1e9;
            return true;
        }
    }
    return xh::CpuSeconds(pid, seconds);
}

// Voluntary and involuntary context switches so far: each a time the
// process stopped running, so every wake-up counts once.
bool ContextSwitches(pid_t pid, double *count)
{
    const std::string status = xh::ReadTextFile("/proc/" + std::to_string(pid) + "/status");
    long total = 0;
    int found = 0;
    // The first name is also the tail of the second, so the search finds the right line only
    // because the kernel prints the voluntary count first.
    for (const char *field : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
        const size_t at = status.find(field);
        if (at == std::string::npos) continue;
        total += std::strtol(status.c_str() + at + std::strlen(field), nullptr, 10);
        ++found;
    }
    *count = static_cast<double>(total);
    // A sum with one of the two counts absent would look like a quiet program, so it fails
    // instead.
    return found == 2 || Complain("no context switches in /proc status", false);
}

// Leaves in *used the CPU seconds spent, not a share of the time. `during` gets the seconds
// elapsed and has to sleep or work itself, since the loop has no wait of its own. A call begun
// just before the end still runs to its end, so the span may exceed `seconds` by one call.
bool CpuOver(pid_t pid, double seconds, const std::function<void(double)> &during, double *used)
{
    double before = 0, after = 0;
    if (!CpuTime(pid, &before)) return Complain("CPU time");
    double start = xh::Now();
    while (xh::Now() - start < seconds) during(xh::Now() - start);
    if (!CpuTime(pid, &after)) return Complain("CPU time");
    *used = after - before;
    return true;
}

// Sweeps the lower 70% of the window (the keypad of both programs): left to
// right and back, a little lower on every pass, so the pointer crosses every
// button.
bool MeasureMovingCpu(const xh::XServer &server, pid_t pid, xh::XWindow window, const xh::WindowGeometry &geometry,
                      double seconds, double *used)
{
    int top = static_cast<int>(0.3f * static_cast<float>(geometry.height));
    int rows = geometry.height - top;
    // Position follows from elapsed time, not from a step count, so a slow step makes the pointer
    // jump further but keeps its speed. In a 401 x 600 window top is 180; at t = 0.625, pass is
    // 1.25, along 0.25 and p 1, an odd pass running right to left, so x = 0.75 * 400 = 300 and y =
    // 180 + 37 + 5 = 222.
    auto sweep = [&](double t) {
        double pass = t / 0.5;  // a pass takes half a second
        double along = pass - std::floor(pass);
        int p = static_cast<int>(pass);
        double fx = p % 2 == 0 ? along : 1 - along;
        int x = static_cast<int>(fx * (geometry.width - 1));
        // The remainder keeps y inside the window: with 420 rows, pass 12 starts at 444 % 420 = 24
        // below top.
        int y = top + (p * 37 + static_cast<int>(along * 23)) % rows;
        xh::MoveMouse(server.display, window, x, y);
        xh::SleepMs(MOTION_STEP_MS);
    };
    bool ok = CpuOver(pid, seconds, sweep, used);
    // Parked even when the CPU reading failed, so that no button stays hovered during the figures
    // that follow.
    ParkPointer(server);
    return ok;
}

// Ours ends on Escape with status 0; xcalc is asked through the close button
// and killed when it does not go.
bool Close(const xh::XServer &server, const Subject &subject, xh::ChildProcess *child, xh::XWindow window)
{
    xh::ExitStatus status;
    bool ok = true;
    if (subject.kind == SUBJECT_CALCULATOR) {
        ok = (xh::FocusWindow(server.display, window) && xh::TapKey(server.display, XK_Escape)) ||
             Complain("Escape");
        if (ok && (!xh::WaitForExit(child, EXIT_TIMEOUT_S, &status) || !status.exited || status.code != 0)) {
            ok = Complain("no exit with status 0 after Escape", false);
        }
    } else if (xh::RequestClose(server.display, window)) {
        xh::WaitForExit(child, EXIT_TIMEOUT_S, &status);
    }
    // Reached on every path, so a program that ignored the request is gone before the next launch.
    xh::KillChild(child);
    return ok;
}

}  // namespace

void ParkPointer(const xh::XServer &server)
{
    xh::MoveMouseOnScreen(server.display, PARK_X, PARK_Y);
    xh::Sync(server.display);
}

// Each step runs only if those before it passed; figures not reached keep their zeros. The order
// matters: memory is read before the pointer, keys and resizes can add to it.
bool MeasureRun(const xh::XServer &server, const Subject &subject, const RunOptions &options, RunFigures *figures)
{
    *figures = RunFigures{};
    xh::ChildProcess child;
    xh::XWindow window = 0;
    xh::WindowGeometry geometry;
    bool ok = Launch(server, subject, options, &child) && MeasureFirstFrame(server, subject, &child, &window, figures);
    ok = ok && (xh::GetWindowGeometry(server.display, window, &geometry) || Complain("geometry"));
    if (ok) {
        SleepUntil(child.startTime + RSS_AT_S);
        long kb = 0;
        ok = xh::ResidentKilobytes(child.pid, &kb) || Complain("VmRSS");
        figures->rssMib = static_cast<double>(kb) / 1024.0;
    }
    auto idle = [](double) { xh::SleepMs(50); };
    double switchesBefore = 0, switchesAfter = 0;
    ok = ok && ContextSwitches(child.pid, &switchesBefore);
    ok = ok && CpuOver(child.pid, options.cpuSeconds, idle, &figures->idleCpu);
    ok = ok && ContextSwitches(child.pid, &switchesAfter);
    figures->idleWakeups = switchesAfter - switchesBefore;
    // Counted afresh so the moving figure starts from its own base. The closing count comes after
    // ParkPointer, so wake-ups from parking can fall into it.
    ok = ok && ContextSwitches(child.pid, &switchesBefore);
    ok = ok && MeasureMovingCpu(server, child.pid, window, geometry, options.cpuSeconds, &figures->movingCpu);
    ok = ok && ContextSwitches(child.pid, &switchesAfter);
    figures->movingWakeups = switchesAfter - switchesBefore;
    ok = ok && MeasureKeyLatency(server.display, subject, window, options.keyPresses, &figures->keys);
    ok = ok && MeasureMemoryAfterResize(server.display, subject, child.pid, window, geometry.width, geometry.height,
                                        &figures->rssAfterResizeMib);
    // The repaint figure comes last because it leaves the window at 3840 x 2160, and in the other
    // theme after an odd number of switches; the resize figure returns to the start size each
    // time.
    if (subject.kind == SUBJECT_CALCULATOR) {
        ok = ok && MeasureResizeToUhd(server.display, window, geometry.width, geometry.height, options.resizes,
                                      &figures->resizeMs);
        ok = ok && MeasureFullRepaint(server.display, window, options.themeSwitches, &figures->repaint);
    }
    // Close stands first in the expression so that it runs after a failed step too.
    return Close(server, subject, &child, window) && ok;
}

bool WarmUp(const xh::XServer &server, const Subject &subject, const RunOptions &options)
{
    xh::ChildProcess child;
    xh::XWindow window = 0;
    RunFigures figures;
    bool ok = Launch(server, subject, options, &child) &&
              MeasureFirstFrame(server, subject, &child, &window, &figures);
    if (ok) ok = Close(server, subject, &child, window);
    // Needed when the launch or first frame failed and Close was skipped; after Close it is a
    // second call on the same child.
    xh::KillChild(&child);
    return ok;
}
