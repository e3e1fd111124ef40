/*
 * The core's copy and paste and the pointer's shape: the layer's additions
 * that hand texts to the backend's selections and take back what a paste
 * brought, and raylib's SetMouseCursor, passed on only when the shape changes.
 */
#include "core_selection.h"

#include "core_state.h"

#include <string>

namespace {

struct PasteInbox {
    std::string text;
    bool waiting;      // arrived and not yet taken
    int framesWaited;  // frames that ended while it waited
};

// A text the app does not take holds input back no longer than this.
constexpr int PASTE_HOLD_FRAMES = 2;

PasteInbox inbox;
int shownShape = MOUSE_CURSOR_DEFAULT;

}  // namespace

void CorePasteEvent(const char *text, int length)
{
    if (length < 0) return;
    inbox.text.assign(text, static_cast<size_t>(length));
    // A NUL would end the text early and let a cut-off text through; as a
    // DEL, which nothing typed contains, the whole text is what is judged.
    for (char &c : inbox.text) {
        if (c == '\0') c = '\x7f';
    }
    inbox.waiting = true;
    inbox.framesWaited = 0;
    core.input.wake = true;
}

bool PasteHoldsInput()
{
    return PlatformPasteInFlight() || (inbox.waiting && inbox.framesWaited < PASTE_HOLD_FRAMES);
}

void PasteFrameEnds()
{
    if (inbox.waiting) inbox.framesWaited += 1;
}

void CoreSelectionReset()
{
    inbox = PasteInbox{};
    shownShape = MOUSE_CURSOR_DEFAULT;
}

void CopyTextToSelections(const char *text)
{
    if (text == nullptr) return;
    PlatformOwnSelections(text);
}

void RequestPaste(int selection)
{
    if (selection != PASTE_CLIPBOARD && selection != PASTE_PRIMARY) return;
    PlatformRequestSelection(selection);
}

const char *GetPastedText(void)
{
    if (!inbox.waiting) return nullptr;
    inbox.waiting = false;
    return inbox.text.c_str();
}

void SetMouseCursor(int cursor)
{
    if (cursor == shownShape) return;
    shownShape = cursor;
    PlatformSetPointerShape(cursor);
}
