/*
 * The memory a flood of events leaves behind. Keys that pile up while the
 * program is stopped are read into Xlib's queue all at once by the first
 * round trip after it; Xlib keeps every node of that queue for reuse, and
 * freed memory stays with the process. Once the flood is caught up with,
 * both are given back.
 */
#ifndef CALC_X11_EVENT_MEMORY_H
#define CALC_X11_EVENT_MEMORY_H

#include <X11/Xlib.h>

// Queues longer than this are a flood.
constexpr int X11_FLOOD_EVENTS = 4096;

// Gives back the queue nodes Xlib keeps for reuse and the heap's free pages;
// call it with the queue empty, after a flood (it walks every kept node).
void GiveBackX11EventMemory(Display *display);

#endif
