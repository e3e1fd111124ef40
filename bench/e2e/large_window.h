/*
 * Figures of large windows: resident memory after a round trip to
 * 4000 x 3000, the time from a resize to 3840 x 2160 to its first complete
 * frame, and the time of one whole-window frame at 3840 x 2160.
 */
#ifndef CALC_BENCH_E2E_LARGE_WINDOW_H
#define CALC_BENCH_E2E_LARGE_WINDOW_H

#include "subject.h"

#include <sys/types.h>

#include <vector>

constexpr int BIG_WIDTH = 4000;
constexpr int BIG_HEIGHT = 3000;
constexpr int UHD_WIDTH = 3840;
constexpr int UHD_HEIGHT = 2160;

// Resizes to BIG_WIDTH x BIG_HEIGHT, waits for it to be drawn, back to the
// given size, waits again, then reads VmRSS.
bool MeasureMemoryAfterResize(_XDisplay *display, const Subject &subject, pid_t pid, xh::XWindow window,
                              int backWidth, int backHeight, double *mib);

// The calculator only: `resizes` times, the window resized from the given
// size to UHD_WIDTH x UHD_HEIGHT; the time runs from sending the request to
// the first read-back that shows the whole frame at the new size (its top
// row and its last keypad cell's lower edge), polled every 0.5 ms; then back.
bool MeasureResizeToUhd(_XDisplay *display, xh::XWindow window, int fromWidth, int fromHeight, int resizes,
                        std::vector<double> *ms);

struct RepaintTimes {
    std::vector<double> ms;  // one for each theme switch
    int skipped = 0;         // switches whose second frame came before the key
};

// The calculator only: resizes to UHD_WIDTH x UHD_HEIGHT, shows the theme
// picker and times the whole-window frames of `switches` theme changes.
bool MeasureFullRepaint(_XDisplay *display, xh::XWindow window, int switches, RepaintTimes *times);

#endif
