/*
 * Copy, paste and the pointer's shape between the core and a backend.
 *
 * The core keeps what the app asked for and hands the backend only what it
 * must do on the display: own the selections with a text, ask a selection's
 * owner for its text, show a pointer shape. Asking never waits: the text
 * comes back later as an event, in whichever frame wait it arrives.
 */
#ifndef CALC_PLATFORM_CORE_SELECTION_H
#define CALC_PLATFORM_CORE_SELECTION_H

// What a backend does (backend_*.cpp or its helpers).
// Takes over the clipboard and the primary selection, offering the text.
void PlatformOwnSelections(const char *text);
// Asks the selection's owner for its text (PASTE_CLIPBOARD or PASTE_PRIMARY).
void PlatformRequestSelection(int selection);
// Whether a selection asked for is still on its way: neither its text nor
// the owner's refusal has come, and it has not been given up. Input after
// the request waits for it.
bool PlatformPasteInFlight();
// Shows the pointer in the shape (a MouseCursor value) over the window.
void PlatformSetPointerShape(int shape);

// A requested text arrived (length bytes, not terminated); wakes the frame
// wait, and the next frame gets it through GetPastedText.
void CorePasteEvent(const char *text, int length);

// Forgets any text not yet taken and the shape shown: the recording backend
// starts each test here.
void CoreSelectionReset();

#endif
