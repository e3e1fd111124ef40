/*
 * The core's input: what the backend's events leave for the next frame, and
 * the raylib queries the app reads it through.
 *
 * Characters and key presses queue up to 512 a frame each. A key repeat is
 * reported in a frame of its own for every repeat received: when two arrive
 * between frames, the second shows in the frame after. A mouse button is
 * pressed in the frame after it went down and down until it comes up.
 */
#include "core.h"
#include "core_state.h"

#include <climits>
#include <cstring>

namespace {

void QueuePush(CodeQueue *queue, int code)
{
    if (queue->count < CORE_QUEUE_CAPACITY) queue->codes[queue->count++] = code;
}

int QueuePop(CodeQueue *queue)
{
    if (queue->next >= queue->count) return 0;
    return queue->codes[queue->next++];
}

void QueueEmpty(CodeQueue *queue)
{
    queue->count = 0;
    queue->next = 0;
}

bool ValidKey(int key)
{
    return key >= 0 && key < CORE_KEY_COUNT;
}

bool ValidButton(int button)
{
    return button >= 0 && button < CORE_MOUSE_BUTTON_COUNT;
}

}  // namespace

//----------------------------------------------------------------------------------
// Events from the backend
//----------------------------------------------------------------------------------
void CoreKeyEvent(int key, CoreKeyAction action)
{
    if (!ValidKey(key)) return;
    CoreInput &input = core.input;
    input.keyDown[key] = action != CORE_KEY_RELEASE;
    if (action == CORE_KEY_RELEASE) return;
    if (action == CORE_KEY_PRESS) {
        QueuePush(&input.keys, key);
        // Escape is raylib's exit key.
        if (key == KEY_ESCAPE) input.closeRequested = true;
    } else if (input.repeats[key] < USHRT_MAX) {
        ++input.repeats[key];
    }
    input.wake = true;
}

void CoreCharEvent(unsigned int codepoint)
{
    if (codepoint > INT_MAX) return;
    QueuePush(&core.input.chars, static_cast<int>(codepoint));
    core.input.wake = true;
}

void CoreMouseButtonEvent(int button, bool down)
{
    if (!ValidButton(button)) return;
    if (down) core.input.buttonPressed[button] = true;
    core.input.buttonDown[button] = down;
    core.input.wake = true;
}

void CoreMouseMoveEvent(float x, float y)
{
    core.input.mouse = Vector2{x, y};
}

bool CoreWakeRequested()
{
    return core.input.wake;
}

bool EndFrameInput()
{
    CoreInput &input = core.input;
    QueueEmpty(&input.chars);
    QueueEmpty(&input.keys);
    std::memset(input.buttonPressed, 0, sizeof input.buttonPressed);
    input.closeRequested = false;
    bool carried = false;
    for (unsigned short &pending : input.repeats) {
        if (pending > 0) --pending;
        carried = carried || pending > 0;
    }
    return carried;
}

//----------------------------------------------------------------------------------
// The app's queries
//----------------------------------------------------------------------------------
int GetCharPressed(void)
{
    Trace(API_GET_CHAR_PRESSED);
    return QueuePop(&core.input.chars);
}

int GetKeyPressed(void)
{
    Trace(API_GET_KEY_PRESSED);
    return QueuePop(&core.input.keys);
}

// The frame's presses are still in the queue, whatever GetKeyPressed took.
bool IsKeyPressed(int key)
{
    const CodeQueue &keys = core.input.keys;
    for (int i = 0; i < keys.count; ++i) {
        if (keys.codes[i] == key) return true;
    }
    return false;
}

bool IsKeyDown(int key)
{
    return ValidKey(key) && core.input.keyDown[key];
}

bool IsKeyPressedRepeat(int key)
{
    Trace(API_IS_KEY_PRESSED_REPEAT, key);
    return ValidKey(key) && core.input.repeats[key] > 0;
}

bool IsMouseButtonPressed(int button)
{
    Trace(API_IS_MOUSE_BUTTON_PRESSED, button);
    return ValidButton(button) && core.input.buttonPressed[button];
}

bool IsMouseButtonDown(int button)
{
    Trace(API_IS_MOUSE_BUTTON_DOWN, button);
    return ValidButton(button) && core.input.buttonDown[button];
}

Vector2 GetMousePosition(void)
{
    Trace(API_GET_MOUSE_POSITION);
    return core.input.mouse;
}
