/*
 * The clipboard outlives the window: at exit, a clipboard manager, when one
 * runs, is asked to take over the text we hold in CLIPBOARD.
 *
 * The manager (the owner of CLIPBOARD_MANAGER) is asked to convert its
 * selection to SAVE_TARGETS, with our targets listed; it then asks us for
 * our text (MULTIPLE included), which is served as always, takes CLIPBOARD
 * over and answers. The wait is bounded (a second at most): a manager that
 * never answers costs that second, and without a manager, or without a
 * clipboard of ours, nothing is asked and nothing waits.
 */
#ifndef CALC_PLATFORM_X11_CLIPBOARD_MANAGER_H
#define CALC_PLATFORM_X11_CLIPBOARD_MANAGER_H

// Before the selections let go (X11SelectionDetach) and the window goes.
// Events other than the selections' are dropped meanwhile: the window is closing.
void HandX11ClipboardToManager();

#endif
