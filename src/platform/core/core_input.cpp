/*
 * The core's input: what the backend's events leave for the frames to come,
 * and the raylib queries the app reads it through.
 *
 * Nothing that comes is dropped, and the app sees it in the order it came.
 * Events wait in a backlog; each frame takes a batch from its front, as long
 * as the app would handle the batch in arrival order and apart. The app reads
 * a frame's characters before its key presses, those before a key repeat and
 * all of them before the mouse button, so an event that would be handled
 * before one that came earlier ends the batch; so do a second repeat of a
 * key, a second click of the button (or a click of another) and a frame's
 * queue full (512 characters or 512 key presses). Repeats of different keys
 * share a batch: a keyboard repeats only the key pressed last, so a press
 * always stands between them, and it ends the batch. What is left starts the next
 * frame at once. A mouse button is pressed in the frame whose batch holds it
 * going down, and down until a batch holds it going up. A key is down from
 * the batch that holds its press to the one that holds its release; a
 * release comes after everything else in a batch, so a modifier held for a
 * press is down in that press's frame.
 *
 * A paste the app asks for takes its place where it was asked: a key that
 * may ask for one (Insert, the Paste key, V) ends its batch, and nothing
 * after it joins a batch until the text has had its frame or the owner
 * gave none, so what came later is applied after the pasted text.
 */
#include "core.h"
#include "core_state.h"

#include <climits>
#include <cstring>

