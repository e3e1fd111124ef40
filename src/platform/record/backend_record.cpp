/*
 * Recording backend: a window that exists only for tests.
 *
 * It keeps the call log and the frame's draws, sets the clock and the window
 * size as a test says, and feeds scripted input to the core as events, just
 * as the X11 backend feeds real ones. Its pixels, when a test keeps them,
 * come through the window's own present path (frame_present.h).
 */
#include "raylib_record.h"

#include "backend.h"
#include "core.h"
#include "frame_present.h"

#include <algorithm>
#include <iterator>

namespace {

// One table row: the spelling used in the call log and whether the call is logged at all.
// RecordCall finds a row by using the kind as an index, so the kind stored here serves only to let
// NamesInOrder check the row's place.
struct ApiName {
    ApiCallKind kind;
    const char *name;
    bool logged;  // queries made per character or per cell stay out of the log
};

// In the order of ApiCallKind.
constexpr ApiName API_NAMES[] = {
    {API_SET_CONFIG_FLAGS, "SetConfigFlags", true},
    {API_INIT_WINDOW, "InitWindow", true},
    {API_IS_WINDOW_READY, "IsWindowReady", true},
    {API_WINDOW_SHOULD_CLOSE, "WindowShouldClose", true},
    {API_CLOSE_WINDOW, "CloseWindow", true},
    {API_SET_WINDOW_MIN_SIZE, "SetWindowMinSize", true},
    {API_GET_SCREEN_WIDTH, "GetScreenWidth", true},
    {API_GET_SCREEN_HEIGHT, "GetScreenHeight", true},
    {API_SET_TARGET_FPS, "SetTargetFPS", true},
    {API_GET_TIME, "GetTime", false},
    {API_BEGIN_DRAWING, "BeginDrawing", true},
    {API_END_DRAWING, "EndDrawing", true},
    {API_CLEAR_BACKGROUND, "ClearBackground", true},
    {API_BEGIN_SCISSOR_MODE, "BeginScissorMode", true},
    {API_END_SCISSOR_MODE, "EndScissorMode", true},
    {API_GET_CHAR_PRESSED, "GetCharPressed", false},
    {API_GET_KEY_PRESSED, "GetKeyPressed", false},
    {API_IS_KEY_PRESSED_REPEAT, "IsKeyPressedRepeat", false},
    {API_IS_MOUSE_BUTTON_PRESSED, "IsMouseButtonPressed", false},
    {API_IS_MOUSE_BUTTON_DOWN, "IsMouseButtonDown", false},
    {API_GET_MOUSE_POSITION, "GetMousePosition", true},
    {API_DRAW_RECTANGLE, "DrawRectangle", false},
    {API_DRAW_RECTANGLE_LINES, "DrawRectangleLines", false},
    {API_DRAW_TEXT, "DrawText", false},
};
// RecordCall indexes the table without a bounds check, so a call added to the enum without a row
// has to stop the build here.
static_assert(std::size(API_NAMES) == API_CALL_COUNT, "one name for each API call");

// Checks at compile time that row i holds kind i. Two swapped rows would still pass the size check
// but log one call under the other's name.
constexpr bool NamesInOrder()
{
    for (int i = 0; i < API_CALL_COUNT; ++i) {
        if (API_NAMES[i].kind != i) return false;
    }
    return true;
}
static_assert(NamesInOrder(), "API_NAMES follows ApiCallKind");

// Each value selects one case in Deliver, whose switch has no default: a kind added here without a
// case there would be taken off the schedule and have no effect.
enum ScheduledKind {
    SCHEDULED_KEY,
    SCHEDULED_REPEAT,
    SCHEDULED_RELEASE,
    SCHEDULED_CHAR,
    SCHEDULED_BUTTON,
    SCHEDULED_MOUSE,
    SCHEDULED_SIZE,
    SCHEDULED_REPAINT,
    SCHEDULED_CLOSE,
    SCHEDULED_PROBLEM,
    SCHEDULED_LOST,
    SCHEDULED_FOCUS_LOST,
};

// One scripted event, with the fields of all kinds side by side. The scheduling functions fill it
// by position, so the order of the fields matters. The time is absolute, in seconds on the
// recorded clock.
struct ScheduledEvent {
    double at;
    ScheduledKind kind;
    int code;  // key, codepoint or button; the width
    bool down;
    float x, y;
    int height;
    // Holds its own copy, so the caller's string may be gone by the time the event is due.
    std::string text;
};

// What a test sets or reads back, apart from what the core keeps itself. RecordReset assigns a
// fresh value, so the initial values below are also the state after a reset.
struct RecordState {
    int waitCount = 0;
    bool windowOpen = false;
    bool windowCanOpen = true;
    std::string openFailure;  // told to the core when the window cannot open
    unsigned int configFlags = 0;
    std::string title;
    int minWidth = 0;
    int minHeight = 0;
    int targetFps = 0;
    // Moves only through RecordSetTime, PlatformWaitEvents and a reset, never with real time,
    // which keeps runs repeatable.
    double time = 0.0;
    bool clockRunning = false;
    std::vector<ScheduledEvent> scheduled;  // in time order
    int frameCount = 0;
    std::vector<double> frameStarts;
    int presentCount = 0;
    RecordedPresent lastPresent = {};
    bool keepPixels = false;
    FramePresenter presenter = {};
    std::vector<uint32_t> pixels;
    int pixelsWidth = 0;
    int pixelsHeight = 0;
    RecordedScissor scissor = {false, 0, 0, 0, 0};
    std::vector<DrawCall> draws;
    std::vector<std::string> calls;
};

// The object is built on first use and keeps its address for the whole run. The presenter relies
// on that, as it holds a pointer to the state as its storage owner.
RecordState &State()
{
    static RecordState state;
    return state;
}

// Stamps the draw with the scissor in force at this moment, so it matters whether a caller changes
// the scissor before or after calling this.
DrawCall MakeCall(DrawKind kind, const ApiCall &call)
{
    DrawCall draw{};
    draw.kind = kind;
    draw.x = call.x;
    draw.y = call.y;
    draw.width = call.width;
    draw.height = call.height;
    draw.color = call.color;
    draw.scissor = State().scissor;
    return draw;
}

void RecordDraw(const ApiCall &call)
{
    RecordState &s = State();
    switch (call.kind) {
    case API_CLEAR_BACKGROUND: s.draws.push_back(MakeCall(DRAW_CLEAR, call)); break;
    case API_DRAW_RECTANGLE: s.draws.push_back(MakeCall(DRAW_RECTANGLE, call)); break;
    case API_DRAW_RECTANGLE_LINES: s.draws.push_back(MakeCall(DRAW_RECTANGLE_LINES, call)); break;
    case API_DRAW_TEXT: {
        DrawCall draw = MakeCall(DRAW_TEXT, call);
        // A text call brings its font size in the width field: size 20 arrives as width 20 and is
        // recorded as width 0 and fontSize 20.
        draw.width = 0;
        draw.fontSize = call.width;
        draw.text = call.text != nullptr ? call.text : "";
        s.draws.push_back(draw);
        break;
    }
    case API_BEGIN_SCISSOR_MODE:
        // Recorded before the scissor changes: the entry's own rectangle is the new clip, while
        // its scissor field still shows the one in force before.
        s.draws.push_back(MakeCall(DRAW_SCISSOR_BEGIN, call));
        s.scissor = {true, call.x, call.y, call.width, call.height};
        break;
    case API_END_SCISSOR_MODE:
        // Cleared first, so the end entry already shows no clip, like the draws that follow it.
        s.scissor = {false, 0, 0, 0, 0};
        s.draws.push_back(MakeCall(DRAW_SCISSOR_END, call));
        break;
    default: break;
    }
}

// What a call leaves in the test's view of the window besides the log.
void RecordEffect(const ApiCall &call)
{
    RecordState &s = State();
    switch (call.kind) {
    // Calls share a few general fields: the flags here and the target rate below both arrive in x.
    case API_SET_CONFIG_FLAGS: s.configFlags = static_cast<unsigned int>(call.x); break;
    case API_SET_WINDOW_MIN_SIZE:
        s.minWidth = call.width;
        s.minHeight = call.height;
        break;
    case API_SET_TARGET_FPS: s.targetFps = call.x; break;
    case API_BEGIN_DRAWING:
        // Cleared at the start of a frame rather than at its end, so a test can still read the
        // finished frame's draws after EndDrawing.
        s.draws.clear();
        s.frameStarts.push_back(s.time);
        break;
    case API_END_DRAWING: s.frameCount += 1; break;
    default: RecordDraw(call); break;
    }
}

// The canvas storage behind the present path: plain memory.
bool ResizeRecordPixels(void *owner, int width, int height)
{
    RecordState &s = *static_cast<RecordState *>(owner);
    const long count = static_cast<long>(width) * static_cast<long>(height);
    // A refused size leaves the old pixels and their dimensions as they were.
    if (width < 1 || height < 1) return false;
    // Sets every pixel to zero, old ones included, so nothing of the former picture survives a
    // resize.
    s.pixels.assign(static_cast<size_t>(count), 0);
    s.pixels.shrink_to_fit();
    s.pixelsWidth = width;
    s.pixelsHeight = height;
    return true;
}

// Gives a null canvas until a resize has succeeded. Rows are packed without gaps, so the width is
// passed again as the last field. The pointer holds only until the next resize or reset.
PixelCanvas RecordPixelCanvas(const void *owner)
{
    const RecordState &s = *static_cast<const RecordState *>(owner);
    if (s.pixels.empty()) return PixelCanvas{nullptr, 0, 0, 0};
    return PixelCanvas{const_cast<uint32_t *>(s.pixels.data()), s.pixelsWidth, s.pixelsHeight, s.pixelsWidth};
}

// Unpacks the fields as the scheduling functions packed them: a size event of 300 x 400 has 300 in
// code and 400 in height.
void Deliver(const ScheduledEvent &event)
{
    switch (event.kind) {
    case SCHEDULED_KEY: CoreKeyEvent(event.code, CORE_KEY_PRESS); break;
    case SCHEDULED_REPEAT: CoreKeyEvent(event.code, CORE_KEY_REPEAT); break;
    case SCHEDULED_RELEASE: CoreKeyEvent(event.code, CORE_KEY_RELEASE); break;
    case SCHEDULED_CHAR: CoreCharEvent(static_cast<unsigned int>(event.code)); break;
    case SCHEDULED_BUTTON: CoreMouseButtonEvent(event.code, event.down); break;
    case SCHEDULED_MOUSE: CoreMouseMoveEvent(event.x, event.y); break;
    case SCHEDULED_SIZE: CoreWindowSizeEvent(event.code, event.height); break;
    case SCHEDULED_REPAINT: CoreRepaintEvent(); break;
    case SCHEDULED_CLOSE: CoreCloseEvent(); break;
    case SCHEDULED_PROBLEM: CoreWindowProblem(event.text.c_str()); break;
    case SCHEDULED_LOST: CoreWindowLostEvent(); break;
    case SCHEDULED_FOCUS_LOST: CoreFocusLost(); break;
    }
}

// The trace hook RecordReset gives to the core. The logged flag filters the log alone; the effect
// is applied for every call, so a DrawText missing from the log still appears among the draws.
void RecordCall(const ApiCall &call)
{
    if (API_NAMES[call.kind].logged) State().calls.emplace_back(API_NAMES[call.kind].name);
    RecordEffect(call);
}

// Inserts before the first strictly later event, so events of equal time keep the order they were
// scheduled in: with 1, 2 and 3 waiting, another 2 goes just before the 3. PlatformWaitEvents
// looks only at the front and depends on this order.
void Schedule(const ScheduledEvent &event)
{
    std::vector<ScheduledEvent> &list = State().scheduled;
    auto at = std::upper_bound(list.begin(), list.end(), event.at,
                               [](double time, const ScheduledEvent &e) { return time < e.at; });
    list.insert(at, event);
}

}  // namespace

