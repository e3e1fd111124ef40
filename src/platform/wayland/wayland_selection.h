/*
 * Copy and paste the Wayland way: the data device for the clipboard and the
 * primary selection protocol for PRIMARY (the middle click), offering one
 * text as UTF-8.
 *
 * A paste asks the owner for its text through a pipe and never waits for
 * it: the pipe is read in the frame waits as the text comes, and the text
 * goes to the core whole once the owner closes its end. A text longer than
 * any paste can take is refused whole; an owner that does not finish within
 * a second loses only that paste. Only one paste is in flight; a newer one
 * replaces it.
 */
#ifndef CALC_WAYLAND_SELECTION_H
#define CALC_WAYLAND_SELECTION_H

#include <cstdint>

struct wl_registry;

// Binds the global when it is a selection manager's.
void WaylandSelectionGlobal(wl_registry *registry, uint32_t name, const char *interface, uint32_t version);
// The seat is known: the devices are made.
void WaylandSelectionOpen();
void WaylandSelectionClose();

// The pipe of the paste in flight, -1 when none.
int WaylandPasteDescriptor();
void WaylandPasteReadable();
// Drops a paste whose owner took too long; the deadline of the one in flight, 0 when none.
double WaylandSelectionTick(double now);

void WaylandOwnSelections(const char *text);
void WaylandRequestSelection(int selection);
// Until the paste's text, or its refusal, has gone to the core, or it was given up.
bool WaylandPasteInFlight();

#endif
