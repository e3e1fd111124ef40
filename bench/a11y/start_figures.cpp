/*
 * Start figures of the accessibility module: what the calculator costs at
 * start with no assistive technology running, against the same calculator
 * built without accessibility (CALC_ACCESSIBILITY=OFF), in one private Xvfb.
 * After a warm-up start of each, the runs alternate, one of each in turn:
 *
 *   first frame   fork to the first read-back of the window that shows the
 *                 start background along the display panel's top row and
 *                 left column, polled every 1 ms
 *   memory        resident set (VmRSS) 3 s after the fork, in MiB
 *   module        whether the accessibility module was mapped at 3 s (it
 *                 must not be, with no bus)
 *
 * Printed per run, then the medians with min and max and the ratio of the
 * build with accessibility over the one without. A benchmark: nothing is
 * asserted.
 *
 * Usage: bench_a11y_start --with PATH --without PATH [--runs N]
 */
#include "bench_x11.h"
#include "subject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double RSS_AT_S = 3;
constexpr double START_TIMEOUT_S = 20;
constexpr double EXIT_TIMEOUT_S = 10;

struct StartRun {
    double firstFrameMs = 0;
    double rssMib = 0;
    bool moduleMapped = false;
};

bool MeasureStart(const xh::XServer &server, const Subject &subject, StartRun *run)
{
    if (!WaitForNoWindow(server.display, WINDOW_TITLE, EXIT_TIMEOUT_S)) return Complain("a window is left", false);
    xh::LaunchOptions launch;
    launch.argv = {subject.path};
    launch.display = server.name;
    // No assistive technology: no bus named, and no launcher's socket.
    launch.removeEnv = {"AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};
    xh::ChildProcess child;
    if (!xh::Launch(launch, &child)) return Complain(subject.name + ": launch");
    const double deadline = child.startTime + START_TIMEOUT_S;
    bool ok = true;
    xh::XWindow window = 0;
    while (ok && (window = xh::FindWindowNow(server.display, WINDOW_TITLE)) == 0) {
        ok = xh::Now() < deadline && xh::IsRunning(&child);
        xh::SleepMs(1);
    }
    xh::WindowGeometry geometry;
    ok = ok && xh::GetWindowGeometry(server.display, window, &geometry);
    const double since = xh::Now();
    for (int poll = 1; ok && !ShowsFirstFrame(server.display, subject, window, geometry); ++poll) {
        ok = xh::Now() < deadline && xh::IsRunning(&child);
        SleepUntil(since + 0.001 * poll);
    }
    if (ok) run->firstFrameMs = (xh::Now() - child.startTime) * 1000;
    SleepUntil(child.startTime + RSS_AT_S);
    long kilobytes = 0;
    ok = ok && xh::ResidentKilobytes(child.pid, &kilobytes);
    run->rssMib = static_cast<double>(kilobytes) / 1024.0;
    run->moduleMapped = xh::ReadTextFile("/proc/" + std::to_string(child.pid) + "/maps").find("calculator-a11y") !=
                        std::string::npos;
    xh::KillChild(&child);
    return ok || Complain(subject.name + ": no first frame", false);
}

struct Spread {
    double median, low, high;
};

Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return Spread{values[values.size() / 2], values.front(), values.back()};
}

}  // namespace

int main(int argc, char **argv)
{
    Subject with{SUBJECT_CALCULATOR, "with", ""}, without{SUBJECT_CALCULATOR, "without", ""};
    int runs = 9;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--with") == 0) with.path = argv[i + 1];
        else if (std::strcmp(argv[i], "--without") == 0) without.path = argv[i + 1];
        else if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (with.path.empty() || without.path.empty()) {
        std::fputs("usage: bench_a11y_start --with PATH --without PATH [--runs N]\n", stderr);
        return 2;
    }
    xh::XServer server;
    if (!xh::StartXServer(&server, 1280, 1024)) return Complain("Xvfb") ? 0 : 1;
    StartRun warm;
    MeasureStart(server, with, &warm);
    MeasureStart(server, without, &warm);
    std::vector<double> frames[2], memory[2];
    bool mapped = false;
    for (int run = 0; run < runs; ++run) {
        for (int side = 0; side < 2; ++side) {
            StartRun figures;
            if (!MeasureStart(server, side == 0 ? with : without, &figures)) continue;
            frames[side].push_back(figures.firstFrameMs);
            memory[side].push_back(figures.rssMib);
            mapped = mapped || figures.moduleMapped;
            std::printf("run %d %-7s first frame %6.2f ms  RSS %6.2f MiB  module %s\n", run + 1,
                        side == 0 ? "with" : "without", figures.firstFrameMs, figures.rssMib,
                        figures.moduleMapped ? "mapped" : "not mapped");
        }
    }
    StopXServer(&server);
    if (frames[0].empty() || frames[1].empty()) return 1;
    const Spread frameWith = SpreadOf(frames[0]), frameWithout = SpreadOf(frames[1]);
    const Spread rssWith = SpreadOf(memory[0]), rssWithout = SpreadOf(memory[1]);
    std::printf("\n%-22s %-26s %-26s %s\n", "figure (median, min-max)", "with accessibility", "without", "ratio (target <= 1.02)");
    std::printf("%-22s %7.2f (%.2f-%.2f) ms     %7.2f (%.2f-%.2f) ms     %.3f\n", "exec to first frame", frameWith.median,
                frameWith.low, frameWith.high, frameWithout.median, frameWithout.low, frameWithout.high,
                frameWith.median / frameWithout.median);
    std::printf("%-22s %7.2f (%.2f-%.2f) MiB    %7.2f (%.2f-%.2f) MiB    %.3f\n", "RSS at 3 s", rssWith.median,
                rssWith.low, rssWith.high, rssWithout.median, rssWithout.low, rssWithout.high,
                rssWith.median / rssWithout.median);
    std::printf("module mapped in any run without a bus: %s\n", mapped ? "YES" : "no");
    return 0;
}
