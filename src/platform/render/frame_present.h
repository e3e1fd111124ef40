/*
 * The one way a frame reaches a backend's pixels, for the window and the
 * recording backend alike.
 *
 * The canvas follows the frame's size; a canvas of a new size starts black
 * and is drawn whole, any other frame only in the box the core says changed.
 * When the storage cannot take a new size, the canvas it has is kept and the
 * frame is drawn into that, cut to it, until a later size fits; the user is
 * told once (CoreWindowProblem), on the first frame that did not fit. A
 * start size that does not fit is told as well.
 */
#ifndef CALC_FRAME_PRESENT_H
#define CALC_FRAME_PRESENT_H

#include "draw_list.h"
#include "pixel_canvas.h"

// Where a backend keeps the pixels it shows.
struct CanvasStorage {
    void *owner;
    // Storage of this size, its pixels zeros; false when it cannot be had,
    // and then the pixels before stay as they were.
    bool (*resize)(void *owner, int width, int height);
    PixelCanvas (*pixels)(const void *owner);
};

struct FramePresenter {
    CanvasStorage storage;
    bool sized;    // the storage has had a size
    bool fresh;    // the canvas is new and not yet drawn
    bool refused;  // the storage could not take the last frame's size
};

// What a present drew, for the backend to show.
struct FrameDrawn {
    bool drawn;         // pixels of `box` were drawn anew
    DrawRegion box;     // in canvas pixels, inside the canvas
    bool resized;       // the canvas has a new size
    bool newlyRefused;  // this frame's size did not fit, where the one before did
};

void StartFramePresenter(FramePresenter *presenter, CanvasStorage storage);

// Sizes the canvas ahead of any frame (a window's start size); false, told,
// when the storage cannot take it.
bool SizeFramePresenter(FramePresenter *presenter, int width, int height);

// Sizes the canvas to the frame and draws the region of it (the whole view
// when `whole` or when the canvas is new).
FrameDrawn DrawFrameForPresent(FramePresenter *presenter, const DrawList &frame, DrawRegion region, bool whole);

#endif
