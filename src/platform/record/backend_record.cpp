/*
 * Recording backend: a window that exists only for tests.
 *
 * It keeps the call log and the frame's draws, sets the clock and the window
 * size as a test says, and feeds scripted input to the core as events, just
 * as the GLFW backend feeds real ones.
 */
#include "raylib_record.h"

#include "backend.h"
#include "core.h"
#include "soft_renderer.h"

#include <algorithm>
#include <iterator>

namespace {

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
static_assert(std::size(API_NAMES) == API_CALL_COUNT, "one name for each API call");

constexpr bool NamesInOrder()
{
    for (int i = 0; i < API_CALL_COUNT; ++i) {
        if (API_NAMES[i].kind != i) return false;
    }
    return true;
}
static_assert(NamesInOrder(), "API_NAMES follows ApiCallKind");

enum ScheduledKind {
    SCHEDULED_KEY,
    SCHEDULED_REPEAT,
    SCHEDULED_CHAR,
    SCHEDULED_BUTTON,
    SCHEDULED_MOUSE,
};

struct ScheduledEvent {
    double at;
    ScheduledKind kind;
    int code;  // key, codepoint or button
    bool down;
    float x, y;
};

struct RecordState {
    bool windowOpen = false;
    bool windowCanOpen = true;
    unsigned int configFlags = 0;
    std::string title;
    int minWidth = 0;
    int minHeight = 0;
    int targetFps = 0;
    double time = 0.0;
    bool clockRunning = false;
    std::vector<ScheduledEvent> scheduled;  // in time order
    bool inDrawing = false;
    int frameCount = 0;
    std::vector<double> frameStarts;
    int presentCount = 0;
    RecordedPresent lastPresent = {};
    bool keepPixels = false;
    std::vector<uint32_t> pixels;
    int pixelsWidth = 0;
    int pixelsHeight = 0;
    RecordedScissor scissor = {false, 0, 0, 0, 0};
    std::vector<DrawCall> draws;
    std::vector<std::string> calls;
};

RecordState &State()
{
    static RecordState state;
    return state;
}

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
        draw.width = 0;
        draw.fontSize = call.width;
        draw.text = call.text != nullptr ? call.text : "";
        s.draws.push_back(draw);
        break;
    }
    case API_BEGIN_SCISSOR_MODE:
        s.draws.push_back(MakeCall(DRAW_SCISSOR_BEGIN, call));
        s.scissor = {true, call.x, call.y, call.width, call.height};
        break;
    case API_END_SCISSOR_MODE:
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
    case API_SET_CONFIG_FLAGS: s.configFlags = static_cast<unsigned int>(call.x); break;
    case API_SET_WINDOW_MIN_SIZE:
        s.minWidth = call.width;
        s.minHeight = call.height;
        break;
    case API_SET_TARGET_FPS: s.targetFps = call.x; break;
    case API_BEGIN_DRAWING:
        s.inDrawing = true;
        s.draws.clear();
        s.frameStarts.push_back(s.time);
        break;
    case API_END_DRAWING:
        s.inDrawing = false;
        s.frameCount += 1;
        break;
    default: RecordDraw(call); break;
    }
}

void Deliver(const ScheduledEvent &event)
{
    switch (event.kind) {
    case SCHEDULED_KEY: CoreKeyEvent(event.code, CORE_KEY_PRESS); break;
    case SCHEDULED_REPEAT: CoreKeyEvent(event.code, CORE_KEY_REPEAT); break;
    case SCHEDULED_CHAR: CoreCharEvent(static_cast<unsigned int>(event.code)); break;
    case SCHEDULED_BUTTON: CoreMouseButtonEvent(event.code, event.down); break;
    case SCHEDULED_MOUSE: CoreMouseMoveEvent(event.x, event.y); break;
    }
}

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
    if (!State().windowCanOpen) return false;
    State().windowOpen = true;
    State().title = title;
    return true;
}

void PlatformCloseWindow()
{
    State().windowOpen = false;
}

// Frames run with or without InitWindow, so tests can drive them directly.
bool PlatformHasWindow()
{
    return true;
}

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
    const double until = s.time + (seconds > 0.0 ? seconds : 0.0);
    while (!s.scheduled.empty() && s.scheduled.front().at <= until) {
        if (CoreWakeRequested() && s.scheduled.front().at > s.time) return true;
        const ScheduledEvent event = s.scheduled.front();
        s.scheduled.erase(s.scheduled.begin());
        if (event.at > s.time) s.time = event.at;
        Deliver(event);
    }
    if (!CoreWakeRequested()) s.time = until;
    return true;
}