namespace {

// A backlog this long that is more than half spent is moved up; one spent
// whole gives back room beyond this, as after a flood.
constexpr size_t BACKLOG_COMPACT_AT = 4096;
// Waiting events enough for the frames to come: a backend leaves the rest
// with the display until the frames have taken some.
constexpr size_t CORE_BACKLOG_ENOUGH = 2048;

bool ValidKey(int key)
{
    return key >= 0 && key < CORE_KEY_COUNT;
}

bool ValidButton(int button)
{
    return button >= 0 && button < CORE_MOUSE_BUTTON_COUNT;
}

// Whether the app would take the event and one already in the batch for one:
// a second repeat of a key, a second press or release of the button.
bool Merges(const CoreInput &input, const CoreEvent &event)
{
    const CoreBatch &batch = input.batch;
    if (event.kind == CORE_EVENT_REPEAT) return input.repeated[event.code];
    if (event.kind != CORE_EVENT_BUTTON || !batch.clicked || batch.button != event.code) return false;
    return event.down || batch.buttonReleased;
}

// Whether the app would handle the event before one already in the batch,
// or the frame's queue for it is full.
bool Reorders(const CoreBatch &batch, const CoreEvent &event)
{
    if (batch.order > event.kind + 1) return true;
    switch (event.kind) {
    case CORE_EVENT_KEY_RELEASE: return false;
    case CORE_EVENT_CHAR: return batch.chars >= CORE_QUEUE_CAPACITY;
    case CORE_EVENT_KEY: return batch.keys >= CORE_QUEUE_CAPACITY;
    case CORE_EVENT_BUTTON: return batch.clicked && batch.button != event.code;
    case CORE_EVENT_REPEAT: return false;
    case CORE_EVENT_CLOSE: return false;  // read before everything else anyway
    }
    return false;
}

void Take(CoreInput *input, const CoreEvent &event)
{
    CoreBatch &batch = input->batch;
    input->batchEnd += 1;
    switch (event.kind) {
    case CORE_EVENT_KEY_RELEASE: input->keyDown[event.code] = false; break;
    case CORE_EVENT_CHAR: batch.chars += 1; break;
    case CORE_EVENT_KEY:
        batch.keys += 1;
        input->keyDown[event.code] = true;
        // Escape is raylib's exit key.
        if (event.code == KEY_ESCAPE) input->closeRequested = true;
        break;
    case CORE_EVENT_REPEAT: input->repeated[event.code] = true; break;
    case CORE_EVENT_BUTTON:
        batch.clicked = true;
        batch.button = event.code;
        if (event.down) input->buttonPressed[event.code] = true;
        if (!event.down) batch.buttonReleased = true;
        input->buttonDown[event.code] = event.down;
        break;
    case CORE_EVENT_CLOSE: input->closeRequested = true; return;
    }
    if (batch.order < event.kind + 1) batch.order = event.kind + 1;
}

bool MayAskForPaste(const CoreEvent &event)
{
    return event.kind == CORE_EVENT_KEY && (event.code == KEY_INSERT || event.code == KEY_PASTE || event.code == KEY_V);
}

// Takes waiting events into the batch until one does not fit.
void FillBatch(CoreInput *input)
{
    while (!input->batchClosed && !input->heldForPaste && input->batchEnd < input->backlog.size()) {
        const CoreEvent &event = input->backlog[input->batchEnd];
        if (!Merges(*input, event) && !Reorders(input->batch, event)) {
            Take(input, event);
            if (MayAskForPaste(event)) input->batchClosed = true;
        } else {
            input->batchClosed = true;
        }
    }
}

bool AsksToClose(const CoreEvent &event)
{
    return event.kind == CORE_EVENT_CLOSE || (event.kind == CORE_EVENT_KEY && event.code == KEY_ESCAPE);
}

void NoteArrivedDown(CoreInput *input, const CoreEvent &event)
{
    if (event.kind == CORE_EVENT_KEY) input->keyArrivedDown[event.code] = true;
    if (event.kind == CORE_EVENT_KEY_RELEASE) input->keyArrivedDown[event.code] = false;
    if (event.kind == CORE_EVENT_BUTTON) input->buttonArrivedDown[event.code] = event.down;
}

// Input events wake the frame wait; they join the running batch when nothing
// waits before them and they fit, or when they are a test's input of the
// frame in progress.
void Arrive(const CoreEvent &event)
{
    CoreInput &input = core.input;
    NoteArrivedDown(&input, event);
    if (input.joinRunningFrame) {
        // What would merge goes first to the frame after.
        input.backlog.insert(input.backlog.begin() + static_cast<std::ptrdiff_t>(input.batchEnd), event);
        if (Merges(input, event)) {
            input.batchClosed = true;
        } else {
            Take(&input, event);
        }
    } else {
        input.backlog.push_back(event);
        FillBatch(&input);
    }
    // Held back behind a paste, it waits for the text's frame; closing waits for no paste.
    if (input.heldForPaste && !input.joinRunningFrame && AsksToClose(event)) input.closeRequested = true;
    if (input.joinRunningFrame || !input.heldForPaste || input.closeRequested) input.wake = true;
}

void DropSpentEvents(CoreInput *input)
{
    std::vector<CoreEvent> &backlog = input->backlog;
    if (input->head == backlog.size()) {
        backlog.clear();
        if (backlog.capacity() > BACKLOG_COMPACT_AT) backlog.shrink_to_fit();
        input->head = 0;
    } else if (input->head >= BACKLOG_COMPACT_AT && input->head * 2 >= backlog.size()) {
        backlog.erase(backlog.begin(), backlog.begin() + static_cast<std::ptrdiff_t>(input->head));
        input->head = 0;
    }
    input->batchEnd = input->head;
}

// The next event of the kind in the batch from *next on, or 0.
int NextInBatch(CoreEventKind kind, size_t *next)
{
    const CoreInput &input = core.input;
    while (*next < input.batchEnd) {
        const CoreEvent &event = input.backlog[(*next)++];
        if (event.kind == kind) return event.code;
    }
    return 0;
}

}  // namespace

//----------------------------------------------------------------------------------
// Events from the backend
//----------------------------------------------------------------------------------
void CoreKeyEvent(int key, CoreKeyAction action)
{
    if (!ValidKey(key)) return;
    switch (action) {
    case CORE_KEY_PRESS: Arrive(CoreEvent{CORE_EVENT_KEY, key, true}); break;
    case CORE_KEY_REPEAT: Arrive(CoreEvent{CORE_EVENT_REPEAT, key, true}); break;
    case CORE_KEY_RELEASE: Arrive(CoreEvent{CORE_EVENT_KEY_RELEASE, key, false}); break;
    }
}

