/*
 * The pointer's shapes from the cursor theme's files, one buffer a shape
 * shown (wayland_cursor_file.h), in place of loading the whole theme: a
 * theme holds a hundred cursors or more and the window shows three.
 */
#ifndef CALC_WAYLAND_CURSOR_H
#define CALC_WAYLAND_CURSOR_H

// Shows the named shape at the size (in buffer pixels) on the pointer, the
// theme's "left_ptr" where it has no such shape; false when neither could
// be had (the caller then shows it its own way).
bool WaylandShowThemeCursor(const char *name, int size);

void WaylandCloseThemeCursors();

#endif
