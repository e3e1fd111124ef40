/*
 * Desktop figures: what the real calculator costs on a desktop, measured in
 * a private Xvfb over several runs after a warm-up run.
 *
 *   first frame   time from the fork that starts the program to the first
 *                 read-back of its window that shows the background
 *   memory        resident set (VmRSS) 3 s after the start
 *   idle CPU      user + system CPU seconds over 10 s with nothing happening
 *   moving CPU    the same while the pointer sweeps across the keypad area
 *
 * Usage: bench_desktop [--runs N] [--seconds S] [--calculator PATH]
 * It prints each run and the medians; it asserts nothing about them.
 */
#include "xharness.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr xh::Rgb START_BACKGROUND{0, 16, 90};
constexpr int FRAME_POLL_MS = 2;
constexpr double RSS_AT_S = 3;
constexpr int MOTION_STEP_MS = 4;  // 250 pointer events a second, like a common mouse

struct Options {
    int runs = 5;
    double seconds = 10;  // length of the idle and the moving window
    std::string calculator = CALC_CALCULATOR_PATH;
};

struct RunFigures {
    double windowMs = 0;      // exec to the window's being viewable, for the breakdown
    double firstFrameMs = 0;
    double rssMb = 0;
    double idleCpu = 0;
    double movingCpu = 0;
};

bool Complain(const char *step)
{
    std::fprintf(stderr, "bench_desktop: %s: %s\n", step, xh::LastError().c_str());
    return false;
}

// Parks the pointer near the screen's far corner, off the calculator's window.
void ParkPointer(const xh::XServer &server)
{
    xh::MoveMouseOnScreen(server.display, 1200, 1000);
    xh::Sync(server.display);
}

void SleepUntil(double when)
{
    double now = xh::Now();
    if (when > now) xh::SleepMs(static_cast<int>(std::ceil((when - now) * 1000)));
}

// The display panel's top row and left column, read as two strips: a whole
// 500x800 read-back costs the X server about 3 ms, which would slow the very
// start it measures.
bool StripsShowBackground(const xh::XServer &server, xh::XWindow window)
{
    xh::WindowGeometry geometry;
    if (!xh::GetWindowGeometry(server.display, window, &geometry)) return false;
    int panelHeight = static_cast<int>(0.3f * static_cast<float>(geometry.height));
    xh::Image row, column;
    return panelHeight > 0 && xh::GrabRegion(server.display, window, 0, 0, geometry.width, 1, &row) &&
           xh::RegionIs(row, 0, 0, geometry.width, 1, START_BACKGROUND) &&
           xh::GrabRegion(server.display, window, 0, 0, 1, panelHeight, &column) &&
           xh::RegionIs(column, 0, 0, 1, panelHeight, START_BACKGROUND);
}

// Exec to the first background frame; the window must be found first, so
// the lookup and the read-back both poll.
bool MeasureFirstFrame(const xh::XServer &server, xh::ChildProcess *child, xh::XWindow *window, double *windowMs,
                       double *ms)
{
    double deadline = child->startTime + 20;
    *window = 0;
    while (*window == 0) {
        *window = xh::FindWindowNow(server.display, "Calculator");
        if (*window != 0) break;
        if (xh::Now() > deadline || !xh::IsRunning(child)) return Complain("no window");
        xh::SleepMs(1);
    }
    *windowMs = (xh::Now() - child->startTime) * 1000;
    while (true) {
        if (StripsShowBackground(server, *window)) break;
        if (xh::Now() > deadline || !xh::IsRunning(child)) return Complain("no background frame");
        xh::SleepMs(FRAME_POLL_MS);
    }
    *ms = (xh::Now() - child->startTime) * 1000;
    return true;
}

bool CpuOver(pid_t pid, double seconds, const std::function<void(double)> &during, double *used)
{
    double before = 0, after = 0;
    if (!xh::CpuSeconds(pid, &before)) return Complain("CPU time");
    double start = xh::Now();
    while (xh::Now() - start < seconds) during(xh::Now() - start);
    if (!xh::CpuSeconds(pid, &after)) return Complain("CPU time");
    *used = after - before;
    return true;
}

