/*
 * The pointer hold on X11: input-only child windows and their crossings.
 *
 * The server tells of every crossing in order on each connection, those
 * that moving, mapping or unmapping a hold window makes included, with its
 * time (x11_hold_crossings.h sorts out which came last). A grab (a button
 * held) begins and ends with crossings of its own, so being inside never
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

// The window unused the longest, the layout's last.
int FreeSlot(const X11PointerHold &hold)
{
    int oldest = 0;
    for (int i = 0; i < X11_HOLD_WINDOWS; ++i) {
        const X11HoldWindow &window = hold.windows[i];
        const X11HoldWindow &best = hold.windows[oldest];
        if (window.layout != best.layout ? best.layout : window.used < best.used) oldest = i;
    }
    return oldest;
}

// The pixels strictly inside the area, clipped to the parent.
PixelBox BoxInside(float x, float y, float width, float height, int parentWidth, int parentHeight)
{
    return PixelBox{std::max(FirstPixelAfter(x), 0), std::max(FirstPixelAfter(y), 0),
                    std::min(EndPixelBefore(x + width), parentWidth), std::min(EndPixelBefore(y + height), parentHeight)};
}

bool Empty(const PixelBox &box)
{
    return box.left >= box.right || box.top >= box.bottom;
}

int CoveringWindow(const X11PointerHold &hold, const PixelBox &box)
{
    for (int i = 0; i < X11_HOLD_WINDOWS; ++i) {
        if (Covers(hold.windows[i], box)) return i;
    }
    return -1;
}

bool Inside(const X11HoldWindow &window)
{
    return window.mapped && X11HoldInside(window.crossings);
}

// Its entries from here on tell of the place it is put in now.
void StartPlacing(X11PointerHold *hold, X11HoldWindow *window)
{
    X11HoldPlaced(&window->crossings, NextRequest(hold->owner));
}

// Whether motion inside the window reaches the window beneath; true when a
// request went out.
bool SetQuiet(X11PointerHold *hold, X11HoldWindow *window, bool quiet)
{
    if (window->quiet == quiet) return false;
    XSetWindowAttributes attributes{};
    attributes.do_not_propagate_mask = quiet ? PointerMotionMask : NoEventMask;
    XChangeWindowAttributes(hold->owner, window->window, CWDontPropagate, &attributes);
    window->quiet = quiet;
    return true;
}

void Unmap(X11PointerHold *hold, X11HoldWindow *window)
{
    StartPlacing(hold, window);
    XUnmapWindow(hold->owner, window->window);
    window->mapped = false;
}

// Every window at once, unmapped: the window's connection can select their
// leaves only once the server has made them, which one round trip tells.
bool MakeWindows(X11PointerHold *hold)
{
    if (hold->made) return true;
    XSetWindowAttributes attributes{};
    attributes.event_mask = EnterWindowMask;
    for (X11HoldWindow &window : hold->windows) {
        window = X11HoldWindow{};
        window.window = XCreateWindow(hold->owner, hold->parent, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                      CWEventMask, &attributes);
        if (window.window == 0) return false;
    }
    XSync(hold->owner, False);
    for (const X11HoldWindow &window : hold->windows) XSelectInput(hold->leaves, window.window, LeaveWindowMask);
    XFlush(hold->leaves);
    hold->made = true;
    return true;
}

// A window over the box, the others it would overlap taken away; flushed by
// the caller. The box is an area of the layout in force, or a hold area
// given under it: motion inside stays there.
int MakeWindowOver(X11PointerHold *hold, const PixelBox &box)
{
    if (!MakeWindows(hold)) return -1;
    const int slot = FreeSlot(*hold);
    X11HoldWindow &window = hold->windows[slot];
    for (X11HoldWindow &other : hold->windows) {
        if (&other != &window && Overlaps(other, box)) Unmap(hold, &other);
    }
    StartPlacing(hold, &window);
    XMoveResizeWindow(hold->owner, window.window, box.left, box.top, static_cast<unsigned>(box.right - box.left),
                      static_cast<unsigned>(box.bottom - box.top));
    SetQuiet(hold, &window, true);
    if (!window.mapped) XMapWindow(hold->owner, window.window);
    window.mapped = true;
    window.x = box.left;
    window.y = box.top;
    window.width = box.right - box.left;
    window.height = box.bottom - box.top;
    return slot;
}

}  // namespace

void OpenX11PointerHold(X11PointerHold *hold, Display *owner, Display *leaves, Window parent)
{
    *hold = X11PointerHold{};
    hold->owner = owner;
    hold->leaves = leaves;
    hold->parent = parent;
    hold->current = -1;
}

// The windows go with the pointer's connection, which made them.
void CloseX11PointerHold(X11PointerHold *hold)
{
    if (hold->owner != nullptr && hold->made) {
        for (const X11HoldWindow &window : hold->windows) XDestroyWindow(hold->owner, window.window);
    }
    *hold = X11PointerHold{};
    hold->current = -1;
}

void PlaceX11PointerLayout(X11PointerHold *hold, unsigned generation, const Rectangle *areas, int count,
                           int parentWidth, int parentHeight)
{
    if (hold->owner == nullptr) return;
    if (hold->layoutPlaced && hold->layoutGeneration == generation && hold->layoutWidth == parentWidth &&
        hold->layoutHeight == parentHeight) {
        return;
    }
    hold->layoutPlaced = true;
    hold->layoutGeneration = generation;
    hold->layoutWidth = parentWidth;
    hold->layoutHeight = parentHeight;
    for (X11HoldWindow &window : hold->windows) window.layout = false;
    // The windows in place already are kept first, so that none of them is
    // moved away for an area that comes before its own.
    bool placed[X11_HOLD_WINDOWS] = {};
    for (int i = 0; i < count && i < X11_HOLD_WINDOWS; ++i) {
        const Rectangle &area = areas[i];
        const int slot = CoveringWindow(*hold, BoxInside(area.x, area.y, area.width, area.height, parentWidth,
                                                         parentHeight));
        if (slot >= 0) hold->windows[slot].layout = placed[i] = true;
    }
    bool sent = false;
    for (int i = 0; i < count && i < X11_HOLD_WINDOWS; ++i) {
        const Rectangle &area = areas[i];
        const PixelBox box = BoxInside(area.x, area.y, area.width, area.height, parentWidth, parentHeight);
        if (placed[i] || Empty(box)) continue;
        bool taken = false;
        for (const X11HoldWindow &window : hold->windows) taken = taken || (window.layout && Overlaps(window, box));
        if (taken) continue;
        const int slot = MakeWindowOver(hold, box);
        if (slot >= 0) hold->windows[slot].layout = true;
        sent = true;
    }
    // Only the layout's own windows keep motion to themselves: a hold area
    // given under the layout before may now meet one of its areas.
    for (X11HoldWindow &window : hold->windows) sent = SetQuiet(hold, &window, window.layout) || sent;
    // The current window may have moved away from under this wait's area.
    hold->current = -1;
    if (sent) XFlush(hold->owner);
}

void PlaceX11PointerHold(X11PointerHold *hold, bool held, float x, float y, float width, float height,
                         int parentWidth, int parentHeight)
{
    if (hold->owner == nullptr) return;
    hold->current = -1;
    const PixelBox box = BoxInside(x, y, width, height, parentWidth, parentHeight);
    if (!held || Empty(box)) return;
    hold->current = CoveringWindow(*hold, box);
    if (hold->current < 0) {
        hold->current = MakeWindowOver(hold, box);
        XFlush(hold->owner);
    } else if (SetQuiet(hold, &hold->windows[hold->current], true)) {
        XFlush(hold->owner);
    }
    if (hold->current >= 0) hold->windows[hold->current].used = ++hold->clock;
}

bool X11PointerHoldLeave(X11PointerHold *hold, const XEvent &event, bool *left)
{
    *left = false;
    if (!hold->made || event.type != LeaveNotify) return false;
    for (int i = 0; i < X11_HOLD_WINDOWS; ++i) {
        X11HoldWindow &window = hold->windows[i];
        if (event.xcrossing.window != window.window) continue;
        const bool ended = X11HoldLeft(&window.crossings, event.xcrossing.time);
        *left = i == hold->current && window.mapped && ended;
        return true;
    }
    return false;
}

bool X11PointerHoldEntry(X11PointerHold *hold, const XEvent &event, int *x, int *y)
{
    if (!hold->made || event.type != EnterNotify) return false;
    for (X11HoldWindow &window : hold->windows) {
        if (event.xcrossing.window != window.window) continue;
        if (!window.mapped || !X11HoldEntered(&window.crossings, event.xcrossing.serial, event.xcrossing.time)) {
            return false;
        }
        *x = window.x + event.xcrossing.x;
        *y = window.y + event.xcrossing.y;
        return true;
    }
    return false;
}

bool X11PointerHeld(const X11PointerHold &hold)
{
    return hold.current >= 0 && Inside(hold.windows[hold.current]);
}
