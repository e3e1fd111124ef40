/*
 * Typed characters from key presses: through the X input method once it is
 * open (so dead keys and Compose sequences work), and from the keyboard
 * mapping alone before that, so nothing typed while it opens is lost.
 *
 * Control characters (below 32, and 127) are not typed text. Only the X11
 * backend includes this, after Xlib.
 */
#ifndef CALC_X11_TEXT_INPUT_H
#define CALC_X11_TEXT_INPUT_H

#include <X11/Xlib.h>

struct X11TextInput {
    XIM method;
    XIC context;
    bool focused;
};

// The most characters one key press types.
constexpr int X11_MAX_TYPED = 64;

// Opens the input method for the window (after the program's locale has been
// taken for character handling); false when there is none, and key presses
// keep being read through the keyboard mapping. *eventMask gets the events
// the input method needs the window to select.
bool OpenX11TextInput(X11TextInput *input, Display *display, Window window, long *eventMask);
void CloseX11TextInput(X11TextInput *input);

void SetX11TextInputFocus(X11TextInput *input, bool focused);

// The characters a key press types, as Unicode codepoints; returns how many.
// `filtered`: the input method took the event (part of a sequence): no text.
int X11TypedCodepoints(X11TextInput *input, XKeyEvent *event, bool filtered, unsigned int *codepoints);

#endif
