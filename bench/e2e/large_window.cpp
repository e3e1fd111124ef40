/*
 * Large windows: memory after a round trip to 4000 x 3000, and whole-window
 * frames at 3840 x 2160.
 */
#include "large_window.h"

#include <X11/keysym.h>

#include <algorithm>

// After the harness: Xlib's macros would clash with other headers.
#include <X11/Xlib.h>

namespace {

constexpr double RESIZE_TIMEOUT_S = 10;
constexpr double FRAME_TIMEOUT_S = 2;
constexpr double POLL_S = 0.001;
constexpr double RESIZE_POLL_S = 0.0005;
constexpr int RESIZE_GAP_MS = 300;
constexpr int PROBE_SPAN = 64;
constexpr int SWITCH_GAP_MS = 100;

// Two palette entries and the outline colour each derives (the background
// less 40 in every channel, clamped): the theme switches go back and forth
// between them, and both swatches lie after the bottom row's first swatch
// and before the last.
struct Theme {
    int swatch = 0;
    xh::Rgb background;
    xh::Rgb border;
};
constexpr Theme NEAR_BLACK{28, {15, 15, 20}, {0, 0, 0}};
constexpr Theme START_THEME{27, START_BACKGROUND, START_BORDER};
constexpr xh::Rgb FIRST_SWATCH{255, 255, 255};

struct Probes {
    Strip swatchOutline;  // the last swatch's top edge: redrawn in the click's frame
    Strip background;     // the window's top-left row: only in the frame after it
    Strip bottomOutline;  // the first bottom-row swatch's lower edge: likewise
};

Probes ProbesAt(int width, int height)
{
    Strip last = GridCell(width, height, 29);
    Strip firstOfRow = GridCell(width, height, 25);
    int span = std::min(PROBE_SPAN, width / 5 - 2);
    return Probes{Strip{last.x + 1, last.y, span, 1}, Strip{0, 0, span, 1},
                  Strip{firstOfRow.x + 1, firstOfRow.y + firstOfRow.height - 1, span, 1}};
}

// Polls every POLL_S from `since` until the predicate holds.
template <typename Predicate>
bool PollFrom(double since, Predicate holds)
{
    for (int poll = 1; POLL_S * poll < FRAME_TIMEOUT_S; ++poll) {
        if (holds()) return true;
        SleepUntil(since + POLL_S * poll);
    }
    return false;
}

// One theme switch. The click's own frame draws only the swatches after the
// clicked one anew (the new outline); the next frame is the first drawn
// wholly in the new theme, and every pixel of it changes. Once the click's
// frame shows, a Shift press (which changes nothing) asks for that next
// frame at once; the time runs from the press to the read-back in which
// both the top row and the bottom row show the new theme.
bool TimeSwitch(_XDisplay *display, xh::XWindow window, const Probes &probes, const Theme &from, const Theme &to,
                unsigned shiftCode, double *ms, bool *skipped)
{
    Strip cell = GridCell(UHD_WIDTH, UHD_HEIGHT, to.swatch);
    if (!xh::MoveMouse(display, window, cell.x + cell.width / 2, cell.y + cell.height / 2)) return false;
    xh::Sync(display);
    double clicked = xh::Now();
    SendButtonEvent(display, 1, true);
    bool ok = PollFrom(clicked, [&] { return StripIs(display, window, probes.swatchOutline, to.border); }) ||
              Complain("the click's frame never showed the new outline", false);
    *skipped = ok && !StripIs(display, window, probes.background, from.background);
    if (ok && !*skipped) {
        double pressed = xh::Now();
        SendKeyEvent(display, shiftCode, true);
        ok = PollFrom(pressed, [&] {
                 return StripIs(display, window, probes.background, to.background) &&
                        StripIs(display, window, probes.bottomOutline, to.border);
             }) ||
             Complain("the frame after the click never showed the new theme", false);
        *ms = (xh::Now() - pressed) * 1000;
        SendKeyEvent(display, shiftCode, false);
    }
    SendButtonEvent(display, 1, false);
    // The rest of the new theme (the released button's frame) settles before the next click.
    xh::SleepMs(SWITCH_GAP_MS);
    return ok;
}

}  // namespace

