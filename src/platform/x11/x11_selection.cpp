/*
 * The X selections: CLIPBOARD and PRIMARY owned with one text, served as
 * UTF8_STRING, STRING, TARGETS, TIMESTAMP and MULTIPLE, and read from other
 * owners without waiting for them.
 *
 * A paste asks for UTF8_STRING and, when the owner has none, for STRING.
 * The owner's answer lands in a property of a window of the selections'
 * own (an unmapped child of the calculator's, which alone hears of its
 * property changes) and is read when its SelectionNotify comes in, in
 * whichever frame wait that is; a text sent in pieces (INCR) is read piece
 * by piece as the owner writes them. Whatever the answer, its property is
 * deleted once read. Only one paste is in flight; a newer one replaces it.
 *
 * Every request made on a requestor's window is in an error span
 * (x11_error_trap.h): a requestor gone before its answer, or naming a
 * window or property that is not there, ends that answer and nothing else.
 */
#include "x11_selection.h"

#include "core_selection.h"
#include "raylib.h"
#include "x11_deadline.h"
#include "x11_error_trap.h"

#include <X11/Xatom.h>

#include <string>

namespace {

constexpr double UNANSWERED_SECONDS = 1.0;
// Far past what the expression can take, which is refused whole anyway: a
// longer text is refused without being read to its end.
constexpr unsigned long PASTE_LIMIT_BYTES = 64 * 1024;
// The most target and property pairs one MULTIPLE request is served.
constexpr long MULTIPLE_MAX_PAIRS = 64;
// A character no paste takes: a text that cannot be had whole is refused by it.
constexpr const char *REFUSED_TEXT = "\x7f";

struct PendingPaste {
    bool active;
    Atom selection;
    Atom target;
    double since;       // of the request, or of the last piece of an INCR answer
    bool incremental;   // the owner sends the text in pieces
    bool refused;       // past the limit: the rest is let through unread
    std::string received;
};

struct X11Selections {
    Display *display;
    Window window;
    Window transfer;  // where answers land, made with the first paste
    bool interned;    // the atoms below, asked for on the first copy or paste
    Atom clipboard, targets, utf8String, pasteProperty, timestamp, multiple, atomPair, incr, saveTargets;
    Time lastTime;   // the latest server time an event carried
    Time ownedFrom;  // when we took the selections
    std::string text;
    bool ownsClipboard, ownsPrimary;
    PendingPaste paste;
};

X11Selections selections;

// One round trip for all the names, and only once a copy or a paste needs
// them: a run that never copies nor pastes asks for none.
void InternAtoms()
{
    if (selections.interned) return;
    const char *names[] = {"CLIPBOARD", "TARGETS",   "UTF8_STRING", "CALC_PASTE",  "TIMESTAMP",
                           "MULTIPLE",  "ATOM_PAIR", "INCR",        "SAVE_TARGETS"};
    constexpr int COUNT = sizeof names / sizeof names[0];
    Atom atoms[COUNT] = {};
    XInternAtoms(selections.display, const_cast<char **>(names), COUNT, False, atoms);
    selections.clipboard = atoms[0];
    selections.targets = atoms[1];
    selections.utf8String = atoms[2];
    selections.pasteProperty = atoms[3];
    selections.timestamp = atoms[4];
    selections.multiple = atoms[5];
    selections.atomPair = atoms[6];
    selections.incr = atoms[7];
    selections.saveTargets = atoms[8];
    selections.interned = true;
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

bool IsText(Atom type)
{
    return type == selections.utf8String || type == XA_STRING;
}

//----------------------------------------------------------------------------------
// Serving our text
//----------------------------------------------------------------------------------
// Writes the target into the requestor's property; false for a target we
// do not have.
bool Serve(Window requestor, Atom target, Atom property)
{
    Display *display = selections.display;
    if (target == selections.targets) {
        const Atom offered[] = {selections.targets, selections.multiple,   selections.timestamp,
                                selections.saveTargets, selections.utf8String, XA_STRING};
        XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(offered), sizeof offered / sizeof offered[0]);
        return true;
    }
    if (target == selections.timestamp) {
        const long owned = static_cast<long>(selections.ownedFrom);
        XChangeProperty(display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&owned), 1);
        return true;
    }
    // Our texts are ASCII, so UTF-8 and Latin-1 are the same bytes.
    if (IsText(target)) {
        const std::string &text = selections.text;
        XChangeProperty(display, requestor, property, target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
        return true;
    }
    return false;
}

// MULTIPLE: the requestor's property lists target and property pairs; each
// is served, and a pair refused gets None for its property, written back.
bool ServeMultiple(Window requestor, Atom property)
{
    Display *display = selections.display;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(display, requestor, property, 0, MULTIPLE_MAX_PAIRS * 2, False,
                                          AnyPropertyType, &type, &format, &count, &after, &data);
    const bool listed = status == Success && format == 32 && (type == selections.atomPair || type == XA_ATOM) &&
                        count >= 2 && after == 0;
    if (listed) {
        // Xlib hands 32-bit items as longs.
        long *pairs = reinterpret_cast<long *>(data);
        bool refusedAny = false;
        for (unsigned long i = 0; i + 1 < count; i += 2) {
            const Atom target = static_cast<Atom>(pairs[i]);
            const Atom into = static_cast<Atom>(pairs[i + 1]);
            if (into == None) continue;
            if (target != selections.multiple && Serve(requestor, target, into)) continue;
            pairs[i + 1] = static_cast<long>(None);
            refusedAny = true;
        }
        if (refusedAny) {
            XChangeProperty(display, requestor, property, type, 32, PropModeReplace, data, static_cast<int>(count));
        }
    }
    if (data != nullptr) XFree(data);
    return listed;
}

void AnswerRequest(const XSelectionRequestEvent &request)
{
    // An old client names no property: the target is then the property; a
    // MULTIPLE without its list of pairs cannot be served.
    const Atom property = request.property != None ? request.property : request.target;
    const bool multiple = selections.interned && request.target == selections.multiple;
    // A request from before we took the selection is for the owner before us.
    const bool current = request.time == CurrentTime || selections.ownedFrom == CurrentTime ||
                         request.time >= selections.ownedFrom;
    const int span = BeginX11ErrorSpan(selections.display);
    bool served = false;
    if (Owns(request.selection) && current) {
        served = multiple ? request.property != None && ServeMultiple(request.requestor, property)
                          : Serve(request.requestor, request.target, property);
    }
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = request.display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = served ? property : None;
    reply.xselection.time = request.time;
    XSendEvent(selections.display, request.requestor, False, NoEventMask, &reply);
    EndX11ErrorSpan(selections.display, span);
    XFlush(selections.display);
}

void LoseSelection(Atom selection)
{
    if (selection == XA_PRIMARY) selections.ownsPrimary = false;
    if (selection == selections.clipboard) selections.ownsClipboard = false;
    if (!selections.ownsPrimary && !selections.ownsClipboard) selections.text.clear();
}

//----------------------------------------------------------------------------------
// Reading another owner's text
//----------------------------------------------------------------------------------
// Unmapped and input-only, it takes no input; only its property changes are heard.
Window TransferWindow()
{
    if (selections.transfer != 0) return selections.transfer;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    selections.transfer = XCreateWindow(selections.display, selections.window, 0, 0, 1, 1, 0, 0, InputOnly,
                                        CopyFromParent, CWEventMask, &attributes);
    return selections.transfer;
}

void Ask(Atom selection, Atom target)
{
    selections.paste = PendingPaste{true, selection, target, X11MonotonicSeconds(), false, false, {}};
    XConvertSelection(selections.display, selection, target, selections.pasteProperty, TransferWindow(),
                      selections.lastTime);
    XFlush(selections.display);
}

void DropAnswerProperty()
{
    XDeleteProperty(selections.display, selections.transfer, selections.pasteProperty);
    XFlush(selections.display);
}

// The paste is over: its text goes to the core, or REFUSED_TEXT when it
// could not be had whole (too long, or not a text).
void EndPaste(const char *text, size_t length)
{
    selections.paste.active = false;
    CorePasteEvent(text, static_cast<int>(length));
    selections.paste.received = std::string();
}

struct AnswerProperty {
    bool read;
    Atom type;
    int format;
    unsigned long count, after;  // items read, bytes left unread
    unsigned char *data;
};

// Up to `bytes` of the answer; the property stays until DropAnswerProperty.
AnswerProperty ReadAnswerProperty(unsigned long bytes)
{
    AnswerProperty answer{};
    const long longs = static_cast<long>((bytes + 3) / 4);
    answer.read = XGetWindowProperty(selections.display, selections.transfer, selections.pasteProperty, 0, longs,
                                     False, AnyPropertyType, &answer.type, &answer.format, &answer.count,
                                     &answer.after, &answer.data) == Success;
    return answer;
}

void FreeAnswer(AnswerProperty *answer)
{
    if (answer->data != nullptr) XFree(answer->data);
    answer->data = nullptr;
}

// INCR: the property names the text's size at least; deleting it asks the
// owner for the first piece.
void StartPieces(const AnswerProperty &answer)
{
    PendingPaste &paste = selections.paste;
    paste.incremental = true;
    paste.since = X11MonotonicSeconds();
    const long atLeast = answer.format == 32 && answer.count > 0 ? *reinterpret_cast<const long *>(answer.data) : 0;
    if (atLeast < 0 || static_cast<unsigned long>(atLeast) > PASTE_LIMIT_BYTES) {
        paste.refused = true;
        CorePasteEvent(REFUSED_TEXT, 1);
    }
}

void TakeAnswer()
{
    AnswerProperty answer = ReadAnswerProperty(PASTE_LIMIT_BYTES);
    if (answer.read && answer.type == selections.incr) {
        StartPieces(answer);
    } else if (answer.read && answer.format == 8 && IsText(answer.type) && answer.after == 0) {
        EndPaste(reinterpret_cast<const char *>(answer.data), answer.count);
    } else if (answer.read && answer.format == 8 && IsText(answer.type)) {
        EndPaste(REFUSED_TEXT, 1);
    } else {
        selections.paste.active = false;  // not a text: nothing to paste
    }
    FreeAnswer(&answer);
    DropAnswerProperty();
}

// The owner wrote the next piece; an empty one ends the text. Past the
// limit the pieces are only measured and deleted, so the owner still
// finishes rather than wait for us.
void TakePiece()
{
    PendingPaste &paste = selections.paste;
    paste.since = X11MonotonicSeconds();
    if (paste.refused) {
        AnswerProperty size = ReadAnswerProperty(0);
        const bool last = size.read && size.after == 0;
        FreeAnswer(&size);
        DropAnswerProperty();
        if (last) paste.active = false;
        return;
    }
    AnswerProperty piece = ReadAnswerProperty(PASTE_LIMIT_BYTES - paste.received.size() + 1);
    const bool text = piece.read && piece.format == 8 && IsText(piece.type);
    if (text && piece.count == 0 && piece.after == 0) {
        EndPaste(paste.received.data(), paste.received.size());
    } else if (text && piece.after == 0 && paste.received.size() + piece.count <= PASTE_LIMIT_BYTES) {
        paste.received.append(reinterpret_cast<const char *>(piece.data), piece.count);
    } else {
        paste.refused = true;
        paste.received = std::string();
        CorePasteEvent(REFUSED_TEXT, 1);
    }
    FreeAnswer(&piece);
    DropAnswerProperty();
}

bool IsOurs(Window window)
{
    return window == selections.window || (window != 0 && window == selections.transfer);
}

void ReceiveAnswer(const XSelectionEvent &answer)
{
    PendingPaste &paste = selections.paste;
    if (!selections.interned) return;
    if (!paste.active || paste.incremental || answer.requestor != selections.transfer ||
        answer.selection != paste.selection || answer.target != paste.target) {
        // A late or stray answer is not kept on the server either; a forged
        // one may name a property that is no atom.
        if (answer.property != None && IsOurs(answer.requestor)) {
            const int span = BeginX11ErrorSpan(selections.display);
            XDeleteProperty(selections.display, answer.requestor, answer.property);
            EndX11ErrorSpan(selections.display, span);
            XFlush(selections.display);
        }
        return;
    }
    if (answer.property == None) {
        paste.active = false;
        // No UTF-8 from this owner: Latin-1 then.
        if (paste.target == selections.utf8String) Ask(paste.selection, XA_STRING);
        return;
    }
    TakeAnswer();
}

bool OnPropertyNotify(const XPropertyEvent &event)
{
    if (selections.transfer == 0 || event.window != selections.transfer) return false;
    const PendingPaste &paste = selections.paste;
    if (paste.active && paste.incremental && event.atom == selections.pasteProperty &&
        event.state == PropertyNewValue) {
        TakePiece();
    }
    return true;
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
    if (!X11ConnectionLost()) {
        if (selections.ownsPrimary) XSetSelectionOwner(selections.display, XA_PRIMARY, None, selections.lastTime);
        if (selections.ownsClipboard) {
            XSetSelectionOwner(selections.display, selections.clipboard, None, selections.lastTime);
        }
        if (selections.transfer != 0) XDestroyWindow(selections.display, selections.transfer);
    }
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
    case PropertyNotify: return OnPropertyNotify(event.xproperty);
    default: return false;
    }
}

