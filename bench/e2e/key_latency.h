/*
 * Key press to changed pixels: a digit pressed through XTest, and the strip
 * across the program's display polled every millisecond until it differs
 * from the read-back just before the press.
 */
#ifndef CALC_BENCH_E2E_KEY_LATENCY_H
#define CALC_BENCH_E2E_KEY_LATENCY_H

#include "subject.h"

#include <vector>

struct KeyLatency {
    std::vector<double> ms;  // one for each press whose change showed
    int missed = 0;          // presses with no change within the timeout
};

// The desktop figures read the strip back every millisecond.
constexpr double KEY_POLL_S = 0.001;

// Presses the keys of KeyCycle in turn, about 200 ms apart (each at its own
// phase of a 60 Hz frame), after one press that is not counted (it brings
// the blinking caret to its shown half, where the following presses keep it).
// A poll finer than KEY_POLL_S shows how much of the figure is the poll's.
bool MeasureKeyLatency(_XDisplay *display, const Subject &subject, xh::XWindow window, int presses,
                       KeyLatency *latency, double pollSeconds = KEY_POLL_S);

#endif
