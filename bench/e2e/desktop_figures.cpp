/*
 * Desktop figures: what the real calculator costs on a desktop, side by side
 * with xcalc, measured in one private Xvfb (4096 x 3072, 24-bit, no window
 * manager). After one warm-up start of each, the runs alternate: ours, xcalc,
 * ours, xcalc... Every figure is printed for each run, then as the median of
 * the runs with their min and max, the ratio ours/xcalc, and ours' target.
 * Nothing here asserts a time; it is a benchmark, not a test.
 *
 *   window        fork of the program to its window's being viewable
 *   first frame   fork to the first read-back of the window that shows its
 *                 background. Ours: the display panel's top row and left
 *                 column both in the start background (0, 16, 90). xcalc:
 *                 the row through the top of its display's bevel shows its
 *                 white background at the left end and the black bevel in
 *                 the middle; the server paints both as soon as its windows
 *                 are mapped, so this is xcalc's window with its own
 *                 colours, before its labels. Polled every 1 ms.
 *   memory        resident set (VmRSS) 3 s after the fork, in MiB
 *   idle CPU      user + system CPU seconds over 10 s with nothing happening,
 *                 from /proc/PID/schedstat to the nanosecond (where the
 *                 kernel keeps it; else /proc/PID/stat, in 10 ms ticks)
 *   wake-ups      the context switches (voluntary and not) over the same
 *                 10 s, from /proc/PID/status: each time it slept and woke
 *   moving CPU    the same while the pointer sweeps the lower 70% of the
 *                 window (both programs' keypads), 250 motion events a second,
 *                 with the context switches over that time
 *   key press     a digit pressed through XTest (then released once the
 *                 change shows); the time runs from sending the press to the
 *                 first read-back of a strip across the display line (8 rows,
 *                 the window's width; polled every 1 ms) that differs from
 *                 the strip before the press. 20 presses 200 ms apart after
 *                 one uncounted press; a run's figure is its median press,
 *                 and every press of every run is summed up under the table.
 *   resize        ours only: the window resized from 500 x 800 to 3840 x 2160,
 *                 5 times a run; the time runs from sending the request to
 *                 the first read-back (polled every 0.5 ms) that shows the
 *                 frame whole at the new size: its top row in the background
 *                 and the last keypad cell's lower edge in its outline colour
 *   3840x2160     ours only: the window resized to 3840 x 2160, the theme
 *                 picker shown, then the theme switched back and forth
 *                 between two swatches. A swatch click redraws only the
 *                 swatches after it in its own frame; the next frame is the
 *                 first drawn wholly in the new theme, so every pixel of the
 *                 window changes in it. Once the click's frame shows, a Shift
 *                 press (which changes nothing) asks for that frame, and the
 *                 time runs from the press to the read-back in which both the
 *                 window's top row and its bottom row show the new theme:
 *                 input to a whole rendered and presented frame. A switch
 *                 whose whole frame came on its own before the press is
 *                 skipped and counted.
 *   after resize  the window resized to 4000 x 3000 and drawn, back to its
 *                 start size and drawn again, then VmRSS; the target is on
 *                 that figure over the one at 3 s
 *
 * Usage: bench_desktop [--runs N] [--seconds S] [--locale NAME] [--calculator PATH] [--xcalc PATH|none]
 *        bench_desktop --soak SECONDS [--seed N] [--calculator PATH]
 * --seconds is the length of the two CPU windows (the CPU figures are scaled
 * to 10 s); --locale sets LC_ALL for both programs (the first-frame target is
 * 0.8x xcalc's in a UTF-8 locale, 1.2x in the C locale, where xcalc reads no
 * Compose table); --soak runs only the random-event soak of ours (see soak.h).
 */
#include "figure_table.h"
#include "run_figures.h"
#include "soak.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int SCREEN_WIDTH = 4096;  // room for a 4000 x 3000 window and its border
constexpr int SCREEN_HEIGHT = 3072;

struct Options {
    int runs = 5;
    RunOptions run;
    std::string calculator = CALC_CALCULATOR_PATH;
    std::string xcalc = "/usr/bin/xcalc";
    double soakSeconds = 0;  // 0: the figures instead
    unsigned seed = 1;
};

bool ParseOptions(int argc, char **argv, Options *options)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--runs" && hasValue) {
            options->runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--seconds" && hasValue) {
            options->run.cpuSeconds = std::max(0.1, std::atof(argv[++i]));
        } else if (a == "--calculator" && hasValue) {
            options->calculator = argv[++i];
        } else if (a == "--xcalc" && hasValue) {
            options->xcalc = argv[++i];
        } else if (a == "--soak" && hasValue) {
            options->soakSeconds = std::max(1.0, std::atof(argv[++i]));
        } else if (a == "--locale" && hasValue) {
            options->run.locale = argv[++i];
        } else if (a == "--seed" && hasValue) {
            options->seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--runs N] [--seconds S] [--locale NAME] [--calculator PATH] [--xcalc PATH|none]\n"
                         "       %s --soak SECONDS [--seed N] [--calculator PATH]\n",
                         argv[0], argv[0]);
            return false;
        }
    }
    return true;
}

bool MeasureAll(const xh::XServer &server, const Options &options)
{
    Subject ours{SUBJECT_CALCULATOR, "ours", options.calculator};
    Subject xcalc{SUBJECT_XCALC, "xcalc", options.xcalc};
    bool withXcalc = options.xcalc != "none" && access(options.xcalc.c_str(), X_OK) == 0;
    if (!withXcalc) std::printf("no xcalc at %s: ours alone (Debian's x11-apps has it)\n", options.xcalc.c_str());
    std::printf("Desktop figures of %s%s%s in Xvfb %s, %d runs each after a warm-up, %.1f s CPU windows, LC_ALL %s\n",
                ours.path.c_str(), withXcalc ? " and " : "", withXcalc ? xcalc.path.c_str() : "",
                server.name.c_str(), options.runs, options.run.cpuSeconds,
                options.run.locale.empty() ? "as the bench's" : options.run.locale.c_str());
    if (!WarmUp(server, ours, options.run) || (withXcalc && !WarmUp(server, xcalc, options.run))) return false;

    FigureSeries oursSeries, xcalcSeries;
    oursSeries.name = ours.name;
    xcalcSeries.name = xcalc.name;
    for (int run = 1; run <= options.runs; ++run) {
        RunFigures figures;
        if (!MeasureRun(server, ours, options.run, &figures)) return false;
        AddRun(&oursSeries, figures);
        PrintRun(oursSeries, run, figures);
        if (!withXcalc) continue;
        if (!MeasureRun(server, xcalc, options.run, &figures)) return false;
        AddRun(&xcalcSeries, figures);
        PrintRun(xcalcSeries, run, figures);
    }
    PrintTable(oursSeries, withXcalc ? &xcalcSeries : nullptr, options.run.cpuSeconds, options.run.locale == "C");
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) return 2;
    xh::XServerOptions screen;
    screen.width = SCREEN_WIDTH;
    screen.height = SCREEN_HEIGHT;
    xh::XServer server;
    if (!xh::StartXServer(&server, screen)) {
        Complain("Xvfb");
        return 1;
    }
    ParkPointer(server);
    double start = xh::Now();
    bool ok = options.soakSeconds > 0
                  ? RunSoak(server, Subject{SUBJECT_CALCULATOR, "ours", options.calculator}, options.soakSeconds,
                            options.seed)
                  : MeasureAll(server, options);
    xh::StopXServer(&server);
    std::printf("%s in %.0f s\n", ok ? "finished" : "FAILED", xh::Now() - start);
    return ok ? 0 : 1;
}
