/*
 * The core's frames: drawing into the draw list, showing a frame only where it
 * differs from the one on the screen, and pacing.
 *
 * EndDrawing shows the frame, spends its input and waits for the next one:
 * until the frame deadline set by SetTargetFPS, or until a key, character,
 * mouse button, resize or close arrives, whichever comes first. A frame that
 * input started begins the schedule anew, so the deadlines that follow count
 * from it. When the app has said that nothing changes before a later time
 * (SetNextChangeTime), the wait sleeps on to the deadline at or after it.
 */
#include "core.h"
#include "core_state.h"

#include <utility>

namespace {

DrawRegion WholeView(const DrawList &list)
{
    return DrawRegion{0, 0, list.viewWidth, list.viewHeight};
}

// Shows the frame when it differs from what is on the screen: the box around
// the changed draws, or everything after a resize, an expose or at the start.
void PresentIfChanged()
{
    DrawList &frame = core.frame;
    if (frame.viewWidth <= 0 || frame.viewHeight <= 0) return;
    const bool whole = core.repaintNeeded || frame.viewWidth != core.presented.viewWidth ||
                       frame.viewHeight != core.presented.viewHeight;
    if (!whole && DrawListsEqual(frame, core.presented)) return;
    const DrawRegion region = whole ? WholeView(frame) : DrawListsDifference(frame, core.presented);
    // Draws that changed only where nothing shows leave the screen as it is.
    if (region.width > 0 && region.height > 0) PlatformPresent(frame, region, whole);
    core.repaintNeeded = false;
    std::swap(core.frame, core.presented);
}

// A hinted wait goes no further than this past the frame deadline.
constexpr double LONGEST_WAIT = 1.0;

// The first deadline of the frame schedule at or after `time`, counted on
// from `deadline` just as the frames in between would have counted it.
double DeadlineAtOrAfter(double deadline, double time)
{
    const double last = deadline + LONGEST_WAIT;
    if (core.targetFrameTime <= 0.0) return time < last ? time : last;
    while (deadline < time && deadline < last) deadline += core.targetFrameTime;
    return deadline;
}

// Waits out the frame, taking events as they come, at least once; input
// carried over from the frame just ended starts the next one at once. A
// change time hinted past the deadline makes the wait longer, up to the
// deadline at or after it; motion or an expose then ends it at the deadline
// after them, so a hinted frame still comes on the schedule.
void WaitForNextFrame(bool carried)
{
    double now = PlatformTime();
    core.nextFrameTime += core.targetFrameTime;
    // A late frame starts the schedule afresh instead of rushing to catch up.
    if (core.nextFrameTime < now) core.nextFrameTime = now;
    CoreInput &input = core.input;
    const bool hinted = core.changeTimeGiven && !carried && core.changeTime > core.nextFrameTime;
    core.changeTimeGiven = false;
    double until = hinted ? DeadlineAtOrAfter(core.nextFrameTime, core.changeTime) : core.nextFrameTime;
    input.wake = carried;
    input.changed = false;
    input.longWait = hinted;
    BeginPointerHold(hinted);
    bool waits = PlatformWaitEvents(input.wake ? 0.0 : until - now);
    ReleaseInputHeldForPaste();
    while (waits && !input.wake && (now = PlatformTime()) < until) {
        if (input.longWait && input.changed) {
            input.longWait = false;
            until = DeadlineAtOrAfter(core.nextFrameTime, now);
            continue;
        }
        waits = PlatformWaitEvents(until - now);
        // A paste refused or given up lets the input behind it go on at once.
        ReleaseInputHeldForPaste();
    }
    input.longWait = false;
    EndPointerHold();
    if (input.wake) {
        core.nextFrameTime = PlatformTime();
    } else if (hinted && PlatformTime() >= until) {
        core.nextFrameTime = until;
    }
    PlatformFrameStarts();
}

}  // namespace

void SetNextChangeTime(double time)
{
    core.changeTime = time;
    core.changeTimeGiven = true;
}

void BeginDrawing(void)
{
    Trace(API_BEGIN_DRAWING);
    DrawListReset(&core.frame, core.screenWidth, core.screenHeight);
}

void EndDrawing(void)
{
    Trace(API_END_DRAWING);
    PresentIfChanged();
    WaitForNextFrame(EndFrameInput());
}

void ClearBackground(Color color)
{
    Trace(API_CLEAR_BACKGROUND, 0, 0, core.screenWidth, core.screenHeight, nullptr, color);
    DrawListClear(&core.frame, color);
}

void BeginScissorMode(int x, int y, int width, int height)
{
    Trace(API_BEGIN_SCISSOR_MODE, x, y, width, height);
    DrawListSetClip(&core.frame, DrawClip{true, x, y, width, height});
}

void EndScissorMode(void)
{
    Trace(API_END_SCISSOR_MODE);
    DrawListSetClip(&core.frame, DrawClip{false, 0, 0, 0, 0});
}

void DrawRectangle(int posX, int posY, int width, int height, Color color)
{
    Trace(API_DRAW_RECTANGLE, posX, posY, width, height, nullptr, color);
    DrawListAddRectangle(&core.frame, CoreGlyphAtlas().solid, posX, posY, width, height, color);
}

void DrawRectangleLines(int posX, int posY, int width, int height, Color color)
{
    Trace(API_DRAW_RECTANGLE_LINES, posX, posY, width, height, nullptr, color);
    DrawListAddRectangleLines(&core.frame, CoreGlyphAtlas().solid, posX, posY, width, height, color);
}

void DrawText(const char *text, int posX, int posY, int fontSize, Color color)
{
    Trace(API_DRAW_TEXT, posX, posY, fontSize, 0, text, color);
    DrawListAddText(&core.frame, CoreGlyphAtlas(), text, posX, posY, fontSize, color);
}