void CoreCharEvent(unsigned int codepoint)
{
    // 0 ends GetCharPressed's list: it is no character.
    if (codepoint == 0 || codepoint > INT_MAX) return;
    Arrive(CoreEvent{CORE_EVENT_CHAR, static_cast<int>(codepoint), false});
}

void CoreMouseButtonEvent(int button, bool down)
{
    if (!ValidButton(button)) return;
    Arrive(CoreEvent{CORE_EVENT_BUTTON, button, down});
}

void CoreCloseEvent()
{
    Arrive(CoreEvent{CORE_EVENT_CLOSE, 0, false});
}

// Keys and buttons go up while another window has the keyboard, unseen:
// each one still down is let go of here, after what came before.
void CoreFocusLost()
{
    CoreInput &input = core.input;
    for (int key = 0; key < CORE_KEY_COUNT; ++key) {
        if (input.keyArrivedDown[key]) Arrive(CoreEvent{CORE_EVENT_KEY_RELEASE, key, false});
    }
    for (int button = 0; button < CORE_MOUSE_BUTTON_COUNT; ++button) {
        if (input.buttonArrivedDown[button]) Arrive(CoreEvent{CORE_EVENT_BUTTON, button, false});
    }
}

void CoreMouseMoveEvent(float x, float y)
{
    core.input.mouse = Vector2{x, y};
    if (!PointerHeldAt(core.input.mouse)) core.input.changed = true;
}

void CoreJoinRunningFrame(bool join)
{
    core.input.joinRunningFrame = join;
}

void CoreWakeFrame()
{
    core.input.wake = true;
}

// Input held back behind a paste takes no frames: the paste's answer may be
// behind it, so it is read on.
bool CoreBacklogFull()
{
    const CoreInput &input = core.input;
    return !input.heldForPaste && input.backlog.size() - input.head >= CORE_BACKLOG_ENOUGH;
}

bool CoreWakeRequested()
{
    ReleaseInputHeldForPaste();
    const CoreInput &input = core.input;
    return input.wake || (input.longWait && input.changed);
}

bool ReleaseInputHeldForPaste()
{
    CoreInput &input = core.input;
    if (!input.heldForPaste || PasteHoldsInput()) return false;
    input.heldForPaste = false;
    FillBatch(&input);
    if (input.batchEnd == input.head) return false;
    input.wake = true;
    return true;
}

bool EndFrameInput()
{
    CoreInput &input = core.input;
    input.head = input.batchEnd;
    DropSpentEvents(&input);
    input.batch = CoreBatch{};
    input.batch.nextChar = input.head;
    input.batch.nextKey = input.head;
    input.batchClosed = false;
    std::memset(input.buttonPressed, 0, sizeof input.buttonPressed);
    std::memset(input.repeated, 0, sizeof input.repeated);
    input.closeRequested = false;
    PasteFrameEnds();
    input.heldForPaste = PasteHoldsInput();
    FillBatch(&input);
    return input.batchEnd > input.head;
}

//----------------------------------------------------------------------------------
// The app's queries
//----------------------------------------------------------------------------------
int GetCharPressed(void)
{
    Trace(API_GET_CHAR_PRESSED);
    return NextInBatch(CORE_EVENT_CHAR, &core.input.batch.nextChar);
}

int GetKeyPressed(void)
{
    Trace(API_GET_KEY_PRESSED);
    return NextInBatch(CORE_EVENT_KEY, &core.input.batch.nextKey);
}

// The batch's presses, whatever GetKeyPressed has taken of them.
bool IsKeyPressed(int key)
{
    const CoreInput &input = core.input;
    for (size_t i = input.head; i < input.batchEnd; ++i) {
        if (input.backlog[i].kind == CORE_EVENT_KEY && input.backlog[i].code == key) return true;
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
    return ValidKey(key) && core.input.repeated[key];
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
