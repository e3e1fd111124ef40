/*
 * Assistive pointer: an assistive technology's click on a cell, fed to the
 * core as the mouse's own events so that the panels handle it as a click.
 *
 * Clicks come while the frame loop waits (from the module's bus handlers),
 * and a press goes in there, with the pointer on the cell's centre: it ends
 * the wait, and the frame after it handles it in the panel slot like any
 * click. FinishAssistiveClick, called once a frame after the panels, lets the
 * button go and puts the pointer back where the user's mouse is; the next
 * queued click is pressed in the wait that follows.
 */
#ifndef CALC_PLATFORM_ASSISTIVE_POINTER_H
#define CALC_PLATFORM_ASSISTIVE_POINTER_H

// Queues a left click at the point, in window pixels, and presses it at once
// when no other is pressed; false when the queue is full. Called in the wait.
bool QueueAssistiveClick(float x, float y);

// In the frame wait: presses the next queued click once the last is released.
void PressQueuedAssistiveClick();

// Once a frame, after the panels have handled the frame's input.
void FinishAssistiveClick();

// The window's top-left corner on the screen (x and y may be null) and
// whether it has the input focus, from the backend.
bool AssistiveWindowPlacement(int *x, int *y, bool *focused);

// A text property of the X root window (AT_SPI_BUS), from the backend.
bool AssistiveRootProperty(const char *name, char *text, int capacity);

#endif
