/*
 * The side-by-side table of the desktop figures.
 */
#include "figure_table.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Turns the runs' figures into printed text. AddRun appends each run to a FigureSeries, PrintRun
// writes that run's line, and PrintTable reduces the finished series to medians, ranges, ratios
// and verdicts. Presses, resizes and switches are condensed twice: first to one median a run, then
// to the median of those medians. The raw samples are kept beside them for the summary lines under
// the table. A figure with no values travels as a Spread that is not known, so its cell shows a
// dash instead of a zero.
struct Spread {
    bool known = false;
    double median = 0;
    double min = 0;
    double max = 0;
};

Spread SpreadOf(const std::vector<double> &values)
{
    Spread spread;
    // Must come before the min and max below, which dereference the returned iterator; on an empty
    // vector that would be the end iterator.
    if (values.empty()) return spread;
    spread.known = true;
    spread.median = Median(values);
    spread.min = *std::min_element(values.begin(), values.end());
    spread.max = *std::max_element(values.begin(), values.end());
    return spread;
}

// The value at a fraction of the sorted values, the nearest rank.
double Quantile(std::vector<double> values, double fraction)
{
    // Also keeps size() - 1 below from wrapping around, since the size is unsigned.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Adding 0.5 before the cast rounds to the nearest index: for 20 values and fraction 0.9, 17.1
    // + 0.5 is cut to index 17, the 18th smallest. The fraction must lie in 0 to 1 to stay inside
    // the vector. At 0.5 an even count gives the upper middle value, where Median averages the
    // two.
    size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

// An empty series stays empty, so a missing figure is still missing after scaling. With 5 s CPU
// windows the factor is 2, and 0.002 s idle becomes 0.004 s.
std::vector<double> Scaled(const std::vector<double> &values, double factor)
{
    std::vector<double> scaled;
    for (double v : values) scaled.push_back(v * factor);
    return scaled;
}

std::string Cell(const Spread &spread)
{
    if (!spread.known) return "-";
    char text[64];
    // Three significant digits: 4.567 prints as 4.57, and 1234 as 1.23e+03.
    std::snprintf(text, sizeof text, "%.3g [%.3g, %.3g]", spread.median, spread.min, spread.max);
    return text;
}

// One row: the two medians with their spread, the ratio, and the target with
// whether ours met it (verdict is given ours' and xcalc's medians).
struct Row {
    const char *figure;
    std::vector<double> ours;
    std::vector<double> xcalc;
    const char *target;
    std::function<bool(const Spread &, const Spread &)> met;  // null: no target
    bool againstXcalc = false;                                 // the target is xcalc's figure
};

void PrintRow(const Row &row)
{
    Spread ours = SpreadOf(row.ours), xcalc = SpreadOf(row.xcalc);
    char ratio[32] = "-";
    // The ratio divides the medians, not run by run; it stays a dash when either side has no
    // values or xcalc's median is zero.
    if (ours.known && xcalc.known && xcalc.median > 0) std::snprintf(ratio, sizeof ratio, "%.2f", ours.median / xcalc.median);
    const char *verdict = "";
    // Missing figures are sorted out before the target is tested, because an unknown Spread has
    // median 0, which would pass any "at most" limit.
    if (row.met && !ours.known) {
        verdict = "no figure";
    } else if (row.met && row.againstXcalc && !xcalc.known) {
        verdict = "no xcalc";
    } else if (row.met) {
        verdict = row.met(ours, xcalc) ? "met" : "MISSED";
    }
    // The strings from Cell are temporaries that live until the end of this statement, so their
    // c_str() pointers hold for the call.
    std::printf("  %-34s %-26s %-26s %-7s %-16s %s\n", row.figure, Cell(ours).c_str(), Cell(xcalc).c_str(), ratio,
                row.target, verdict);
}

}  // namespace

