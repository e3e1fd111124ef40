/*
 * What a client may ask of the module, and how much: every offset and index
 * from a client is checked without overflow, the search for the character
 * at a point takes a logarithmic number of box lookups, the window's place
 * is asked of the calculator once a wait however many boxes are asked, and
 * a wait serves a bounded number of messages, so that a client that asks a
 * lot cannot hold the frames back.
 */
#ifndef CALC_A11Y_LIMITS_H
#define CALC_A11Y_LIMITS_H

#include "a11y_module.h"

// Messages one wait takes from the buses, all of them together, at most;
// the rest stay queued and the wait after serves them.
constexpr int MESSAGES_PER_WAIT = 16;

// The offset step characters away from offset, when it lies within a text
// of length characters; false (and *at untouched) otherwise, at any ints.
bool StepWithinText(int offset, int step, int length, int *at);

// A client's range from start to end (end negative or past the text: the
// text's end) made 0 <= start <= end <= length.
void ClampRangeToText(int length, int *start, int *end);

// Looks up the box of a character.
typedef A11yBox (*CharacterBoxLookup)(int offset, void *context);

// The offset whose box holds the point, or -1. The boxes of a line follow
// one another left to right (each ends at or before the next one's right
// end), so a binary search on their right edges finds it.
int OffsetAtPoint(int length, int x, int y, CharacterBoxLookup box, void *context);

// The window's top-left corner on the screen, asked of the calculator once
// a wait; false when the calculator does not know it.
bool WindowPlacementThisWait(const A11yHost *host, int *x, int *y);

// A new wait: the window may have moved.
void ForgetWindowPlacement();

#endif
