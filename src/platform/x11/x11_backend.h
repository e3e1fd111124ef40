/*
 * The X11 backend's window, clock, wait and frames: its part of the
 * functions backend.h names, under its own names, which its table
 * (x11_backend_table.cpp) hands to the backend choice.
 */
#ifndef CALC_PLATFORM_X11_BACKEND_H
#define CALC_PLATFORM_X11_BACKEND_H

#include "draw_list.h"

bool X11OpenWindow(int width, int height, const char *title, unsigned int configFlags);
void X11CloseWindow();
bool X11HasWindow();
void X11SetMinSize(int width, int height);
double X11Time();
bool X11WaitEvents(double seconds);
void X11FrameStarts();
void X11Present(const DrawList &frame, DrawRegion region, bool whole);
bool X11ReadRootProperty(const char *name, char *text, int capacity);
bool X11WindowPlacement(int *x, int *y, bool *focused);

#endif
