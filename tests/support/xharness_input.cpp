/*
 * X harness, input: keys, text, bursts, pointer motion and clicks through XTest.
 */
#include "xharness_input.h"

#include "xharness_internal.h"
#include "xharness_process.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace xh {

namespace {

// Turns characters, keysyms and coordinates into XTest events, which reach a program like real
// input. The keyboard functions look up the physical key in the server's mapping before sending
// anything for it. Taps sync, hold and sync again, while a burst resolves all its keys beforehand
// and syncs once at the end. Pointer positions given relative to a window are translated to the
// root window first, as XTest moves the pointer on the screen.
struct KeyStroke {
    KeyCode code = 0;
    bool shift = false;
};

// The key a user would press for the keysym, and whether with shift. Of the
// keys that carry it unshifted or shifted, the lowest keycode wins: that is the
// main keyboard's key ('(' is shift+9, not the extra key some keymaps add).
bool StrokeFor(Display *display, KeySymbol keysym, KeyStroke *stroke)
{
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    KeySym *map = XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    if (map == nullptr) return Fail("cannot read the keyboard mapping");
    bool found = false;
    for (int code = minCode; code <= maxCode && !found; ++code) {
        // The mapping is one flat table with perCode entries for each keycode: with minCode 8 and
        // perCode 7, keycode 10 starts at entry 14.
        const KeySym *syms = map + static_cast<long>(code - minCode) * perCode;
        // Level 0 is the plain key and level 1 the key with shift. Higher levels need other
        // modifiers, which KeyStroke cannot express.
        for (int level = 0; level < 2 && level < perCode && !found; ++level) {
            if (syms[level] == keysym) {
                *stroke = KeyStroke{static_cast<KeyCode>(code), level == 1};
                found = true;
            }
        }
    }
    XFree(map);
    return found || Fail("no key produces keysym " + std::to_string(keysym));
}

// Return, Tab and BackSpace have keysyms outside Latin-1, so they are mapped by hand. The cast
// keeps a byte such as 0xE9 at 233 where char is signed.
KeySymbol KeysymForChar(char c)
{
    switch (c) {
    case '\n': return XK_Return;
    case '\t': return XK_Tab;
    case '\b': return XK_BackSpace;
    default: return static_cast<unsigned char>(c);  // Latin-1 keysyms equal their codes
    }
}

bool SendKey(Display *display, KeyCode code, bool down)
{
    // The last argument is a delay in milliseconds; CurrentTime is 0, so the event is sent without
    // one.
    if (XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime) == 0) return Fail("XTestFakeKeyEvent failed");
    return true;
}

// Shift goes down before the key and StrokeUp releases it after the key, so it is held for the
// whole stroke.
bool StrokeDown(Display *display, const KeyStroke &stroke)
{
    if (stroke.shift && !SendKey(display, XKeysymToKeycode(display, XK_Shift_L), true)) return false;
    return SendKey(display, stroke.code, true);
}

bool StrokeUp(Display *display, const KeyStroke &stroke)
{
    if (!SendKey(display, stroke.code, false)) return false;
    return !stroke.shift || SendKey(display, XKeysymToKeycode(display, XK_Shift_L), false);
}

bool TapStroke(Display *display, const KeyStroke &stroke)
{
    if (!StrokeDown(display, stroke)) return false;
    // Without this sync the press could wait in Xlib's output buffer and reach the server together
    // with the release, which would undo the hold.
    XSync(display, False);
    SleepMs(TAP_HOLD_MS);
    if (!StrokeUp(display, stroke)) return false;
    XSync(display, False);
    return true;
}

}  // namespace

bool TapKey(Display *display, KeySymbol keysym)
{
    KeyStroke stroke;
    return StrokeFor(display, keysym, &stroke) && TapStroke(display, stroke);
}

// Only the key itself is sent, even where the keysym needs shift; a caller who wants the shifted
// sign has to hold shift with a call of its own.
bool PressKey(Display *display, KeySymbol keysym)
{
    KeyStroke stroke;
    if (!StrokeFor(display, keysym, &stroke) || !SendKey(display, stroke.code, true)) return false;
    XFlush(display);
    return true;
}

bool ReleaseKey(Display *display, KeySymbol keysym)
{
    KeyStroke stroke;
    if (!StrokeFor(display, keysym, &stroke) || !SendKey(display, stroke.code, false)) return false;
    XFlush(display);
    return true;
}

// A character without a key ends the typing there, with the earlier characters already sent.
bool TypeText(Display *display, const std::string &text)
{
    for (char c : text) {
        KeyStroke stroke;
        if (!StrokeFor(display, KeysymForChar(c), &stroke) || !TapStroke(display, stroke)) return false;
    }
    return true;
}

bool TypeBurst(Display *display, const std::string &text)
{
    // Each lookup waits for an answer from the server and would stretch the burst, so all of them
    // come first. A character without a key then also fails before anything is typed.
    std::vector<KeyStroke> strokes;
    for (char c : text) {
        KeyStroke stroke;
        if (!StrokeFor(display, KeysymForChar(c), &stroke)) return false;
        strokes.push_back(stroke);
    }
    for (const KeyStroke &stroke : strokes) {
        if (!StrokeDown(display, stroke) || !StrokeUp(display, stroke)) return false;
    }
    XSync(display, False);
    return true;
}

bool MoveMouse(Display *display, XWindow window, int x, int y)
{
    Window child;
    int rootX = 0, rootY = 0;
    // The program under test may close its window at any moment; the trap turns the resulting X
    // error into a false return.
    BeginErrorTrap();
    Bool same = XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    if (!EndErrorTrap(display) || !same) return Fail("MoveMouse: the window is gone");
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XFlush(display);
    return true;
}

bool MoveMouseOnScreen(Display *display, int x, int y)
{
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XFlush(display);
    return true;
}

bool PressButton(Display *display, int button)
{
    if (XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime) == 0) {
        return Fail("XTestFakeButtonEvent failed");
    }
    XFlush(display);
    return true;
}

bool ReleaseButton(Display *display, int button)
{
    if (XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime) == 0) {
        return Fail("XTestFakeButtonEvent failed");
    }
    XFlush(display);
    return true;
}

bool Click(Display *display, XWindow window, int x, int y, int button)
{
    if (!MoveMouse(display, window, x, y) || !PressButton(display, button)) return false;
    // As in TapStroke, the press must have reached the server before the hold time starts.
    XSync(display, False);
    SleepMs(TAP_HOLD_MS);
    if (!ReleaseButton(display, button)) return false;
    XSync(display, False);
    return true;
}

}  // namespace xh
