/*
 * The window's icon, built into the program: the project's icon rendered at
 * 16, 32, 48, 64 and 128 pixels square, for the window manager to pick from.
 */
#ifndef CALC_WINDOW_ICON_H
#define CALC_WINDOW_ICON_H

#include <cstdint>

struct WindowIconImage {
    int width;
    int height;
    const uint8_t *rgba;  // width x height x 4 bytes, rows top to bottom, alpha not premultiplied
};

int WindowIconCount();

// The images from the smallest up; out of range: an empty one.
WindowIconImage WindowIconAt(int index);

#endif
