/*
 * The X selections: CLIPBOARD and PRIMARY owned with one text, served as
 * UTF8_STRING, STRING and TARGETS, and read from other owners without
 * waiting for them.
 *
 * A paste asks for UTF8_STRING and, when the owner has none, for STRING. The
 * owner's answer lands in a property of our window and is read when its
 * SelectionNotify comes in, in whichever frame wait that is. Texts sent in
 * pieces (INCR) are refused: nothing that fits the expression needs them.
 * Only one paste is in flight; a newer one replaces it.
 */
#include "x11_selection.h"

#include "core_selection.h"
#include "raylib.h"

#include <X11/Xatom.h>

#include <ctime>
#include <string>

namespace {

constexpr double UNANSWERED_SECONDS = 1.0;

struct PendingPaste {
    bool active;
    Atom selection;
    Atom target;
    double since;
};

struct X11Selections {
    Display *display;
    Window window;
    bool interned;  // the atoms below, asked for on the first copy or paste
    Atom clipboard, targets, utf8String, pasteProperty;
    Time lastTime;   // the latest server time an event carried
    Time ownedFrom;  // when we took the selections
    std::string text;
    bool ownsClipboard, ownsPrimary;
    PendingPaste paste;
};

X11Selections selections;

// One round trip for all four names, and only once a copy or a paste needs
// them: a run that never copies nor pastes asks for none.
void InternAtoms()
{
    if (selections.interned) return;
    char *names[] = {const_cast<char *>("CLIPBOARD"), const_cast<char *>("TARGETS"),
                     const_cast<char *>("UTF8_STRING"), const_cast<char *>("CALC_PASTE")};
    Atom atoms[4] = {None, None, None, None};
    XInternAtoms(selections.display, names, 4, False, atoms);
    selections.clipboard = atoms[0];
    selections.targets = atoms[1];
    selections.utf8String = atoms[2];
    selections.pasteProperty = atoms[3];
    selections.interned = true;
}

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool Owns(Atom selection)
{
    if (!selections.interned) return false;
    if (selection == XA_PRIMARY) return selections.ownsPrimary;
    if (selection == selections.clipboard) return selections.ownsClipboard;
    return false;
}

void NoteTime(const XEvent &event)
{
    switch (event.type) {
    case KeyPress:
    case KeyRelease: selections.lastTime = event.xkey.time; break;
    case ButtonPress:
    case ButtonRelease: selections.lastTime = event.xbutton.time; break;
    case MotionNotify: selections.lastTime = event.xmotion.time; break;
    case PropertyNotify: selections.lastTime = event.xproperty.time; break;
    default: break;
    }
}

// Writes what the requestor asked for into its property; false for a target
// we do not have.
bool Serve(const XSelectionRequestEvent &request, Atom property)
{
    Display *display = selections.display;
    const std::string &text = selections.text;
    if (request.target == selections.targets) {
        const Atom offered[] = {selections.targets, selections.utf8String, XA_STRING};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(offered), 3);
        return true;
    }
    // Our texts are ASCII, so UTF-8 and Latin-1 are the same bytes.
    if (request.target == selections.utf8String || request.target == XA_STRING) {
        XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
        return true;
    }
    return false;
}

void AnswerRequest(const XSelectionRequestEvent &request)
{
    // An old client names no property: the target is then the property.
    const Atom property = request.property != None ? request.property : request.target;
    // A request from before we took the selection is for the owner before us.
    const bool current = request.time == CurrentTime || selections.ownedFrom == CurrentTime ||
                         request.time >= selections.ownedFrom;
    const bool served = Owns(request.selection) && current && Serve(request, property);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = request.display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = served ? property : None;
    reply.xselection.time = request.time;
    XSendEvent(selections.display, request.requestor, False, NoEventMask, &reply);
    XFlush(selections.display);
}

void LoseSelection(Atom selection)
{
    if (selection == XA_PRIMARY) selections.ownsPrimary = false;
    if (selection == selections.clipboard) selections.ownsClipboard = false;
    if (!selections.ownsPrimary && !selections.ownsClipboard) selections.text.clear();
}

