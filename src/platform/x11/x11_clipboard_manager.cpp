/*
 * Handing the clipboard to a clipboard manager at exit.
 */
#include "x11_clipboard_manager.h"

#include "x11_deadline.h"
#include "x11_error_trap.h"
#include "x11_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr double HANDOVER_SECONDS = 1.0;

struct ManagerAtoms {
    Atom manager, saveTargets, listProperty, utf8String;
};

ManagerAtoms InternManagerAtoms(Display *display)
{
    const char *names[] = {"CLIPBOARD_MANAGER", "SAVE_TARGETS", "CALC_SAVE_TARGETS", "UTF8_STRING"};
    Atom atoms[4] = {};
    XInternAtoms(display, const_cast<char **>(names), 4, False, atoms);
    return ManagerAtoms{atoms[0], atoms[1], atoms[2], atoms[3]};
}

bool IsManagersAnswer(const XEvent &event, const ManagerAtoms &atoms)
{
    return event.type == SelectionNotify && event.xselection.selection == atoms.manager &&
           event.xselection.target == atoms.saveTargets;
}

// Serves the manager's requests until it answers, the time is up or the
// connection goes.
void ServeUntilSaved(Display *display, const ManagerAtoms &atoms)
{
    const double deadline = X11MonotonicSeconds() + HANDOVER_SECONDS;
    while (!X11ConnectionLost()) {
        while (XEventsQueued(display, QueuedAfterReading) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (IsManagersAnswer(event, atoms)) return;
            X11SelectionEvent(event);
        }
        if (X11ConnectionLost() || !AwaitX11Input(display, deadline)) return;
    }
}

}  // namespace

void HandX11ClipboardToManager()
{
    if (X11ConnectionLost()) return;
    const X11ClipboardHold hold = X11HeldClipboard();
    if (!hold.held) return;
    Display *display = hold.display;
    const ManagerAtoms atoms = InternManagerAtoms(display);
    if (XGetSelectionOwner(display, atoms.manager) == None) return;
    // The targets worth keeping: the text in both encodings.
    const Atom kept[] = {atoms.utf8String, XA_STRING};
    XChangeProperty(display, hold.window, atoms.listProperty, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(kept), 2);
    XConvertSelection(display, atoms.manager, atoms.saveTargets, atoms.listProperty, hold.window, hold.time);
    // The window leaves the screen now; only the hand-over keeps the program.
    XUnmapWindow(display, hold.window);
    XFlush(display);
    ServeUntilSaved(display, atoms);
}