void PlatformFrameStarts() {}

// Like the window: a new size gets a fresh black canvas, drawn whole.
void PlatformPresent(const DrawList &frame, DrawRegion region, bool whole)
{
    RecordState &s = State();
    s.presentCount += 1;
    s.lastPresent = RecordedPresent{region, whole};
    if (!s.keepPixels) return;
    if (s.pixelsWidth != frame.viewWidth || s.pixelsHeight != frame.viewHeight) {
        s.pixelsWidth = frame.viewWidth;
        s.pixelsHeight = frame.viewHeight;
        s.pixels.assign(static_cast<size_t>(s.pixelsWidth) * static_cast<size_t>(s.pixelsHeight), 0);
        region = DrawRegion{0, 0, frame.viewWidth, frame.viewHeight};
    }
    RasterizeDrawList(frame, CoreGlyphAtlas(), RecordPixels(), region);
}

// No X root window and no screen: what the accessibility code asks is unknown here.
bool PlatformReadRootProperty(const char *, char *, int)
{
    return false;
}

bool PlatformWindowPlacement(int *, int *, bool *)
{
    return false;
}

void PlatformTraceCall(const ApiCall &call)
{
    if (API_NAMES[call.kind].logged) State().calls.emplace_back(API_NAMES[call.kind].name);
    RecordEffect(call);
}

//----------------------------------------------------------------------------------
// Test control
//----------------------------------------------------------------------------------
void RecordReset()
{
    State() = RecordState{};
    CoreReset();
}

void RecordQueueChar(int codepoint)
{
    if (codepoint >= 0) CoreCharEvent(static_cast<unsigned int>(codepoint));
}

void RecordQueueText(const char *text)
{
    for (const char *p = text; *p != '\0'; ++p) RecordQueueChar(static_cast<unsigned char>(*p));
}

void RecordQueueKey(int key)
{
    CoreKeyEvent(key, CORE_KEY_PRESS);
}

void RecordQueueKeyRepeat(int key)
{
    CoreKeyEvent(key, CORE_KEY_REPEAT);
}

void RecordSetMouse(float x, float y)
{
    CoreMouseMoveEvent(x, y);
}

// Only a change is an event: setting a held button down again presses nothing.
void RecordSetMouseButton(int button, bool down)
{
    if (IsMouseButtonDown(button) != down) CoreMouseButtonEvent(button, down);
}

void RecordRequestClose()
{
    CoreCloseEvent();
}

void RecordSetWindowSize(int width, int height)
{
    CoreWindowSizeEvent(width, height);
}

void RecordSetTime(double seconds)
{
    State().time = seconds;
}

void RecordSetWindowCanOpen(bool canOpen)
{
    State().windowCanOpen = canOpen;
}

void RecordRunClock(bool running)
{
    State().clockRunning = running;
}

void RecordScheduleKey(double at, int key, bool repeat)
{
    Schedule(ScheduledEvent{at, repeat ? SCHEDULED_REPEAT : SCHEDULED_KEY, key, false, 0.0f, 0.0f});
}

void RecordScheduleChar(double at, int codepoint)
{
    Schedule(ScheduledEvent{at, SCHEDULED_CHAR, codepoint, false, 0.0f, 0.0f});
}

void RecordScheduleMouseButton(double at, int button, bool down)
{
    Schedule(ScheduledEvent{at, SCHEDULED_BUTTON, button, down, 0.0f, 0.0f});
}

void RecordScheduleMouse(double at, float x, float y)
{
    Schedule(ScheduledEvent{at, SCHEDULED_MOUSE, 0, false, x, y});
}

const std::vector<double> &RecordFrameStartTimes()
{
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

int RecordFrameCount()
{
    return State().frameCount;
}

bool RecordInDrawing()
{
    return State().inDrawing;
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
    State().keepPixels = keep;
}

PixelCanvas RecordPixels()
{
    RecordState &s = State();
    return PixelCanvas{s.pixels.data(), s.pixelsWidth, s.pixelsHeight, s.pixelsWidth};
}
