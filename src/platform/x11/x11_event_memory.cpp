/*
 * The memory a flood of events leaves behind.
 */
#include "x11_event_memory.h"

// Xlib's own record of the display, for its list of spare queue nodes.
#include <X11/Xlibint.h>
#include <malloc.h>

void GiveBackX11EventMemory(Display *display)
{
    LockDisplay(display);
    _XQEvent *spare = display->qfree;
    display->qfree = nullptr;
    UnlockDisplay(display);
    while (spare != nullptr) {
        _XQEvent *next = spare->next;
        Xfree(spare);
        spare = next;
    }
    malloc_trim(0);
}
