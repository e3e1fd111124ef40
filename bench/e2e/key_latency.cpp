/*
 * Key press to changed pixels.
 */
#include "key_latency.h"

#include <X11/keysym.h>

namespace {

constexpr double PRESS_INTERVAL_S = 0.2;
// 200 ms is twelve frames at 60 Hz: presses exactly that far apart would all
// land at one phase of a frame clock, and the figure would be that phase's.
// Each press is moved on by a different fraction of a frame instead, spread
// evenly over PHASE_STEPS, so the phases a 60 Hz program sees are even too.
constexpr double FRAME_S = 1.0 / 60;
constexpr int PHASE_STEPS = 20;
constexpr double CHANGE_TIMEOUT_S = 0.15;  // under the interval, so a late change never counts twice

// One press: the time from sending the press to the first read-back that
// differs from the strip before it; false when none differed in time.
bool TimePress(_XDisplay *display, xh::XWindow window, Strip strip, unsigned keyCode, double poll, double *ms)
{
    std::vector<uint32_t> before, now;
    if (!ReadStrip(display, window, strip, &before)) return false;
    double pressed = xh::Now();
    SendKeyEvent(display, keyCode, true);
    bool changed = false;
    for (int step = 1; !changed && poll * step < CHANGE_TIMEOUT_S; ++step) {
        SleepUntil(pressed + poll * step);
        changed = ReadStrip(display, window, strip, &now) && now != before;
    }
    *ms = (xh::Now() - pressed) * 1000;
    SendKeyEvent(display, keyCode, false);
    return changed;
}

}  // namespace

bool MeasureKeyLatency(_XDisplay *display, const Subject &subject, xh::XWindow window, int presses,
                       KeyLatency *latency, double pollSeconds)
{
    *latency = KeyLatency{};
    xh::WindowGeometry geometry;
    if (!xh::GetWindowGeometry(display, window, &geometry) || !xh::FocusWindow(display, window)) {
        return Complain(subject.name + ": focus for the key presses");
    }
    Strip strip = KeyStrip(subject, geometry);
    const std::vector<xh::KeySymbol> &cycle = KeyCycle();
    double start = xh::Now();
    double ms = 0;
    TimePress(display, window, strip, KeyCodeOf(display, XK_0), pollSeconds, &ms);
    for (int i = 0; i < presses; ++i) {
        double phase = FRAME_S * ((i * 7) % PHASE_STEPS) / PHASE_STEPS;
        SleepUntil(start + PRESS_INTERVAL_S * (i + 1) + phase);
        if (TimePress(display, window, strip, KeyCodeOf(display, cycle[i % cycle.size()]), pollSeconds, &ms)) {
            latency->ms.push_back(ms);
        } else {
            ++latency->missed;
        }
    }
    return !latency->ms.empty() || Complain(subject.name + ": no key press changed the display strip", false);
}