void Ask(Atom selection, Atom target)
{
    selections.paste = PendingPaste{true, selection, target, Now()};
    XConvertSelection(selections.display, selection, target, selections.pasteProperty, selections.window,
                      selections.lastTime);
    XFlush(selections.display);
}

// Reads the owner's answer from our property and deletes it; anything not
// text is dropped, INCR (a text to come in pieces) among it.
void TakeAnswer()
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // Up to 64 kB: far past what the expression can take, which is refused whole anyway.
    const int status = XGetWindowProperty(selections.display, selections.window, selections.pasteProperty, 0, 16384,
                                          True, AnyPropertyType, &type, &format, &count, &after, &data);
    if (status == Success && format == 8 && (type == selections.utf8String || type == XA_STRING)) {
        // A text cut at 64 kB would be judged as less than it is: refuse it by a character no paste takes.
        if (after > 0) CorePasteEvent("\x7f", 1);
        else CorePasteEvent(reinterpret_cast<const char *>(data), static_cast<int>(count));
    }
    if (data != nullptr) XFree(data);
}

void ReceiveAnswer(const XSelectionEvent &answer)
{
    PendingPaste &paste = selections.paste;
    if (!selections.interned) return;
    if (!paste.active || answer.requestor != selections.window || answer.selection != paste.selection ||
        answer.target != paste.target) {
        if (answer.property != None) XDeleteProperty(selections.display, selections.window, answer.property);
        return;
    }
    paste.active = false;
    if (answer.property == None) {
        // No UTF-8 from this owner: Latin-1 then.
        if (paste.target == selections.utf8String) Ask(paste.selection, XA_STRING);
        return;
    }
    TakeAnswer();
}

}  // namespace

void X11SelectionAttach(Display *display, Window window)
{
    selections = X11Selections{};
    selections.display = display;
    selections.window = window;
}

void X11SelectionDetach()
{
    if (selections.display == nullptr) return;
    if (selections.ownsPrimary) XSetSelectionOwner(selections.display, XA_PRIMARY, None, selections.lastTime);
    if (selections.ownsClipboard) XSetSelectionOwner(selections.display, selections.clipboard, None, selections.lastTime);
    selections = X11Selections{};
}

bool X11SelectionEvent(const XEvent &event)
{
    if (selections.display == nullptr) return false;
    NoteTime(event);
    switch (event.type) {
    case SelectionRequest: AnswerRequest(event.xselectionrequest); return true;
    case SelectionClear: LoseSelection(event.xselectionclear.selection); return true;
    case SelectionNotify: ReceiveAnswer(event.xselection); return true;
    default: return false;
    }
}

void X11SelectionTick()
{
    if (selections.paste.active && Now() - selections.paste.since > UNANSWERED_SECONDS) {
        selections.paste.active = false;
    }
}

void PlatformOwnSelections(const char *text)
{
    if (selections.display == nullptr) return;
    InternAtoms();
    Display *display = selections.display;
    selections.text = text;
    selections.ownedFrom = selections.lastTime;
    XSetSelectionOwner(display, selections.clipboard, selections.window, selections.lastTime);
    XSetSelectionOwner(display, XA_PRIMARY, selections.window, selections.lastTime);
    selections.ownsClipboard = XGetSelectionOwner(display, selections.clipboard) == selections.window;
    selections.ownsPrimary = XGetSelectionOwner(display, XA_PRIMARY) == selections.window;
}

bool PlatformPasteInFlight()
{
    return selections.paste.active;
}

void PlatformRequestSelection(int selection)
{
    if (selections.display == nullptr) return;
    InternAtoms();
    const Atom atom = selection == PASTE_PRIMARY ? XA_PRIMARY : selections.clipboard;
    // Our own text needs no trip through the server.
    if (Owns(atom)) {
        selections.paste.active = false;
        CorePasteEvent(selections.text.data(), static_cast<int>(selections.text.size()));
        return;
    }
    Ask(atom, selections.utf8String);
}
