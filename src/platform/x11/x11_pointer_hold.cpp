/*
 * The pointer hold on X11: input-only child windows and their crossings.
 *
 * The server tells the window's connection of every crossing in order, those
 * that moving, mapping or unmapping a hold window makes included: after an
 * entry the pointer stays inside until a leave is on its way. A grab (a
 * button held) begins and ends with crossings of its own, so the flag never
 * outlives the pointer. Mapped hold windows never overlap, so the pointer
 * inside one's box is inside that window, whatever their stacking.
 */
#include "x11_pointer_hold.h"

#include <algorithm>
#include <cmath>

namespace {

struct PixelBox {
    int left, top, right, bottom;  // right and bottom just past the box
};

// The first pixel after an open edge, and the pixel after the last one
// before the far edge.
int FirstPixelAfter(float edge)
{
    return static_cast<int>(std::floor(edge)) + 1;
}

int EndPixelBefore(float edge)
{
    return static_cast<int>(std::ceil(edge));
}

bool Covers(const X11HoldWindow &window, const PixelBox &box)
{
    return window.mapped && window.x == box.left && window.y == box.top && window.width == box.right - box.left &&
           window.height == box.bottom - box.top;
}

bool Overlaps(const X11HoldWindow &window, const PixelBox &box)
{
    return window.mapped && window.x < box.right && box.left < window.x + window.width && window.y < box.bottom &&
           box.top < window.y + window.height;
}

// A window not made yet, else the one unused the longest.
int FreeSlot(const X11PointerHold &hold)
{
    int oldest = 0;
    for (int i = 0; i < X11_HOLD_WINDOWS; ++i) {
        if (hold.windows[i].window == 0) return i;
        if (hold.windows[i].used < hold.windows[oldest].used) oldest = i;
    }
    return oldest;
}

void Unmap(X11PointerHold *hold, X11HoldWindow *window)
{
    XUnmapWindow(hold->display, window->window);
    window->mapped = false;
    window->inside = false;
}

// A window over the box, the others it would overlap taken away.
int MakeWindowOver(X11PointerHold *hold, const PixelBox &box)
{
    const int slot = FreeSlot(*hold);
    X11HoldWindow &window = hold->windows[slot];
    if (window.window == 0) {
        XSetWindowAttributes attributes{};
        attributes.event_mask = EnterWindowMask | LeaveWindowMask;
        window.window = XCreateWindow(hold->display, hold->parent, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                      CWEventMask, &attributes);
        if (window.window == 0) return -1;
    }
    for (X11HoldWindow &other : hold->windows) {
        if (&other != &window && Overlaps(other, box)) Unmap(hold, &other);
    }
    XMoveResizeWindow(hold->display, window.window, box.left, box.top, static_cast<unsigned>(box.right - box.left),
                      static_cast<unsigned>(box.bottom - box.top));
    if (!window.mapped) XMapWindow(hold->display, window.window);
    XFlush(hold->display);
    window.mapped = true;
    window.x = box.left;
    window.y = box.top;
    window.width = box.right - box.left;
    window.height = box.bottom - box.top;
    return slot;
}

}  // namespace

void OpenX11PointerHold(X11PointerHold *hold, Display *display, Window parent)
{
    *hold = X11PointerHold{};
    hold->display = display;
    hold->parent = parent;
    hold->current = -1;
}

void CloseX11PointerHold(X11PointerHold *hold)
{
    if (hold->display != nullptr) {
        for (const X11HoldWindow &window : hold->windows) {
            if (window.window != 0) XDestroyWindow(hold->display, window.window);
        }
    }
    *hold = X11PointerHold{};
    hold->current = -1;
}

void PlaceX11PointerHold(X11PointerHold *hold, bool held, float x, float y, float width, float height,
                         int parentWidth, int parentHeight)
{
    if (hold->display == nullptr) return;
    hold->current = -1;
    const PixelBox box{std::max(FirstPixelAfter(x), 0), std::max(FirstPixelAfter(y), 0),
                       std::min(EndPixelBefore(x + width), parentWidth),
                       std::min(EndPixelBefore(y + height), parentHeight)};
    if (!held || box.left >= box.right || box.top >= box.bottom) return;
    for (int i = 0; i < X11_HOLD_WINDOWS && hold->current < 0; ++i) {
        if (Covers(hold->windows[i], box)) hold->current = i;
    }
    if (hold->current < 0) hold->current = MakeWindowOver(hold, box);
    if (hold->current >= 0) hold->windows[hold->current].used = ++hold->clock;
}

bool X11PointerHoldEvent(X11PointerHold *hold, const XEvent &event, bool *left, int *x, int *y)
{
    *left = false;
    if (hold->display == nullptr || (event.type != EnterNotify && event.type != LeaveNotify)) return false;
    for (int i = 0; i < X11_HOLD_WINDOWS; ++i) {
        X11HoldWindow &window = hold->windows[i];
        if (window.window == 0 || event.xcrossing.window != window.window) continue;
        *left = i == hold->current && window.inside && event.type == LeaveNotify;
        window.inside = event.type == EnterNotify;
        *x = window.x + event.xcrossing.x;
        *y = window.y + event.xcrossing.y;
        return true;
    }
    return false;
}

bool X11PointerHeld(const X11PointerHold &hold)
{
    return hold.current >= 0 && hold.windows[hold.current].mapped && hold.windows[hold.current].inside;
}
