/*
 * The X11 backend's keys as the assistive key listener wants them: the key
 * symbol with the modifiers applied and what the key types, looked up
 * without the input method, whose composing is its own affair.
 */
#include "x11_assistive_keys.h"

#include "assistive_keys.h"

#include <X11/Xutil.h>

void ReportX11AssistiveKey(XKeyEvent *event, bool pressed)
{
    if (!AssistiveKeysWanted()) return;
    AssistiveKey key{};
    key.pressed = pressed;
    key.keycode = event->keycode;
    key.modifiers = event->state & 0xFFu;
    key.time = static_cast<unsigned>(event->time);
    char typed[8];
    KeySym keysym = NoSymbol;
    XKeyEvent copy = *event;
    copy.type = KeyPress;  // a release looks up what its press typed
    const int length = XLookupString(&copy, typed, sizeof typed, &keysym, nullptr);
    key.keysym = static_cast<unsigned>(keysym);
    DescribeAssistiveKey(typed, length, keysym != NoSymbol ? XKeysymToString(keysym) : nullptr, &key);
    ReportAssistiveKey(&key);
}