// One run: start, first frame, memory, idling, moving, Escape.
bool MeasureRun(const xh::XServer &server, const Options &options, RunFigures *figures)
{
    xh::LaunchSpec launch;
    launch.argv = {options.calculator};
    launch.display = server.name;
    xh::ChildProcess child;
    xh::XWindow window = 0;
    bool ok = xh::Launch(launch, &child) || Complain("launch");
    ok = ok && MeasureFirstFrame(server, &child, &window, &figures->windowMs, &figures->firstFrameMs);
    xh::WindowGeometry geometry;
    ok = ok && (xh::GetWindowGeometry(server.display, window, &geometry) || Complain("geometry"));
    if (ok) {
        SleepUntil(child.startTime + RSS_AT_S);
        long kb = 0;
        ok = xh::ResidentKilobytes(child.pid, &kb) || Complain("VmRSS");
        figures->rssMb = static_cast<double>(kb) / 1024.0;
    }
    auto idle = [](double) { xh::SleepMs(50); };
    ok = ok && CpuOver(child.pid, options.seconds, idle, &figures->idleCpu);

    // Sweeps the lower 70% of the window: left to right and back, a little
    // lower on every pass, so the pointer crosses every keypad cell.
    int top = static_cast<int>(0.3f * static_cast<float>(geometry.height));
    int rows = geometry.height - top;
    auto sweep = [&](double t) {
        double pass = t / 0.5;  // a pass takes half a second
        double along = pass - std::floor(pass);
        int p = static_cast<int>(pass);
        double fx = p % 2 == 0 ? along : 1 - along;
        int x = static_cast<int>(fx * (geometry.width - 1));
        int y = top + (p * 37 + static_cast<int>(along * 23)) % rows;
        xh::MoveMouse(server.display, window, x, y);
        xh::SleepMs(MOTION_STEP_MS);
    };
    ok = ok && CpuOver(child.pid, options.seconds, sweep, &figures->movingCpu);
    ParkPointer(server);

    ok = ok && (xh::FocusWindow(server.display, window) || Complain("focus"));
    ok = ok && (xh::TapKey(server.display, XK_Escape) || Complain("Escape"));
    xh::ExitStatus status;
    if (ok && (!xh::WaitForExit(&child, 10, &status) || !status.exited || status.code != 0)) {
        ok = Complain("exit after Escape");
    }
    xh::KillChild(&child);
    return ok;
}

// A run to warm the caches (the binary, Mesa's shader cache, fonts): only the start.
bool WarmUp(const xh::XServer &server, const Options &options)
{
    xh::LaunchSpec launch;
    launch.argv = {options.calculator};
    launch.display = server.name;
    xh::ChildProcess child;
    xh::XWindow window = 0;
    double windowMs = 0, ms = 0;
    bool ok = (xh::Launch(launch, &child) || Complain("launch")) &&
              MeasureFirstFrame(server, &child, &window, &windowMs, &ms);
    ok = ok && xh::RequestClose(server.display, window);
    xh::ExitStatus status;
    ok = ok && xh::WaitForExit(&child, 10, &status);
    xh::KillChild(&child);
    return ok;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    if (n == 0) return 0;
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool ParseOptions(int argc, char **argv, Options *options)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--runs" && hasValue) {
            options->runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--seconds" && hasValue) {
            options->seconds = std::max(0.1, std::atof(argv[++i]));
        } else if (a == "--calculator" && hasValue) {
            options->calculator = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--seconds S] [--calculator PATH]\n", argv[0]);
            return false;
        }
    }
    return true;
}

void PrintFigure(const char *name, double median, const char *unit, const char *target, bool met)
{
    std::printf("  %-26s %9.3f %-8s target %-10s %s\n", name, median, unit, target, met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) return 2;
    xh::XServer server;
    if (!xh::StartXServer(&server)) {
        Complain("Xvfb");
        return 1;
    }
    ParkPointer(server);
    std::printf("Desktop figures of %s in Xvfb %s, %d runs after a warm-up, %.1f s windows\n",
                options.calculator.c_str(), server.name.c_str(), options.runs, options.seconds);
    if (!WarmUp(server, options)) {
        xh::StopXServer(&server);
        return 1;
    }

    std::vector<double> frame, rss, idle, moving;
    for (int run = 1; run <= options.runs; ++run) {
        RunFigures f;
        if (!MeasureRun(server, options, &f)) {
            xh::StopXServer(&server);
            return 1;
        }
        std::printf("run %d: window %.1f ms, first frame %.1f ms, RSS %.1f MB, idle CPU %.3f s, moving CPU %.3f s\n",
                    run, f.windowMs, f.firstFrameMs, f.rssMb, f.idleCpu, f.movingCpu);
        std::fflush(stdout);
        frame.push_back(f.firstFrameMs);
        rss.push_back(f.rssMb);
        idle.push_back(f.idleCpu);
        moving.push_back(f.movingCpu);
    }
    xh::StopXServer(&server);

    // The targets are per 10 s; shorter windows are scaled to them.
    double per10 = 10 / options.seconds;
    std::printf("medians:\n");
    PrintFigure("first frame", Median(frame), "ms", "< 100 ms", Median(frame) < 100);
    PrintFigure("resident memory at 3 s", Median(rss), "MB", "<= 93 MB", Median(rss) <= 93);
    PrintFigure("idle CPU per 10 s", Median(idle) * per10, "s", "< 0.1 s", Median(idle) * per10 < 0.1);
    PrintFigure("moving-pointer CPU per 10 s", Median(moving) * per10, "s", "< 0.2 s", Median(moving) * per10 < 0.2);
    return 0;
}
