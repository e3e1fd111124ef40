/*
 * The two programs the desktop figures measure, and what each looks like to
 * the bench: when its first frame shows, which strip a key press changes,
 * when it has drawn itself at a new size. Both title their window
 * "Calculator", and they run one at a time.
 */
#ifndef CALC_BENCH_E2E_SUBJECT_H
#define CALC_BENCH_E2E_SUBJECT_H

#include "bench_x11.h"

#include <string>
#include <vector>

enum SubjectKind {
    SUBJECT_CALCULATOR,
    SUBJECT_XCALC,
};

struct Subject {
    SubjectKind kind = SUBJECT_CALCULATOR;
    std::string name;  // "ours" or "xcalc", as the tables print it
    std::string path;
};

constexpr const char *WINDOW_TITLE = "Calculator";

// The calculator's start theme: its background, and the outline colour of
// its keypad and swatches.
constexpr xh::Rgb START_BACKGROUND{0, 16, 90};
constexpr xh::Rgb START_BORDER{0, 0, 50};

// One cell of the calculator's lower grid (6 rows of 5 in the lower 70%),
// with its pixel rounding: index = 5 x row + column.
Strip GridCell(int width, int height, int index);

// Whether the window shows the program's first frame (see the banner of
// desktop_figures.cpp for what that means for each).
bool ShowsFirstFrame(_XDisplay *display, const Subject &subject, xh::XWindow window,
                     const xh::WindowGeometry &geometry);

// The strip across the line a typed digit changes, at the window's size.
Strip KeyStrip(const Subject &subject, const xh::WindowGeometry &geometry);
// The keys typed for the key-press figure, in turn: digits, and now and then
// BackSpace, which deletes the last digit in ours and clears xcalc's display.
const std::vector<xh::KeySymbol> &KeyCycle();

// Whether the window shows itself drawn at width x height now.
bool DrawnAt(_XDisplay *display, const Subject &subject, xh::XWindow window, int width, int height);

// Waits until the window has drawn itself after a resize to width x height.
bool WaitForDrawnAt(_XDisplay *display, const Subject &subject, xh::XWindow window, int width, int height,
                    double timeoutSeconds);

#endif
