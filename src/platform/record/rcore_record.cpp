/*
 * Recording layer: the raylib API without a window, for unit tests.
 */
#include "raylib_record.h"

#include <cstring>
#include <deque>

namespace {

// Keeps a simulated window in one shared state object, with nothing shown on a screen. Tests write
// input, size and clock into it through the Record functions; the code under test reads them back
// through the raylib functions, whose drawing calls append to a list the tests then inspect.
// BeginDrawing empties that list and EndDrawing discards the frame's input, so input must be
// queued before EndDrawing and draws read before the next BeginDrawing.
struct RecordState {
    bool windowOpen = false;
    bool windowCanOpen = true;
    unsigned int configFlags = 0;
    std::string title;
    int width = 500;
    int height = 800;
    int minWidth = 0;
    int minHeight = 0;
    int targetFps = 0;
    double time = 0.0;
    bool closeRequested = false;
    bool inDrawing = false;
    int frameCount = 0;

    std::deque<int> chars;
    std::deque<int> keys;
    std::vector<int> repeats;
    // Kept apart from keys because GetKeyPressed pops that queue; an escape press must still reach
    // WindowShouldClose after the code has read its keys.
    std::vector<int> pressedKeys;  // keys that went down this frame, for the exit key

    Vector2 mouse = {0.0f, 0.0f};
    bool buttonDown[3] = {false, false, false};
    bool buttonPressed[3] = {false, false, false};

    RecordedScissor scissor = {false, 0, 0, 0, 0};
    std::vector<DrawCall> draws;
    std::vector<std::string> calls;
};

RecordState &State()
{
    // Built on first use, so a call made during another file's static initialization still finds
    // it ready.
    static RecordState state;
    return state;
}

void Log(const char *name)
{
    State().calls.emplace_back(name);
}

DrawCall MakeCall(DrawKind kind, int x, int y, int width, int height, Color color)
{
    // Value-initialized, so fontSize is 0 and text empty for the kinds that don't set them.
    DrawCall call{};
    call.kind = kind;
    call.x = x;
    call.y = y;
    call.width = width;
    call.height = height;
    call.color = color;
    call.scissor = State().scissor;
    return call;
}

bool ValidButton(int button)
{
    return button >= 0 && button < 3;
}

}  // namespace

//----------------------------------------------------------------------------------
// Test control
//----------------------------------------------------------------------------------
void RecordReset()
{
    // Assigning a fresh state restores the defaults in place; references handed out earlier to the
    // draw list or call log still name the same vectors, now empty.
    State() = RecordState{};
}

void RecordQueueChar(int codepoint)
{
    State().chars.push_back(codepoint);
}

void RecordQueueText(const char *text)
{
    // One character is queued per byte, so a two-byte UTF-8 letter arrives as two. The cast keeps
    // bytes above 127 positive: 0xE9 is queued as 233, not -23 where char is signed. The text must
    // not be null.
    for (const char *p = text; *p != '\0'; ++p) RecordQueueChar(static_cast<unsigned char>(*p));
}

void RecordQueueKey(int key)
{
    State().keys.push_back(key);
    State().pressedKeys.push_back(key);
}

void RecordQueueKeyRepeat(int key)
{
    State().repeats.push_back(key);
}

void RecordSetMouse(float x, float y)
{
    State().mouse = {x, y};
}

void RecordSetMouseButton(int button, bool down)
{
    if (!ValidButton(button)) return;
    // Only the change from up to down counts as a press, so this test must come before buttonDown
    // is overwritten. Down then up within one frame leaves pressed true and down false; a button
    // held into the next frame is down but not pressed again.
    if (down && !State().buttonDown[button]) State().buttonPressed[button] = true;
    State().buttonDown[button] = down;
}

void RecordRequestClose()
{
    State().closeRequested = true;
}

void RecordSetWindowSize(int width, int height)
{
    State().width = width;
    State().height = height;
}

void RecordSetTime(double seconds)
{
    State().time = seconds;
}

void RecordSetWindowCanOpen(bool canOpen)
{
    State().windowCanOpen = canOpen;
}

