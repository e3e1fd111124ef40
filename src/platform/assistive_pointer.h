/*
 * Assistive pointer: an assistive technology's click on a cell, fed to the
 * core as the mouse's own events so that the panels handle it as a click.
 *
 * The press goes in at once (it ends the frame wait), with the pointer on the
 * cell's centre; the frame after it handles it in the panel slot like any
 * click. FinishAssistiveClick, called once a frame, then lets the button go
 * and puts the pointer back where the user's mouse is, and starts the next
 * click queued meanwhile.
 */
#ifndef CALC_PLATFORM_ASSISTIVE_POINTER_H
#define CALC_PLATFORM_ASSISTIVE_POINTER_H

// Queues a left click at the point, in window pixels; false when the queue is full.
bool QueueAssistiveClick(float x, float y);

// Once a frame, after the panels have handled the frame's input.
void FinishAssistiveClick();

// The window's top-left corner on the screen and its focus, from the backend.
bool AssistiveWindowPlacement(int *x, int *y, bool *focused);

// A text property of the X root window (AT_SPI_BUS), from the backend.
bool AssistiveRootProperty(const char *name, char *text, int capacity);

#endif
