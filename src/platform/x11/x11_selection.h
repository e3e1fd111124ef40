/*
 * The X selections of an X11 window: owning CLIPBOARD and PRIMARY with a
 * text, and asking their owners for theirs, the ICCCM way.
 *
 * Everything is answered from the backend's event loop: the backend passes
 * every event of the window's connection through X11SelectionEvent, and
 * nothing here ever waits for another program. A paste that its owner does
 * not answer within a second (or whose pieces stop coming for a second) is
 * given up (X11SelectionTick).
 */
#ifndef CALC_PLATFORM_X11_SELECTION_H
#define CALC_PLATFORM_X11_SELECTION_H

#include <X11/Xlib.h>

// The window that owns our selections and receives the texts we ask for;
// until then copying and pasting do nothing.
void X11SelectionAttach(Display *display, Window window);
// Lets go of the selections (before the window goes).
void X11SelectionDetach();

// True when the event was the selections' (a request for our text, a
// selection lost, a text arriving); the backend then need not look at it.
// Other events only lend their server time to the next ownership or request.
bool X11SelectionEvent(const XEvent &event);

// Gives up a paste whose owner has not answered for a second.
void X11SelectionTick();

// The X11 backend's PlatformOwnSelections, PlatformRequestSelection and
// PlatformPasteInFlight (core_selection.h, backend_table.h).
void X11OwnSelections(const char *text);
void X11RequestSelection(int selection);
bool X11PasteInFlight();

// Whether we hold the clipboard, and the window and the server time to ask
// a clipboard manager with (x11_clipboard_manager.h).
struct X11ClipboardHold {
    bool held;
    Display *display;
    Window window;
    Time time;
};
X11ClipboardHold X11HeldClipboard();

#endif
