/*
 * xtest_input: the accessibility tests' hands. Focuses the calculator's
 * window and types through XTest, as a user at the keyboard would:
 *
 *   xtest_input type TEXT     one tap per character
 *   xtest_input key NAME      one tap of a named key (Return, Tab, F1, Left, ...)
 *
 * Exits 0 once the input is sent and synced, 1 when the display or the
 * window cannot be had.
 */
#include "xharness.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "type") != 0 && std::strcmp(argv[1], "key") != 0)) {
        std::fputs("usage: xtest_input type TEXT | key NAME\n", stderr);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    xh::XWindow window = 0;
    if (!xh::FindWindowByTitle(display, "Calculator", 10.0, &window) || !xh::FocusWindow(display, window)) {
        std::fprintf(stderr, "xtest_input: %s\n", xh::LastError().c_str());
        return 1;
    }
    bool sent = false;
    if (argv[1][0] == 't') {
        sent = xh::TypeText(display, argv[2]);
    } else {
        const KeySym key = XStringToKeysym(argv[2]);
        sent = key != NoSymbol && xh::TapKey(display, key);
    }
    xh::Sync(display);
    XCloseDisplay(display);
    return sent ? 0 : 1;
}
