/*
 * The X connection's errors and its loss, with one handler for the run,
 * installed as the connection opens.
 *
 * Requests that may fail through no fault of ours (on another client's
 * window or property: answering a selection request, reading the targets a
 * requestor listed) go in a span; an error of a request in a span is
 * counted on the span and said nowhere, so it ends that one transfer and
 * nothing else. Every other error is on a resource of ours and goes to the
 * core as a window problem, which the shell tells the user: once for each
 * kind of failure (error and request), not again at every frame.
 *
 * The connection lost (the server ended, or it closed our connection) is
 * only noted: Xlib's handlers would print their own message and end the
 * program. The core is told, the backend makes no further requests, and
 * the frame loop ends through the shell, which says so in its own words.
 */
#ifndef CALC_PLATFORM_X11_ERROR_TRAP_H
#define CALC_PLATFORM_X11_ERROR_TRAP_H

#include <X11/Xlib.h>

// What the backend is told: an error on a resource of ours (a line for the
// user), and the loss of a connection (once).
struct X11ErrorReports {
    void (*ownError)(const char *text);
    void (*connectionLost)();
};

// The window's connection: errors and loss from here on are ours to handle.
void InstallX11ErrorHandlers(Display *display, X11ErrorReports reports);
// Another connection of ours (the pointer's): its loss counts the same.
void WatchX11ConnectionLoss(Display *display);
// Every connection of ours is closed: Xlib's own handlers are back.
void RemoveX11ErrorHandlers();

// True once any connection of ours has been lost.
bool X11ConnectionLost();

// A span of requests whose errors are expected: from Begin to End, on the
// window's connection (on a connection without the handlers, as a probe's,
// the first span installs the error handler, which hands every error
// outside spans to the handler there was before). At most X11_ERROR_SPANS are open or in flight at a
// time; Begin waits for the server (one round trip) when all are taken.
constexpr int X11_ERROR_SPANS = 16;
int BeginX11ErrorSpan(Display *display);
// Closes the span and returns how many of its requests failed so far: all
// of them once the server has answered every one (XSync before End).
int EndX11ErrorSpan(Display *display, int span);
// How many of the span's requests have failed so far.
int X11ErrorSpanErrors(int span);

#endif