//----------------------------------------------------------------------------------
// The backend
//----------------------------------------------------------------------------------
bool PlatformOpenWindow(int, int, const char *title, unsigned int)
{
    // The size and flags are not used here: RecordReset sends the starting size, and the flags are
    // recorded from the SetConfigFlags call.
    if (!State().windowCanOpen) {
        if (!State().openFailure.empty()) CoreWindowProblem(State().openFailure.c_str());
        return false;
    }
    State().windowOpen = true;
    State().title = title;
    return true;
}

void PlatformCloseWindow()
{
    // Only the flag changes, so the title, draws and log stay readable after the window closes.
    State().windowOpen = false;
}

// Frames run with or without InitWindow, so tests can drive them directly.
bool PlatformHasWindow()
{
    return true;
}

// Nothing to do: RecordEffect notes the minimum size from the traced call.
void PlatformSetMinSize(int, int) {}

double PlatformTime()
{
    return State().time;
}

// A standing clock never reaches a deadline; a running one jumps to it, or to
// the next scheduled event on the way. Events due at the same time come
// together, as a real backend takes every event waiting.
bool PlatformWaitEvents(double seconds)
{
    RecordState &s = State();
    if (!s.clockRunning) return false;
    s.waitCount += 1;
    // A zero or negative wait still delivers the events already due, since the end is then the
    // current time.
    const double until = s.time + (seconds > 0.0 ? seconds : 0.0);
    while (!s.scheduled.empty() && s.scheduled.front().at <= until) {
        // A requested wake ends the wait before the clock would move on, but not before events of
        // the same moment are taken. Waiting 2 seconds from 1.0 with events at 1.5, 1.5 and 2.0, a
        // wake requested by the first still lets the second through; the call then returns at 1.5
        // and the last event stays scheduled.
        if (CoreWakeRequested() && s.scheduled.front().at > s.time) return true;
        // Copied because the erase destroys the front element, and removed before delivery so the
        // list is already in order when the core runs.
        const ScheduledEvent event = s.scheduled.front();
        s.scheduled.erase(s.scheduled.begin());
        // An event dated before the clock, as after RecordSetTime jumps ahead, is delivered late
        // without turning the clock back.
        if (event.at > s.time) s.time = event.at;
        Deliver(event);
    }
    if (!CoreWakeRequested()) s.time = until;
    return true;
}

