/*
 * Putting a changed box of the back buffer straight into the X window.
 *
 * With a software rasterizer a buffer swap sends the whole window to the X
 * server, however little changed. Where the window's pixels are 32-bit BGRX
 * (the usual TrueColor visual), the layer can instead read back just the box
 * it rendered again and put it into the window itself; the back buffer keeps
 * the whole frame for the next full swap.
 */
#ifndef CALC_X11_PRESENT_H
#define CALC_X11_PRESENT_H

#include "draw_list.h"
#include "gl_functions.h"

#include <cstdint>
#include <vector>

struct GLFWwindow;

struct X11Present {
    bool usable;
    void *display;           // Display *
    unsigned long window;    // Window
    void *visual;            // Visual *
    void *gc;                // GC
    std::vector<uint32_t> pixels;
};

// Usable only for a window whose visual takes our pixels as they come from
// OpenGL (depth 24, red, green and blue in bytes 2, 1, 0, the server's byte
// order least significant first).
void OpenX11Present(X11Present *present, GLFWwindow *window);
void CloseX11Present(X11Present *present);

// Reads the box (framebuffer pixels counted from the top) from the back
// buffer and puts it into the window at the same place.
void PutRegion(X11Present *present, const GlFunctions &gl, DrawRegion region, int framebufferHeight);

#endif
