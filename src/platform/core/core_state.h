/*
 * The core's state, shared by its three files (window and time, input,
 * frames) and by nothing else: backends go through core.h.
 */
#ifndef CALC_PLATFORM_CORE_STATE_H
#define CALC_PLATFORM_CORE_STATE_H

#include "backend.h"
#include "core.h"
#include "draw_list.h"
#include "raylib.h"

#include <cstddef>
#include <vector>

constexpr int CORE_QUEUE_CAPACITY = 512;  // characters, and key presses, in one frame
constexpr int CORE_KEY_COUNT = 512;
constexpr int CORE_MOUSE_BUTTON_COUNT = 8;
constexpr int CORE_HOLD_LAYOUT_CAPACITY = 32;  // areas of SetPointerHoldLayout kept

// The input events kept in order; their order is also the order in which the
// app handles them within a frame (the keys held, then all characters, then
// key presses, then repeats, then the mouse button). A key coming up counts
// first: the keys held are read as of the batch's end, so a release after
// anything else waits for the next frame.
enum CoreEventKind {
    CORE_EVENT_KEY_RELEASE,
    CORE_EVENT_CHAR,
    CORE_EVENT_KEY,
    CORE_EVENT_REPEAT,
    CORE_EVENT_BUTTON,
    CORE_EVENT_CLOSE,
};

struct CoreEvent {
    CoreEventKind kind;
    int code;  // codepoint, key or button
    bool down;
};

// What the running frame's batch holds, which decides what more may join it;
// all zero is the empty batch at the backlog's start.
struct CoreBatch {
    int order;             // 1 + the latest CoreEventKind taken; 0 before any
    int chars, keys;
    bool clicked;          // events of this button
    int button;
    bool buttonReleased;
    size_t nextChar, nextKey;  // where GetCharPressed and GetKeyPressed read on
};

// The input events in arrival order, grown as they come. The running frame
// reads the batch at the front, [head, batchEnd); the events after it wait
// for the frames that follow. The buttons held are as of the batch's end;
// the mouse position is the latest reported.
struct CoreInput {
    std::vector<CoreEvent> backlog;
    size_t head;
    size_t batchEnd;
    bool batchClosed;  // an event did not fit: everything after waits
    bool joinRunningFrame;
    CoreBatch batch;
    bool repeated[CORE_KEY_COUNT];  // in the batch
    bool keyDown[CORE_KEY_COUNT];   // as of the batch's end
    bool buttonPressed[CORE_MOUSE_BUTTON_COUNT];
    bool buttonDown[CORE_MOUSE_BUTTON_COUNT];
    // As of the backlog's end: what a lost focus must let go of.
    bool keyArrivedDown[CORE_KEY_COUNT];
    bool buttonArrivedDown[CORE_MOUSE_BUTTON_COUNT];
    bool heldForPaste;  // no event joins a batch until the paste asked for has had its frame
    Vector2 mouse;
    bool closeRequested;
    bool wake;        // the frame wait ends at once
    bool changed;     // motion or an expose: a long wait ends at the next deadline
    bool longWait;    // the wait runs past the next deadline
    bool holding;     // in a long wait, motion inside `hold` leaves `changed` as it is
    Rectangle hold;
};

constexpr int CORE_PROBLEM_SIZE = 256;

struct CoreState {
    unsigned int configFlags;
    int minWidth, minHeight;  // 0: none asked for
    double targetFrameTime;   // 0: no pacing
    double nextFrameTime;
    bool ready;
    bool repaintNeeded;
    int screenWidth, screenHeight;
    CoreInput input;
    char problem[CORE_PROBLEM_SIZE];
    bool problemToTell;
    bool windowLost;  // the display went away: the run cannot go on
    bool changeTimeGiven;  // SetNextChangeTime since the last wait
    double changeTime;
    bool holdGiven;        // SetPointerHoldArea since the last wait
    Rectangle holdArea;
    Rectangle holdLayout[CORE_HOLD_LAYOUT_CAPACITY];  // SetPointerHoldLayout's, as last changed
    int holdLayoutCount;
    unsigned holdLayoutGeneration;  // counts the changes
    DrawList frame;      // being drawn
    DrawList presented;  // on the screen
};

extern CoreState core;

// Outside CoreState, so that a reset keeps it: CoreSetTraceHook's hook.
extern void (*coreTraceHook)(const ApiCall &call);

// Without a hook a call costs its one test.
inline void Trace(ApiCallKind kind, int x = 0, int y = 0, int width = 0, int height = 0,
                  const char *text = nullptr, Color color = Color{0, 0, 0, 0})
{
    if (coreTraceHook != nullptr) coreTraceHook(ApiCall{kind, x, y, width, height, text, color});
}

// Whether a paste asked for still holds back the input that came after it:
// its owner has not answered, or its text has not yet had a frame
// (core_selection.cpp). PasteFrameEnds counts the frames a text waits.
bool PasteHoldsInput();
void PasteFrameEnds();

// Lets the waiting input go on once a paste no longer holds it back; true
// when the next frame then has input.
bool ReleaseInputHeldForPaste();

// Ends the running frame's input (its batch, presses and the close request
// are spent) and takes the next frame's batch from what is waiting. True when
// that batch already holds events, so the next frame starts at once.
bool EndFrameInput();

// The pointer hold (core_pointer_hold.cpp): a wait takes the area the app
// gave for it when the wait is a long one and the pointer is inside the area;
// every wait ends it.
void BeginPointerHold(bool longWait);
void EndPointerHold();
// Whether motion to this position leaves the wait as it is.
bool PointerHeldAt(Vector2 position);

#endif
