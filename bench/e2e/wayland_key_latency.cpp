/*
 * Key press to changed pixels on Wayland.
 */
#include "wayland_key_latency.h"

#include <linux/input-event-codes.h>

#include <cstdio>

namespace {

// The pattern of the X11 figure: presses 200 ms apart, each moved on by its
// own fraction of a 60 Hz frame, and a change looked for for 150 ms.
constexpr double PRESS_INTERVAL_S = 0.2;
constexpr double FRAME_S = 1.0 / 60;
constexpr int PHASE_STEPS = 20;
constexpr double CHANGE_TIMEOUT_S = 0.15;
// The copy of the strip before a press makes the output draw a frame; the
// press comes a few frames later, when the output is idle again, as it is
// under a user's typing (a press right after an output frame would wait for
// the output's next one and count the bench's own frame).
constexpr double BEFORE_LEAD_S = 0.05;
constexpr int REARM_LIMIT = 8;

const uint32_t KEY_CYCLE[] = {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_BACKSPACE};

// A blink changes only the caret, a tenth of a character wide; a typed
// character (or one taken away) moves the caret by a whole character, over
// half the font size with the default font: the change must reach across
// more than a quarter of the font size.
int CharacterReach(int windowHeight)
{
    const int panelHeight = static_cast<int>(0.3f * static_cast<float>(windowHeight));
    return panelHeight / 25 * 10 / 4;
}

// A damaged copy armed and not yet spent on a change from before the press:
// one that came already (the frames after the last press) is asked again.
bool ArmQuiet(wh::ScreenCopy *copy, wh::OutputBox box)
{
    wh::CopiedPixels ignored;
    double at = 0;
    for (int round = 0; round < REARM_LIMIT; ++round) {
        if (!wh::ArmDamagedCopy(copy, box)) return false;
        if (!wh::TakeDamagedCopy(copy, xh::Now(), &ignored, &at)) return true;
    }
    return wh::FailWith("the output keeps changing before the press");
}

// One press at `pressAt`: the time from sending it to the ready event of the
// first copy that shows the typed character; false when none did in time.
bool TimePress(wh::WaylandServer *server, wh::ScreenCopy *copy, wh::OutputBox box, int reach, uint32_t key,
               double pressAt, double *ms)
{
    wh::CopiedPixels before, after;
    SleepUntil(pressAt - BEFORE_LEAD_S);
    if (!wh::CopyBox(copy, box, &before) || !ArmQuiet(copy, box)) return false;
    SleepUntil(pressAt);
    const double pressed = xh::Now();
    if (!wh::PressKey(server, key)) return false;
    const double deadline = pressed + CHANGE_TIMEOUT_S;
    bool changed = false;
    double readyAt = 0;
    while (!changed && wh::TakeDamagedCopy(copy, deadline, &after, &readyAt)) {
        changed = wh::ChangedReach(before, after) > reach;
        if (!changed && !wh::ArmDamagedCopy(copy, box)) break;
    }
    *ms = (readyAt - pressed) * 1000;
    return wh::ReleaseKey(server, key) && changed;
}

}  // namespace

bool MeasureWaylandKeyLatency(wh::WaylandServer *server, wh::ScreenCopy *copy, const wh::WindowInfo &window,
                              int presses, KeyLatency *latency)
{
    *latency = KeyLatency{};
    xh::WindowGeometry geometry;
    geometry.width = window.width;
    geometry.height = window.height;
    const Strip strip = KeyStrip(Subject{}, geometry);
    const wh::OutputBox box{window.x + strip.x, window.y + strip.y, strip.width, strip.height};
    const int reach = CharacterReach(window.height);
    const double start = xh::Now() + BEFORE_LEAD_S;
    double ms = 0;
    TimePress(server, copy, box, reach, KEY_0, start, &ms);
    for (int i = 0; i < presses; ++i) {
        const double phase = FRAME_S * ((i * 7) % PHASE_STEPS) / PHASE_STEPS;
        const uint32_t key = KEY_CYCLE[static_cast<size_t>(i) % (sizeof KEY_CYCLE / sizeof KEY_CYCLE[0])];
        if (TimePress(server, copy, box, reach, key, start + PRESS_INTERVAL_S * (i + 1) + phase, &ms)) {
            latency->ms.push_back(ms);
        } else {
            ++latency->missed;
        }
    }
    if (latency->ms.empty()) std::fprintf(stderr, "bench_wayland: no key press changed the strip: %s\n", wh::LastError().c_str());
    return !latency->ms.empty();
}