// Takes a copy to sort, so the caller's series keeps its run order. An even count averages the
// middle two: 1, 2, 4, 9 gives 3; no values give 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    if (n == 0) return 0;
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void AddRun(FigureSeries *series, const RunFigures &run)
{
    series->windowMs.push_back(run.windowMs);
    series->firstFrameMs.push_back(run.firstFrameMs);
    series->rssMib.push_back(run.rssMib);
    series->idleCpu.push_back(run.idleCpu);
    series->idleWakeups.push_back(run.idleWakeups);
    series->movingCpu.push_back(run.movingCpu);
    series->movingWakeups.push_back(run.movingWakeups);
    series->keyMs.push_back(Median(run.keys.ms));
    series->everyKeyMs.insert(series->everyKeyMs.end(), run.keys.ms.begin(), run.keys.ms.end());
    series->keysMissed += run.keys.missed;
    series->rssAfterResizeMib.push_back(run.rssAfterResizeMib);
    series->resizeGrowth.push_back(run.rssMib > 0 ? run.rssAfterResizeMib / run.rssMib : 0);
    // A run without resizes adds nothing, so a program that is never resized keeps an empty series
    // and a dash in the table.
    if (!run.resizeMs.empty()) series->resizeMs.push_back(Median(run.resizeMs));
    series->everyResizeMs.insert(series->everyResizeMs.end(), run.resizeMs.begin(), run.resizeMs.end());
    if (!run.repaint.ms.empty()) series->repaintMs.push_back(Median(run.repaint.ms));
    series->everyRepaintMs.insert(series->everyRepaintMs.end(), run.repaint.ms.begin(), run.repaint.ms.end());
    series->repaintsSkipped += run.repaint.skipped;
}

void PrintRun(const FigureSeries &series, int run, const RunFigures &f)
{
    std::printf("%-5s run %d: window %.1f ms, first frame %.1f ms, RSS %.1f MiB, idle %.4f s (%.0f wake-ups), "
                "moving %.3f s (%.0f wake-ups), key %.2f ms (%zu shown, %d missed), RSS after 4000x3000 %.1f MiB",
                series.name.c_str(), run, f.windowMs, f.firstFrameMs, f.rssMib, f.idleCpu, f.idleWakeups, f.movingCpu,
                f.movingWakeups, Median(f.keys.ms), f.keys.ms.size(), f.keys.missed, f.rssAfterResizeMib);
    if (!f.resizeMs.empty()) std::printf(", resize to 3840x2160 %.1f ms", Median(f.resizeMs));
    // Skipped switches alone are enough to print this part; the median then reads 0 with 0 timed.
    if (!f.repaint.ms.empty() || f.repaint.skipped > 0) {
        std::printf(", 3840x2160 frame %.2f ms (%zu timed, %d skipped)", Median(f.repaint.ms), f.repaint.ms.size(),
                    f.repaint.skipped);
    }
    std::printf("\n");
    // Shows each run as it ends, even when stdout is a pipe or a file and so fully buffered.
    std::fflush(stdout);
}

