/*
 * Whether the pointer is inside a hold window, from its crossings as two
 * connections tell them.
 *
 * Entries come on the connection that places the window, each with the
 * serial of the last of its requests the server had taken; one from before
 * the window was put where it is now tells of another place and is left
 * aside. Leaves come on another connection, read before or after the
 * entries around them, so which of the last entry and the last leave came
 * later is told by their server times alone; one of the same millisecond
 * counts as a leave, so that a doubt never holds the pointer.
 *
 * No server is needed: the X11 backend feeds the events in.
 */
#ifndef CALC_X11_HOLD_CROSSINGS_H
#define CALC_X11_HOLD_CROSSINGS_H

struct X11HoldCrossings {
    unsigned long placedSerial;  // the first request that put the window where it is
    bool entered;                // an entry since then
    bool left;                   // a leave, ever
    unsigned long enteredAt, leftAt;  // the server's times (X's Time, in ms) of the last of each
};

// The window is put somewhere new (moved, mapped or unmapped) with requests
// from this serial on: entries before it no longer count.
void X11HoldPlaced(X11HoldCrossings *crossings, unsigned long serial);

// An entry with its event's serial and time; false when it is from before
// the window's placing, and changes nothing.
bool X11HoldEntered(X11HoldCrossings *crossings, unsigned long serial, unsigned long time);

// A leave at this time; true when it ends a stay the crossings read so far
// put the pointer in (an entry read already that came after it stands).
bool X11HoldLeft(X11HoldCrossings *crossings, unsigned long time);

// The pointer entered the window where it is now and has not left it since.
bool X11HoldInside(const X11HoldCrossings &crossings);

#endif