bool MeasureMemoryAfterResize(_XDisplay *display, const Subject &subject, pid_t pid, xh::XWindow window,
                              int backWidth, int backHeight, double *mib)
{
    bool ok = xh::ResizeWindow(display, window, BIG_WIDTH, BIG_HEIGHT, RESIZE_TIMEOUT_S) ||
              Complain(subject.name + ": resize to 4000 x 3000");
    ok = ok && (WaitForDrawnAt(display, subject, window, BIG_WIDTH, BIG_HEIGHT, RESIZE_TIMEOUT_S) ||
                Complain(subject.name + ": never drawn at 4000 x 3000", false));
    ok = ok && (xh::ResizeWindow(display, window, backWidth, backHeight, RESIZE_TIMEOUT_S) ||
                Complain(subject.name + ": resize back"));
    ok = ok && (WaitForDrawnAt(display, subject, window, backWidth, backHeight, RESIZE_TIMEOUT_S) ||
                Complain(subject.name + ": never drawn at its start size again", false));
    long kb = 0;
    ok = ok && (xh::ResidentKilobytes(pid, &kb) || Complain(subject.name + ": VmRSS"));
    *mib = static_cast<double>(kb) / 1024.0;
    return ok;
}

bool MeasureResizeToUhd(_XDisplay *display, xh::XWindow window, int fromWidth, int fromHeight, int resizes,
                        std::vector<double> *ms)
{
    ms->clear();
    Subject ours{SUBJECT_CALCULATOR, "ours", ""};
    bool ok = true;
    for (int i = 0; ok && i < resizes; ++i) {
        const double sent = xh::Now();
        XResizeWindow(display, window, UHD_WIDTH, UHD_HEIGHT);
        XFlush(display);
        ok = false;
        for (int poll = 1; RESIZE_POLL_S * poll < RESIZE_TIMEOUT_S; ++poll) {
            if (DrawnAt(display, ours, window, UHD_WIDTH, UHD_HEIGHT)) {
                ok = true;
                break;
            }
            SleepUntil(sent + RESIZE_POLL_S * poll);
        }
        if (!ok) return Complain("never drawn whole at 3840 x 2160 after a resize", false);
        ms->push_back((xh::Now() - sent) * 1000);
        ok = (xh::ResizeWindow(display, window, fromWidth, fromHeight, RESIZE_TIMEOUT_S) ||
              Complain("resize back from 3840 x 2160")) &&
             (WaitForDrawnAt(display, ours, window, fromWidth, fromHeight, RESIZE_TIMEOUT_S) ||
              Complain("never drawn at the start size again", false));
        xh::SleepMs(RESIZE_GAP_MS);
    }
    return ok;
}

bool MeasureFullRepaint(_XDisplay *display, xh::XWindow window, int switches, RepaintTimes *times)
{
    *times = RepaintTimes{};
    Subject ours{SUBJECT_CALCULATOR, "ours", ""};
    bool ok = xh::ResizeWindow(display, window, UHD_WIDTH, UHD_HEIGHT, RESIZE_TIMEOUT_S) ||
              Complain("resize to 3840 x 2160");
    ok = ok && (WaitForDrawnAt(display, ours, window, UHD_WIDTH, UHD_HEIGHT, RESIZE_TIMEOUT_S) ||
                Complain("never drawn at 3840 x 2160", false));
    ok = ok && (xh::FocusWindow(display, window) || Complain("focus"));
    ok = ok && (xh::TapKey(display, XK_Tab) || Complain("Tab"));
    Strip first = GridCell(UHD_WIDTH, UHD_HEIGHT, 0);
    Strip firstMiddle{first.x + first.width / 2, first.y + first.height / 2, PROBE_SPAN, 1};
    ok = ok && (PollFrom(xh::Now(), [&] { return StripIs(display, window, firstMiddle, FIRST_SWATCH); }) ||
                Complain("the theme picker never showed", false));
    Probes probes = ProbesAt(UHD_WIDTH, UHD_HEIGHT);
    unsigned shiftCode = KeyCodeOf(display, XK_Shift_L);
    for (int i = 0; ok && i < switches; ++i) {
        const Theme &from = i % 2 == 0 ? START_THEME : NEAR_BLACK;
        const Theme &to = i % 2 == 0 ? NEAR_BLACK : START_THEME;
        double ms = 0;
        bool skipped = false;
        ok = TimeSwitch(display, window, probes, from, to, shiftCode, &ms, &skipped);
        if (ok && skipped) ++times->skipped;
        if (ok && !skipped) times->ms.push_back(ms);
    }
    return ok;
}
