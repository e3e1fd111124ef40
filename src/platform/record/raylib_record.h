/*
 * Recording backend: the raylib API without a window, for unit tests.
 *
 * The same core as the real window runs beneath it (input queues, frame
 * pacing, the draw list and its change detection, the font); this backend
 * adds what only tests need. Every drawing call is recorded (kind, the ints,
 * text, size, colour and the scissor in force). A test queues the input of
 * the frame in progress (characters, key presses and repeats, the mouse),
 * which joins that frame in any order, sets the window size and the clock,
 * and runs the code under test; EndDrawing completes the frame: the frame's
 * input is consumed and the next frame begins. The clock stands still unless
 * a test lets it run, and then scheduled events arrive at their times while
 * the core waits, and are sorted into frames as a window's events are.
 */
#ifndef CALC_RAYLIB_RECORD_H
#define CALC_RAYLIB_RECORD_H

#include "draw_list.h"
#include "pixel_canvas.h"
#include "raylib.h"

#include <string>
#include <vector>

enum DrawKind {
    DRAW_CLEAR,
    DRAW_RECTANGLE,
    DRAW_RECTANGLE_LINES,
    DRAW_TEXT,
    DRAW_SCISSOR_BEGIN,
    DRAW_SCISSOR_END,
};

struct RecordedScissor {
    bool active;
    int x, y, width, height;
};

struct DrawCall {
    DrawKind kind;
    int x, y, width, height;  // rectangles and scissors; x, y for text
    std::string text;          // DRAW_TEXT
    int fontSize;              // DRAW_TEXT
    Color color;               // DRAW_CLEAR, DRAW_RECTANGLE, DRAW_RECTANGLE_LINES, DRAW_TEXT
    RecordedScissor scissor;   // the clip in force when the call was made
};

// Back to a closed window, empty queues, no draws, time 0, window size 500 x 800.
void RecordReset();

// Input of the frame in progress.
void RecordQueueChar(int codepoint);
void RecordQueueText(const char *text);
void RecordQueueKey(int key);
void RecordQueueKeyRepeat(int key);
void RecordReleaseKey(int key);
void RecordSetMouse(float x, float y);
void RecordSetMouseButton(int button, bool down);  // a change to down is a press in this frame
void RecordRequestClose();                         // the window's close button
void RecordSetWindowSize(int width, int height);
void RecordSetTime(double seconds);
void RecordSetWindowCanOpen(bool canOpen);        // false: InitWindow fails, as without a display
void RecordFailWindowOpen(const char *reason);    // InitWindow fails, and the window says why

// What the code under test did.
const std::vector<DrawCall> &RecordFrameDraws();  // draws since the last BeginDrawing
const std::vector<std::string> &RecordCallLog();   // every API call by name, in order
void RecordClearCallLog();
int RecordFrameCount();                            // number of EndDrawing calls
unsigned int RecordConfigFlags();
const std::string &RecordWindowTitle();
bool RecordWindowOpen();
int RecordMinWidth();
int RecordMinHeight();
int RecordTargetFps();

// What the core showed: the number of presents, the last one's region and
// whether it was whole, and the draw list now on the screen.
struct RecordedPresent {
    DrawRegion region;
    bool whole;
};
int RecordPresentCount();
RecordedPresent RecordLastPresent();
const DrawList &RecordPresentedDrawList();

// Pixels as the window would show them: when kept, every present goes
// through the window's own present path (frame_present.h) into a canvas of
// the frame's size, the changed box only. Off by default (tests of huge
// windows would need the memory).
void RecordKeepPixels(bool keep);
PixelCanvas RecordPixels();

// A running clock: while the core waits for the next frame, time moves on to
// the frame deadline or to the next scheduled event, which then arrives.
void RecordRunClock(bool running);
void RecordScheduleKey(double at, int key, bool repeat = false);
void RecordScheduleKeyRelease(double at, int key);
void RecordScheduleChar(double at, int codepoint);
void RecordScheduleMouseButton(double at, int button, bool down);
void RecordScheduleMouse(double at, float x, float y);
void RecordScheduleWindowSize(double at, int width, int height);
void RecordScheduleRepaint(double at);  // an expose
void RecordScheduleClose(double at);    // the close button
void RecordScheduleWindowProblem(double at, const char *text);  // a failure the window tells
void RecordScheduleWindowLost(double at);  // the display goes away (its server ended)
// The times at which frames began (BeginDrawing), since the last reset.
const std::vector<double> &RecordFrameStartTimes();
// The number of times the core waited on the running clock.
int RecordWaitCount();

// Copy and paste (record_selection.cpp): a paste's text arriving as the
// owner's answer (for the frame in progress, or the next one once this one
// has ended), and what the code asked of the selections and the pointer:
// every text copied, every selection asked for (PASTE_CLIPBOARD,
// PASTE_PRIMARY) and every change of the pointer's shape, in order.
void RecordPasteArrives(const std::string &text);
// From now on a paste request stays in flight, holding back the input after
// it, until RecordPasteArrives or RecordPasteRefused (the owner had no text).
void RecordAnswerPastesLater(bool later);
void RecordPasteRefused();
void RecordScheduleFocusLost(double at);          // another window takes the keyboard
const std::vector<std::string> &RecordCopiedTexts();
const std::vector<int> &RecordPasteRequests();
const std::vector<int> &RecordPointerShapes();
void RecordSelectionReset();  // RecordReset does it too

#endif
