/*
 * The core's side for backends: the events a backend feeds in, and what it
 * may read back.
 *
 * Events are taken as they come; the core keeps the input ones in order and
 * sorts them into the frames' input. A key press, a key repeat, a character,
 * a mouse button, a resize or the close button asks the core to wake: the
 * frame wait ends and the next frame starts at once, so input shows without
 * waiting for the frame deadline. Pointer motion and exposes wait for the
 * deadline; during a wait the app made longer (SetNextChangeTime) they end
 * it at the next deadline, for which the backend's wait returns early, all
 * but motion that stays inside the area the app gave (SetPointerHoldArea).
 */
#ifndef CALC_PLATFORM_CORE_H
#define CALC_PLATFORM_CORE_H

#include "glyph_atlas.h"
#include "raylib.h"

// Every raylib function the core implements, for the recording backend's log.
enum ApiCallKind {
    API_SET_CONFIG_FLAGS,
    API_INIT_WINDOW,
    API_IS_WINDOW_READY,
    API_WINDOW_SHOULD_CLOSE,
    API_CLOSE_WINDOW,
    API_SET_WINDOW_MIN_SIZE,
    API_GET_SCREEN_WIDTH,
    API_GET_SCREEN_HEIGHT,
    API_SET_TARGET_FPS,
    API_GET_TIME,
    API_BEGIN_DRAWING,
    API_END_DRAWING,
    API_CLEAR_BACKGROUND,
    API_BEGIN_SCISSOR_MODE,
    API_END_SCISSOR_MODE,
    API_GET_CHAR_PRESSED,
    API_GET_KEY_PRESSED,
    API_IS_KEY_PRESSED_REPEAT,
    API_IS_MOUSE_BUTTON_PRESSED,
    API_IS_MOUSE_BUTTON_DOWN,
    API_GET_MOUSE_POSITION,
    API_DRAW_RECTANGLE,
    API_DRAW_RECTANGLE_LINES,
    API_DRAW_TEXT,
    API_CALL_COUNT
};

// One call with its arguments: x, y, width, height (or flags, fps, key,
// button in x), the text and the colour where the call has them.
struct ApiCall {
    ApiCallKind kind;
    int x, y, width, height;
    const char *text;
    Color color;
};

enum CoreKeyAction {
    CORE_KEY_PRESS,
    CORE_KEY_REPEAT,
    CORE_KEY_RELEASE,
};

void CoreKeyEvent(int key, CoreKeyAction action);
void CoreCharEvent(unsigned int codepoint);
void CoreMouseButtonEvent(int button, bool down);
void CoreMouseMoveEvent(float x, float y);
void CoreWindowSizeEvent(int width, int height);
void CoreCloseEvent();
// The window lost the keyboard: every key and button still down goes up,
// in order after the events before.
void CoreFocusLost();
// What is on the screen was lost (an expose): the next frame is shown whole.
void CoreRepaintEvent();

// While set, input events join the running frame whatever it holds already,
// as a test's input of the frame in progress (the recording backend's queue
// functions); a backend's events keep their order across frames instead.
void CoreJoinRunningFrame(bool join);

// A failure the user must be told of; the core keeps a copy (its first 255
// bytes) until the shell takes it with TakeWindowProblem.
void CoreWindowProblem(const char *text);

// The display went away (the X server ended, or it closed our connection):
// the frame loop ends at the next frame, and the run has failed.
void CoreWindowLostEvent();

// Ends the frame wait without an input event: the next frame starts at once.
void CoreWakeFrame();

// True while the events waiting for the frames to come are enough: a
// backend reads no more from its display until the frames took some, so a
// flood (keys that piled up while the program was stopped) is read in
// bounded batches. Never while input waits for a paste's answer.
bool CoreBacklogFull();

// True once an event has asked to wake since the frame wait began, or has
// ended a long wait early: PlatformWaitEvents returns.
bool CoreWakeRequested();

// During a wait the app made longer, the area (strictly inside) in which
// pointer motion does not end it; false when no motion is held. A backend
// that learns of motion on its own need not listen for it while the pointer
// stays inside.
bool CorePointerHoldArea(Rectangle *area);
// The pointer has left the hold area, wherever it went (a backend may learn
// where only later): the wait ends as motion out of it would end it.
void CorePointerLeftHold();

// The areas the app said its hold areas are mostly taken from, and a count
// that changes whenever they do (0 before any were given).
unsigned CorePointerHoldLayout(const Rectangle **areas, int *count);

// Every API call as it is made goes to the hook, when one is installed (the
// recording backend keeps them); nullptr removes it.
void CoreSetTraceHook(void (*hook)(const ApiCall &call));

// Back to the state before any window: the recording backend starts each test here.
void CoreReset();

// The glyph atlas that text draws sample.
const GlyphAtlas &CoreGlyphAtlas();

// The draw list of the frame on the screen: the last one presented.
const DrawList &CorePresentedDrawList();

#endif
