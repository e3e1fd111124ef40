/*
 * The window's start size on a given screen: the asked size scaled to the
 * screen's dots per inch, shrunk to the room there is.
 */
#ifndef CALC_PLATFORM_WINDOW_FIT_H
#define CALC_PLATFORM_WINDOW_FIT_H

struct WindowSize {
    int width, height;
};

// `asked` times dpi / 96 when dpi is above 96 (96 or less, or 0 for
// unknown, leaves it as asked), then, when that does not fit in `room`,
// shrunk in the same shape until it does (a room with no width or height is
// unknown and limits nothing), and at last never below `smallest`. Each side
// is truncated to whole pixels.
WindowSize FitStartSize(WindowSize asked, double dpi, WindowSize room, WindowSize smallest);

// The frame a window manager puts around a window, in pixels on each side.
struct FrameExtents {
    int left, right, top, bottom;
};

// The room a window has inside a work area once its frame is there too; an
// unknown room (no width or height) stays unknown, and the frame never takes
// the whole room.
WindowSize RoomInsideFrame(WindowSize room, FrameExtents frame);

#endif