// Nothing to do: frame starts are recorded from the traced BeginDrawing.
void PlatformFrameStarts() {}

// As the window does it, through the same present path.
void PlatformPresent(const DrawList &frame, DrawRegion region, bool whole)
{
    RecordState &s = State();
    // Counted and noted even when no pixels are kept, so a test can check which region is redrawn
    // without drawing it.
    s.presentCount += 1;
    s.lastPresent = RecordedPresent{region, whole};
    if (!s.keepPixels) return;
    // A null owner means the presenter has not been started; a reset brings that state back, and
    // the next kept present starts it again.
    if (s.presenter.storage.owner == nullptr) {
        StartFramePresenter(&s.presenter, CanvasStorage{&s, ResizeRecordPixels, RecordPixelCanvas});
    }
    DrawFrameForPresent(&s.presenter, frame, region, whole);
}

// No X root window and no screen: what the accessibility code asks is unknown here.
bool PlatformReadRootProperty(const char *, char *, int)
{
    return false;
}

bool PlatformWindowOnX()
{
    return false;
}

// The outputs are left unwritten, so a caller has to look at the result before reading them.
bool PlatformWindowPlacement(int *, int *, bool *)
{
    return false;
}

// The recorded canvas is the window.
void PlatformAssistiveUnits(int *scale, int *offsetX, int *offsetY)
{
    *scale = 120;
    *offsetX = *offsetY = 0;
}

