/*
 * The window's pixels on the CPU, presented through X11 without OpenGL.
 *
 * The canvas follows the window's size and holds 0xAARRGGBB pixels that the
 * renderer draws into; presenting puts a box of them into the window. Where
 * the server offers shared memory (MIT-SHM) the image lives in a segment the
 * server reads directly; otherwise it travels in the request. Where the
 * window's visual takes the canvas's pixels as they are, the canvas is the
 * image itself; any other TrueColor visual of depth 16, 24 or 32 gets the
 * presented box converted into its own layout.
 *
 * Xlib stays out of this header (its macros None, Bool and Status clash with
 * raylib's names); its types appear as opaque handles.
 */
#ifndef CALC_X11_CANVAS_H
#define CALC_X11_CANVAS_H

#include "pixel_canvas.h"
#include "x11_canvas_pixels.h"

#include <cstdint>

struct _XDisplay;
struct _XGC;
struct _XImage;

struct X11Canvas {
    _XDisplay *display;
    unsigned long window;     // Window
    void *visual;             // Visual *
    _XGC *gc;
    X11PixelConverter converter;
    bool direct;              // the image takes the canvas's pixels as they are
    bool shmOffered;          // the server has MIT-SHM
    int scanlinePad;          // bits a row of the image is padded to
    int width, height;        // 0 x 0 until the first resize, and after a failed one
    _XImage *image;           // the pixels in the visual's layout
    bool shmAttached;         // the image lives in a segment the server has attached
    int shmId;
    unsigned long shmSegment; // ShmSeg
    uint32_t *pixels;         // the canvas when it is not the image itself
};

// Opens the canvas for the window's own visual. False, with the reason in
// *failure, when the visual is not TrueColor of depth 16, 24 or 32.
bool OpenX11Canvas(X11Canvas *canvas, _XDisplay *display, unsigned long window, const char **failure);

// New pixel storage for a window of this size, the old given back first. The
// pixels start as zeros. False (and no storage) when the memory cannot be had.
bool ResizeX11Canvas(X11Canvas *canvas, int width, int height);

// Where the renderer draws: null pixels while there is no storage.
PixelCanvas X11CanvasPixels(const X11Canvas *canvas);

// Puts the box (clipped to the canvas) into the window at the same place and
// returns once the server has taken it, so the canvas may be drawn again.
bool PresentX11Canvas(X11Canvas *canvas, int x, int y, int width, int height);

// Gives back the storage, the segment and the GC; the display stays open.
void CloseX11Canvas(X11Canvas *canvas);

#endif
