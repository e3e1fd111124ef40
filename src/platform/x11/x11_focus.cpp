/*
 * Which focus events of our window are the keyboard really coming or going.
 */
#include "x11_focus.h"

#include <X11/X.h>

bool X11FocusReallyChanges(int mode, int detail)
{
    if (mode != NotifyNormal && mode != NotifyWhileGrabbed) return false;
    return detail != NotifyPointer && detail != NotifyPointerRoot && detail != NotifyDetailNone;
}
