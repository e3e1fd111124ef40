/*
 * One measured run of one program: start, first frame, memory, CPU idle and
 * under a moving pointer, key presses, the 4000 x 3000 round trip, and for
 * the calculator the whole-window frames at 3840 x 2160.
 */
#ifndef CALC_BENCH_E2E_RUN_FIGURES_H
#define CALC_BENCH_E2E_RUN_FIGURES_H

#include "key_latency.h"
#include "large_window.h"
#include "subject.h"

#include <string>
#include <vector>

struct RunOptions {
    double cpuSeconds = 10;  // length of the idle and the moving windows
    int keyPresses = 20;
    int themeSwitches = 6;
    int resizes = 5;
    std::string locale;      // LC_ALL for both programs; empty: the bench's own environment
};

struct RunFigures {
    double windowMs = 0;  // exec to the window's being viewable, for the breakdown
    double firstFrameMs = 0;
    double rssMib = 0;
    double idleCpu = 0;
    double idleWakeups = 0;  // context switches while idle: each a wake-up of the process
    double movingCpu = 0;
    double movingWakeups = 0;  // context switches while the pointer sweeps
    KeyLatency keys;
    double rssAfterResizeMib = 0;
    RepaintTimes repaint;  // the calculator only
    std::vector<double> resizeMs;  // the calculator only
};

// Parks the pointer off every window the figures use.
void ParkPointer(const xh::XServer &server);

bool MeasureRun(const xh::XServer &server, const Subject &subject, const RunOptions &options, RunFigures *figures);
// A run that only starts and closes the program, to warm the caches (the
// binary, Mesa's shader cache, fonts).
bool WarmUp(const xh::XServer &server, const Subject &subject, const RunOptions &options);

#endif
