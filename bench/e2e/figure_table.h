/*
 * The figures of all runs of one program, and the table that sets ours and
 * xcalc side by side: medians with min and max, the ratio ours/xcalc, and
 * each target. It prints; it asserts nothing.
 */
#ifndef CALC_BENCH_E2E_FIGURE_TABLE_H
#define CALC_BENCH_E2E_FIGURE_TABLE_H

#include "run_figures.h"

#include <string>
#include <vector>

// One value a run for each figure, in run order.
struct FigureSeries {
    std::string name;
    std::vector<double> windowMs;
    std::vector<double> firstFrameMs;
    std::vector<double> rssMib;
    std::vector<double> idleCpu;
    std::vector<double> idleWakeups;
    std::vector<double> movingCpu;
    std::vector<double> movingWakeups;
    std::vector<double> keyMs;         // each run's median press
    std::vector<double> everyKeyMs;    // every press of every run
    int keysMissed = 0;
    std::vector<double> rssAfterResizeMib;
    std::vector<double> resizeGrowth;  // after the round trip / at 3 s
    std::vector<double> resizeMs;      // each run's median resize; the calculator only
    std::vector<double> everyResizeMs;
    std::vector<double> repaintMs;     // each run's median switch; the calculator only
    std::vector<double> everyRepaintMs;
    int repaintsSkipped = 0;
};

void AddRun(FigureSeries *series, const RunFigures &run);
void PrintRun(const FigureSeries &series, int run, const RunFigures &figures);
// xcalc may be null (not installed): its column stays empty.
// cLocale: the programs ran in the C locale (the first-frame target differs).
void PrintTable(const FigureSeries &ours, const FigureSeries *xcalc, double cpuSeconds, bool cLocale);

double Median(std::vector<double> values);

#endif