void PrintTable(const FigureSeries &ours, const FigureSeries *xcalc, double cpuSeconds, bool cLocale)
{
    static const FigureSeries none;
    // Without xcalc the rows read empty vectors, so none of them needs a null check.
    const FigureSeries &other = xcalc != nullptr ? *xcalc : none;
    // The CPU targets are per 10 s; shorter windows are scaled to them.
    double per10 = 10 / cpuSeconds;
    auto atMost = [](double limit) {
        // The limit is captured by value because the returned lambda outlives this call.
        return [limit](const Spread &o, const Spread &) { return o.median <= limit; };
    };
    auto timesXcalc = [](double factor) {
        // With factor 0.8 and an xcalc median of 50 ms, ours is met up to 40 ms.
        return [factor](const Spread &o, const Spread &x) { return o.median <= factor * x.median; };
    };
    // The braces fill Row in field order. A row whose test reads xcalc's median must end in true,
    // or a missing xcalc would be judged as a median of 0 instead of "no xcalc".
    const Row rows[] = {
        {"exec to window viewable (ms)", ours.windowMs, other.windowMs, "", nullptr},
        {"exec to first frame (ms)", ours.firstFrameMs, other.firstFrameMs, cLocale ? "<= 1.2x xcalc" : "<= 0.8x xcalc",
         timesXcalc(cLocale ? 1.2 : 0.8), true},
        {"resident memory at 3 s (MiB)", ours.rssMib, other.rssMib, "<= 1.3x xcalc", timesXcalc(1.3), true},
        {"CPU over 10 s idle (s)", Scaled(ours.idleCpu, per10), Scaled(other.idleCpu, per10), "<= 0.005 s",
         atMost(0.005)},
        {"wake-ups over 10 s idle", Scaled(ours.idleWakeups, per10), Scaled(other.idleWakeups, per10), "<= 25",
         atMost(25)},
        {"CPU over 10 s pointer moving (s)", Scaled(ours.movingCpu, per10), Scaled(other.movingCpu, per10),
         "<= 1.2x xcalc", timesXcalc(1.2), true},
        {"wake-ups over 10 s pointer moving", Scaled(ours.movingWakeups, per10), Scaled(other.movingWakeups, per10),
         "", nullptr},
        {"key press to changed pixels (ms)", ours.keyMs, other.keyMs, "<= 1.1x xcalc", timesXcalc(1.1), true},
        {"resize 500x800 to 3840x2160 (ms)", ours.resizeMs, other.resizeMs, "<= 35 ms", atMost(35)},
        {"whole frame at 3840x2160 (ms)", ours.repaintMs, other.repaintMs, "<= 10 ms", atMost(10)},
        {"RSS after 4000x3000 and back (MiB)", ours.rssAfterResizeMib, other.rssAfterResizeMib, "", nullptr},
        {"  the same / RSS at 3 s", ours.resizeGrowth, other.resizeGrowth, "<= 1.2x", atMost(1.2)},
    };
    std::printf("\nmedians of the runs [min, max]:\n");
    // The column widths repeat those in PrintRow and must change together with them.
    std::printf("  %-34s %-26s %-26s %-7s %-16s %s\n", "figure", ours.name.c_str(),
                xcalc != nullptr ? xcalc->name.c_str() : "xcalc", "ratio", "target (ours)", "");
    for (const Row &row : rows) PrintRow(row);

    auto presses = [](const FigureSeries &s) {
        if (s.everyKeyMs.empty()) return;
        std::printf("  %-5s every key press: min %.2f, median %.2f, 90%% %.2f, max %.2f ms over %zu presses, %d missed\n",
                    s.name.c_str(), Quantile(s.everyKeyMs, 0), Quantile(s.everyKeyMs, 0.5),
                    Quantile(s.everyKeyMs, 0.9), Quantile(s.everyKeyMs, 1), s.everyKeyMs.size(), s.keysMissed);
    };
    std::printf("\n");
    presses(ours);
    presses(other);
    if (!ours.everyResizeMs.empty()) {
        std::printf("  ours  every resize to 3840x2160: min %.2f, median %.2f, max %.2f ms over %zu resizes\n",
                    Quantile(ours.everyResizeMs, 0), Quantile(ours.everyResizeMs, 0.5),
                    Quantile(ours.everyResizeMs, 1), ours.everyResizeMs.size());
    }
    if (!ours.everyRepaintMs.empty() || ours.repaintsSkipped > 0) {
        std::printf("  ours  every 3840x2160 frame: min %.2f, median %.2f, max %.2f ms over %zu switches, %d skipped\n",
                    Quantile(ours.everyRepaintMs, 0), Quantile(ours.everyRepaintMs, 0.5),
                    Quantile(ours.everyRepaintMs, 1), ours.everyRepaintMs.size(), ours.repaintsSkipped);
    }
}
