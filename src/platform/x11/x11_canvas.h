/*
 * The window's pixels on the CPU, presented through X11 without OpenGL.
 *
 * The canvas follows the window's size and holds 0xAARRGGBB pixels that the
 * renderer draws into; presenting puts a box of them into the window. Where
 * the server offers shared memory (MIT-SHM) the image of a canvas up to 16 MB
 * lives in a segment the server reads directly; otherwise, and for larger
 * canvases (whose fresh segment costs more to fault in than the image costs
 * to send), it travels in the request. A larger canvas (up to 64 MB) that
 * has stood at its size moves into a segment while the app has nothing to
 * do, a step of a millisecond or two at a time (ShareX11CanvasStep), so
 * that its later whole frames are not sent. A box put
 * from a segment is not waited for: the next draw over it waits, if the
 * server has not yet been heard from past that put. Where the
 * window's visual takes the canvas's pixels as they are, the canvas is the
 * image itself; any other TrueColor visual of depth 15, 16, 24, 30 or 32 gets the
 * presented box converted into its own layout.
 *
 * A shared segment is marked for removal as soon as it is attached here, so
 * it goes with the last detach however the program or the server ends; and
 * it is used only once the server has shown that it sees this very segment
 * (a marker written here and read back through the server).
 *
 * Xlib stays out of this header (its macros None, Bool and Status clash with
 * raylib's names); its types appear as opaque handles.
 */
#ifndef CALC_X11_CANVAS_H
#define CALC_X11_CANVAS_H

#include "pixel_canvas.h"
#include "x11_canvas_pixels.h"

#include <cstddef>
#include <cstdint>

struct _XDisplay;
struct _XGC;
struct _XImage;

// One size's pixel storage.
struct X11CanvasStorage {
    _XImage *image;           // the pixels in the visual's layout; null: no storage
    bool shmAttached;         // the image lives in a segment the server has attached
    int shmId;
    unsigned long shmSegment; // ShmSeg
    uint32_t *pixels;         // the canvas when it is not the image itself
    int width, height;
    size_t bytes;             // the image's plain memory, when not shared
};

// A segment made ready for a canvas in plain memory, step by step: its
// pages brought in, then the canvas moved into it, then read once by the
// server, band by band, so that no later frame pays for a first touch.
struct X11ShareSteps {
    char *address;     // the segment being filled in; null: none
    int shmId;
    size_t bytes;
    size_t populated;  // bytes of it whose pages are in
    bool reading;      // the canvas lives in it now, read by the server up to readRows
    int readRows;
};

struct X11Canvas {
    _XDisplay *display;
    unsigned long window;     // Window
    void *visual;             // Visual *
    _XGC *gc;
    X11PixelConverter converter;
    bool direct;              // the image takes the canvas's pixels as they are
    bool shmOffered;          // the server has MIT-SHM
    bool sharingFailed;       // a segment could not be attached: the canvas stays in plain memory
    int scanlinePad;          // bits a row of the image is padded to
    X11CanvasStorage storage; // what the renderer draws into; 0 x 0 before the first resize
    X11CanvasStorage retired; // the storage of the size before, until ReleaseRetiredX11Storage
    X11ShareSteps share;      // a move into shared memory under way
    // The last box put from shared memory, until the server is known to have read it.
    bool sharedPutPending;
    unsigned long sharedPutSerial;
    int pendingLeft, pendingTop, pendingRight, pendingBottom;
};

// The visual a window for the canvas should have on the screen: the screen's
// own when it is usable, else another TrueColor visual of a usable depth.
// False when the screen has none.
bool FindX11CanvasVisual(_XDisplay *display, int screen, void **visual, int *depth);

// The reason given when a display has no usable visual.
const char *X11NoUsableVisualText();

// Opens the canvas for the window's own visual. False, with the reason in
// *failure, when the visual is not TrueColor of depth 15, 16, 24, 30 or 32.
bool OpenX11Canvas(X11Canvas *canvas, _XDisplay *display, unsigned long window, const char **failure);

// Whether an image of rows of bytesPerLine and of this height can be a
// canvas: 2 GiB at most (Xlib counts an image's bytes in an int), and each
// row small enough for one PutImage request of the server's largest
// (maxRequestBytes).
bool X11CanvasImageFits(long long bytesPerLine, int height, long long maxRequestBytes);

// New pixel storage for a window of this size; its pixels start as zeros.
// The storage before is kept aside until the next present or
// ReleaseRetiredX11Storage, so it goes once the new size's first frame is on
// its way. False when the memory cannot be had, or the size is past what
// X11CanvasImageFits allows: then the storage before stays
// as it was, to be drawn in still.
bool ResizeX11Canvas(X11Canvas *canvas, int width, int height);

// Gives back the storage that a resize put aside, if any.
void ReleaseRetiredX11Storage(X11Canvas *canvas);

// Where the renderer draws: null pixels while there is no storage.
PixelCanvas X11CanvasPixels(const X11Canvas *canvas);

// Puts the box (clipped to the canvas) into the window at the same place,
// without waiting: a small box goes in the request, a larger one is read by
// the server from shared memory where it has that, and WaitX11CanvasRead
// must then be asked before the box is drawn again. The storage a resize put
// aside is given back on the way.
bool PresentX11Canvas(X11Canvas *canvas, int x, int y, int width, int height);

// Before the box is drawn again: returns once the server has read whatever
// part of it a present still reads from shared memory. An event or a reply
// that came since that present usually tells so already (the server read
// our requests up to the one it names); only otherwise does it cost a round
// trip.
void WaitX11CanvasRead(X11Canvas *canvas, int x, int y, int width, int height);

// One step of moving a canvas that lives in plain memory into a shared
// segment, with the pixels as they are: the segment made, then 2 MB of its
// pages brought in a step, then the canvas moved into it, then 2 MB of it
// read by the server a step. Each step takes a millisecond or two, for a
// frame wait with nothing else to do; what a fresh segment costs in all
// (some 50 ms at 3840 x 2160) is spread over them. False when there was no
// step to take or it failed: nothing moves where the server has no shared
// memory, where a segment failed before, or for a canvas over 64 MB. A
// resize gives up a move under way.
bool ShareX11CanvasStep(X11Canvas *canvas);
// Whether ShareX11CanvasStep has a step to take.
bool X11CanvasShareDue(const X11Canvas *canvas);
// Every step at once; true when the canvas moved.
bool ShareX11Canvas(X11Canvas *canvas);

// Gives back the storage, the segment and the GC; the display stays open.
void CloseX11Canvas(X11Canvas *canvas);

#endif