//----------------------------------------------------------------------------------
// Test control
//----------------------------------------------------------------------------------
// The window a test starts with is 500 x 800, the calculator's start size.
void RecordReset()
{
    // The hook and the window size come after CoreReset, so that the reset cannot undo them.
    State() = RecordState{};
    CoreReset();
    CoreSetTraceHook(RecordCall);
    CoreWindowSizeEvent(500, 800);
    RecordSelectionReset();
}

// A test's input of the frame in progress joins it, as raylib's frame queues
// take it, in whatever order it is queued.
void RecordQueueChar(int codepoint)
{
    CoreJoinRunningFrame(true);
    // A negative code is dropped, because the cast would turn -1 into 4294967295.
    if (codepoint >= 0) CoreCharEvent(static_cast<unsigned int>(codepoint));
    CoreJoinRunningFrame(false);
}

void RecordQueueText(const char *text)
{
    // Each byte becomes one codepoint, with no UTF-8 decoding. The cast keeps bytes above 127
    // positive: where char is signed, 0xE9 would otherwise be -23 and be dropped, instead of 233.
    for (const char *p = text; *p != '\0'; ++p) RecordQueueChar(static_cast<unsigned char>(*p));
}

void RecordQueueKey(int key)
{
    CoreJoinRunningFrame(true);
    CoreKeyEvent(key, CORE_KEY_PRESS);
    CoreJoinRunningFrame(false);
}

void RecordQueueKeyRepeat(int key)
{
    CoreJoinRunningFrame(true);
    CoreKeyEvent(key, CORE_KEY_REPEAT);
    CoreJoinRunningFrame(false);
}

void RecordReleaseKey(int key)
{
    CoreJoinRunningFrame(true);
    CoreKeyEvent(key, CORE_KEY_RELEASE);
    CoreJoinRunningFrame(false);
}

void RecordSetMouse(float x, float y)
{
    CoreMouseMoveEvent(x, y);
}

// Only a change is an event: setting a held button down again presses nothing.
void RecordSetMouseButton(int button, bool down)
{
    if (IsMouseButtonDown(button) == down) return;
    CoreJoinRunningFrame(true);
    CoreMouseButtonEvent(button, down);
    CoreJoinRunningFrame(false);
}

void RecordRequestClose()
{
    CoreJoinRunningFrame(true);
    CoreCloseEvent();
    CoreJoinRunningFrame(false);
}

void RecordSetWindowSize(int width, int height)
{
    CoreWindowSizeEvent(width, height);
}