const std::vector<DrawCall> &RecordFrameDraws()
{
    // A live reference, not a snapshot: copy the list to compare two frames.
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

//----------------------------------------------------------------------------------
// Window and time
//----------------------------------------------------------------------------------
void SetConfigFlags(unsigned int flags)
{
    Log("SetConfigFlags");
    State().configFlags = flags;
}

void InitWindow(int width, int height, const char *title)
{
    Log("InitWindow");
    // A failed open is still logged, but leaves size, title and the open flag as they were.
    if (!State().windowCanOpen) return;
    State().windowOpen = true;
    State().width = width;
    State().height = height;
    State().title = title != nullptr ? title : "";
}

bool IsWindowReady(void)
{
    Log("IsWindowReady");
    return State().windowOpen;
}

bool WindowShouldClose(void)
{
    Log("WindowShouldClose");
    // Looks without removing, so repeated calls within a frame agree. An escape press lasts until
    // EndDrawing, while a close request persists until RecordReset.
    for (int key : State().pressedKeys) {
        if (key == KEY_ESCAPE) return true;
    }
    return State().closeRequested;
}

void CloseWindow(void)
{
    Log("CloseWindow");
    State().windowOpen = false;
}

void SetWindowMinSize(int width, int height)
{
    Log("SetWindowMinSize");
    State().minWidth = width;
    State().minHeight = height;
}

int GetScreenWidth(void)
{
    Log("GetScreenWidth");
    return State().width;
}

int GetScreenHeight(void)
{
    Log("GetScreenHeight");
    return State().height;
}

void SetTargetFPS(int fps)
{
    Log("SetTargetFPS");
    State().targetFps = fps;
}

double GetTime(void)
{
    return State().time;
}

//----------------------------------------------------------------------------------
// Frame
//----------------------------------------------------------------------------------
void BeginDrawing(void)
{
    Log("BeginDrawing");
    State().inDrawing = true;
    State().draws.clear();
}

// Completes the frame: what was queued for it is consumed, unread or not.
void EndDrawing(void)
{
    Log("EndDrawing");
    // The mouse position, held buttons and the draw list are left alone: the first two carry into
    // the next frame, and the draws can be examined once the frame has ended.
    RecordState &s = State();
    s.inDrawing = false;
    s.frameCount += 1;
    s.chars.clear();
    s.keys.clear();
    s.repeats.clear();
    s.pressedKeys.clear();
    for (bool &pressed : s.buttonPressed) pressed = false;
}

void ClearBackground(Color color)
{
    Log("ClearBackground");
    State().draws.push_back(MakeCall(DRAW_CLEAR, 0, 0, State().width, State().height, color));
}

void BeginScissorMode(int x, int y, int width, int height)
{
    Log("BeginScissorMode");
    // Recorded before the new clip is set, so this entry carries the clip that was in force until
    // now. Scissors don't nest: a second begin replaces the first, and one end turns clipping off.
    State().draws.push_back(MakeCall(DRAW_SCISSOR_BEGIN, x, y, width, height, Color{0, 0, 0, 0}));
    State().scissor = {true, x, y, width, height};
}

void EndScissorMode(void)
{
    Log("EndScissorMode");
    // Cleared before recording, so the end entry itself shows an inactive clip.
    State().scissor = {false, 0, 0, 0, 0};
    State().draws.push_back(MakeCall(DRAW_SCISSOR_END, 0, 0, 0, 0, Color{0, 0, 0, 0}));
}

//----------------------------------------------------------------------------------
// Input
//----------------------------------------------------------------------------------
int GetCharPressed(void)
{
    std::deque<int> &chars = State().chars;
    // Zero means the queue is empty, which lets callers loop until they get it; a queued codepoint
    // of 0 would end such a loop early.
    if (chars.empty()) return 0;
    const int codepoint = chars.front();
    chars.pop_front();
    return codepoint;
}

int GetKeyPressed(void)
{
    std::deque<int> &keys = State().keys;
    if (keys.empty()) return 0;
    const int key = keys.front();
    keys.pop_front();
    return key;
}

bool IsKeyPressedRepeat(int key)
{
    // Nothing is consumed, and a first press from RecordQueueKey doesn't count as a repeat.
    for (int repeated : State().repeats) {
        if (repeated == key) return true;
    }
    return false;
}

bool IsMouseButtonPressed(int button)
{
    // The range check comes first and guards the array index; a button outside 0 to 2 reads as not
    // pressed.
    return ValidButton(button) && State().buttonPressed[button];
}

bool IsMouseButtonDown(int button)
{
    return ValidButton(button) && State().buttonDown[button];
}

Vector2 GetMousePosition(void)
{
    Log("GetMousePosition");
    return State().mouse;
}

//----------------------------------------------------------------------------------
// Shapes and text
//----------------------------------------------------------------------------------
void DrawRectangle(int posX, int posY, int width, int height, Color color)
{
    State().draws.push_back(MakeCall(DRAW_RECTANGLE, posX, posY, width, height, color));
}

void DrawRectangleLines(int posX, int posY, int width, int height, Color color)
{
    State().draws.push_back(MakeCall(DRAW_RECTANGLE_LINES, posX, posY, width, height, color));
}

void DrawText(const char *text, int posX, int posY, int fontSize, Color color)
{
    // Width and height stay 0 because the text isn't measured here.
    DrawCall call = MakeCall(DRAW_TEXT, posX, posY, 0, 0, color);
    // A null text is recorded as empty, since a std::string can't be assigned from a null pointer.
    call.text = text != nullptr ? text : "";
    call.fontSize = fontSize;
    State().draws.push_back(call);
}
