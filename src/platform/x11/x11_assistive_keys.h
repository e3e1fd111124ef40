/*
 * The X11 backend's keys for the assistive key listener (assistive_keys.h).
 */
#ifndef CALC_PLATFORM_X11_ASSISTIVE_KEYS_H
#define CALC_PLATFORM_X11_ASSISTIVE_KEYS_H

#include <X11/Xlib.h>

// Reports a press or a release, when anyone listens.
void ReportX11AssistiveKey(XKeyEvent *event, bool pressed);

#endif
