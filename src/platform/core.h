/*
 * The core's side for backends: the events a backend feeds in, and what it
 * may read back.
 *
 * Events are taken as they come; the core sorts them into the frame's input.
 * A key press, a key repeat, a character or a mouse button asks the core to
 * wake: the frame wait ends and the next frame starts at once, so input shows
 * without waiting for the frame deadline. Pointer motion, resizes and exposes
 * wait for the deadline.
 */
#ifndef CALC_PLATFORM_CORE_H
#define CALC_PLATFORM_CORE_H

#include "glyph_atlas.h"

enum CoreKeyAction {
    CORE_KEY_PRESS,
    CORE_KEY_REPEAT,
    CORE_KEY_RELEASE,
};

void CoreKeyEvent(int key, CoreKeyAction action);
void CoreCharEvent(unsigned int codepoint);
void CoreMouseButtonEvent(int button, bool down);
void CoreMouseMoveEvent(float x, float y);
void CoreWindowSizeEvent(int width, int height);
void CoreCloseEvent();
// What is on the screen was lost (an expose): the next frame is shown whole.
void CoreRepaintEvent();

// A failure the window met that the user must be told of (the shell tells
// it, through TakeWindowProblem); the text is copied.
void CoreWindowProblem(const char *text);

// True once an event has asked to wake since the frame wait began.
bool CoreWakeRequested();

// Back to the state before any window: the recording backend starts each test here.
void CoreReset();

// The glyph atlas that text draws sample.
const GlyphAtlas &CoreGlyphAtlas();

// The draw list of the frame on the screen: the last one presented.
const DrawList &CorePresentedDrawList();

#endif