void RecordSetTime(double seconds)
{
    // Delivers nothing by itself: events passed over wait for the next PlatformWaitEvents with the
    // clock running.
    State().time = seconds;
}

void RecordSetWindowCanOpen(bool canOpen)
{
    // Leaves any reason stored by RecordFailWindowOpen in place; without one, the refusal tells
    // the core nothing.
    State().windowCanOpen = canOpen;
}

void RecordFailWindowOpen(const char *reason)
{
    State().windowCanOpen = false;
    State().openFailure = reason;
}

void RecordRunClock(bool running)
{
    // Time moves in the waits, not here. Stopping the clock keeps the scheduled events for later.
    State().clockRunning = running;
}

void RecordScheduleKey(double at, int key, bool repeat)
{
    Schedule(ScheduledEvent{at, repeat ? SCHEDULED_REPEAT : SCHEDULED_KEY, key, false, 0.0f, 0.0f, 0, {}});
}

void RecordScheduleKeyRelease(double at, int key)
{
    Schedule(ScheduledEvent{at, SCHEDULED_RELEASE, key, false, 0.0f, 0.0f, 0, {}});
}

void RecordScheduleChar(double at, int codepoint)
{
    Schedule(ScheduledEvent{at, SCHEDULED_CHAR, codepoint, false, 0.0f, 0.0f, 0, {}});
}

void RecordScheduleMouseButton(double at, int button, bool down)
{
    Schedule(ScheduledEvent{at, SCHEDULED_BUTTON, button, down, 0.0f, 0.0f, 0, {}});
}

void RecordScheduleMouse(double at, float x, float y)
{
    Schedule(ScheduledEvent{at, SCHEDULED_MOUSE, 0, false, x, y, 0, {}});
}

void RecordScheduleWindowSize(double at, int width, int height)
{
    Schedule(ScheduledEvent{at, SCHEDULED_SIZE, width, false, 0.0f, 0.0f, height, {}});
}

void RecordScheduleRepaint(double at)
{
    Schedule(ScheduledEvent{at, SCHEDULED_REPAINT, 0, false, 0.0f, 0.0f, 0, {}});
}

void RecordScheduleClose(double at)
{
    Schedule(ScheduledEvent{at, SCHEDULED_CLOSE, 0, false, 0.0f, 0.0f, 0, {}});
}

void RecordScheduleWindowProblem(double at, const char *text)
{
    Schedule(ScheduledEvent{at, SCHEDULED_PROBLEM, 0, false, 0.0f, 0.0f, 0, text});
}

void RecordScheduleWindowLost(double at)
{
    Schedule(ScheduledEvent{at, SCHEDULED_LOST, 0, false, 0.0f, 0.0f, 0, {}});
}

void RecordScheduleFocusLost(double at)
{
    Schedule(ScheduledEvent{at, SCHEDULED_FOCUS_LOST, 0, false, 0.0f, 0.0f, 0, {}});
}

const std::vector<double> &RecordFrameStartTimes()
{
    // A live reference, not a snapshot: it grows with each BeginDrawing, so a test comparing two
    // moments needs a copy.
    return State().frameStarts;
}

const std::vector<DrawCall> &RecordFrameDraws()
{
    return State().draws;
}

const std::vector<std::string> &RecordCallLog()
{
    return State().calls;
}

void RecordClearCallLog()
{
    State().calls.clear();
}

int RecordWaitCount()
{
    return State().waitCount;
}

int RecordFrameCount()
{
    // Counts ended frames, whether or not they were presented; RecordPresentCount counts the
    // presents.
    return State().frameCount;
}

unsigned int RecordConfigFlags()
{
    return State().configFlags;
}

const std::string &RecordWindowTitle()
{
    return State().title;
}

bool RecordWindowOpen()
{
    return State().windowOpen;
}

int RecordMinWidth()
{
    return State().minWidth;
}

int RecordMinHeight()
{
    return State().minHeight;
}

int RecordTargetFps()
{
    return State().targetFps;
}

int RecordPresentCount()
{
    return State().presentCount;
}

RecordedPresent RecordLastPresent()
{
    return State().lastPresent;
}

const DrawList &RecordPresentedDrawList()
{
    return CorePresentedDrawList();
}

void RecordKeepPixels(bool keep)
{
    // Takes effect at the next present. Turning it off leaves the last pixels in place.
    State().keepPixels = keep;
}

PixelCanvas RecordPixels()
{
    RecordState &s = State();
    // Before any kept present both dimensions are 0 and the pointer may or may not be null, so
    // test the size rather than the pointer.
    return PixelCanvas{s.pixels.data(), s.pixelsWidth, s.pixelsHeight, s.pixelsWidth};
}