void X11SelectionTick()
{
    PendingPaste &paste = selections.paste;
    if (!paste.active || X11MonotonicSeconds() - paste.since <= UNANSWERED_SECONDS) return;
    paste.active = false;
    paste.received = std::string();
    // Whatever a silent owner left behind goes too.
    if (selections.transfer != 0 && !X11ConnectionLost()) DropAnswerProperty();
}

X11ClipboardHold X11HeldClipboard()
{
    X11ClipboardHold hold{};
    hold.held = selections.display != nullptr && selections.interned && selections.ownsClipboard;
    hold.display = selections.display;
    hold.window = selections.window;
    hold.time = selections.lastTime;
    return hold;
}

void X11OwnSelections(const char *text)
{
    if (selections.display == nullptr || X11ConnectionLost()) return;
    InternAtoms();
    Display *display = selections.display;
    selections.text = text;
    selections.ownedFrom = selections.lastTime;
    XSetSelectionOwner(display, selections.clipboard, selections.window, selections.lastTime);
    XSetSelectionOwner(display, XA_PRIMARY, selections.window, selections.lastTime);
    selections.ownsClipboard = XGetSelectionOwner(display, selections.clipboard) == selections.window;
    selections.ownsPrimary = XGetSelectionOwner(display, XA_PRIMARY) == selections.window;
}

// A paste is in flight until its text, or its refusal, has gone to the core.
bool X11PasteInFlight()
{
    return selections.paste.active && !selections.paste.refused;
}

void X11RequestSelection(int selection)
{
    if (selections.display == nullptr || X11ConnectionLost()) return;
    InternAtoms();
    const Atom atom = selection == PASTE_PRIMARY ? XA_PRIMARY : selections.clipboard;
    // Our own text needs no trip through the server.
    if (Owns(atom)) {
        selections.paste.active = false;
        CorePasteEvent(selections.text.data(), static_cast<int>(selections.text.size()));
        return;
    }
    // A paste still coming in is given up; its leftovers go.
    if (selections.paste.active && selections.transfer != 0) DropAnswerProperty();
    Ask(atom, selections.utf8String);
}
