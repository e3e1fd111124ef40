/*
 * Which focus events of our window are the keyboard really coming or going.
 *
 * A keyboard grab (another client's, or the window manager's for a key it
 * binds) reports itself as focus going and coming back (modes NotifyGrab and
 * NotifyUngrab), and the focus moving between other windows under the
 * pointer tells the pointer's window too (details NotifyPointer,
 * NotifyPointerRoot, NotifyDetailNone). Neither moves our keyboard focus.
 */
#ifndef CALC_X11_FOCUS_H
#define CALC_X11_FOCUS_H

// mode and detail as a FocusIn or FocusOut event gives them.
bool X11FocusReallyChanges(int mode, int detail);

#endif
