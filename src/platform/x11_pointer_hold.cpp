/*
 * The pointer hold on X11: an input-only child window and its crossings.
 *
 * The server tells the window's connection of every crossing in order, those
 * that moving or mapping the hold window makes included: after an entry the
 * pointer stays inside until a leave is on its way. A grab (a button held)
 * ends with crossings of its own, so the flag never outlives the pointer.
 */
#include "x11_pointer_hold.h"

#include <algorithm>
#include <cmath>

namespace {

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

void TakeAway(X11PointerHold *hold)
{
    if (!hold->mapped) return;
    XUnmapWindow(hold->display, hold->window);
    XFlush(hold->display);
    hold->mapped = false;
    hold->inside = false;
}

}  // namespace

bool OpenX11PointerHold(X11PointerHold *hold, Display *display, Window parent)
{
    *hold = X11PointerHold{};
    XSetWindowAttributes attributes{};
    attributes.event_mask = EnterWindowMask | LeaveWindowMask;
    const Window window =
        XCreateWindow(display, parent, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attributes);
    if (window == 0) return false;
    hold->display = display;
    hold->window = window;
    return true;
}

void CloseX11PointerHold(X11PointerHold *hold)
{
    if (hold->display != nullptr) XDestroyWindow(hold->display, hold->window);
    *hold = X11PointerHold{};
}

void PlaceX11PointerHold(X11PointerHold *hold, bool held, float x, float y, float width, float height,
                         int parentWidth, int parentHeight)
{
    if (hold->display == nullptr) return;
    const int left = std::max(FirstPixelAfter(x), 0);
    const int top = std::max(FirstPixelAfter(y), 0);
    const int right = std::min(EndPixelBefore(x + width), parentWidth);
    const int bottom = std::min(EndPixelBefore(y + height), parentHeight);
    if (!held || left >= right || top >= bottom) {
        TakeAway(hold);
        return;
    }
    if (hold->mapped && left == hold->x && top == hold->y && right - left == hold->width &&
        bottom - top == hold->height) {
        return;
    }
    XMoveResizeWindow(hold->display, hold->window, left, top, static_cast<unsigned>(right - left),
                      static_cast<unsigned>(bottom - top));
    if (!hold->mapped) XMapWindow(hold->display, hold->window);
    XFlush(hold->display);
    hold->mapped = true;
    hold->x = left;
    hold->y = top;
    hold->width = right - left;
    hold->height = bottom - top;
}

bool X11PointerHoldEvent(X11PointerHold *hold, const XEvent &event)
{
    if (hold->display == nullptr || event.xany.window != hold->window) return false;
    if (event.type == EnterNotify) hold->inside = true;
    if (event.type == LeaveNotify) hold->inside = false;
    return true;
}

bool X11PointerHeld(const X11PointerHold &hold)
{
    return hold.mapped && hold.inside;
}
