/*
 * The window's start size: a pure computation, so that every screen it
 * meets can be tried in a table.
 */
#include "window_fit.h"

#include <cstdint>

namespace {

WindowSize Scaled(WindowSize size, double dpi)
{
    if (!(dpi > 96.0)) return size;
    // Far past any real screen: the room cuts it down anyway, and the sides stay ints.
    if (dpi > 96.0 * 64.0) dpi = 96.0 * 64.0;
    return WindowSize{static_cast<int>(size.width * dpi / 96.0), static_cast<int>(size.height * dpi / 96.0)};
}

// The largest size of the same shape inside the room: the side that runs out
// first takes the room's length, the other follows in proportion.
WindowSize Shrunk(WindowSize size, WindowSize room)
{
    if (room.width <= 0 || room.height <= 0 || size.width <= 0 || size.height <= 0) return size;
    if (size.width <= room.width && size.height <= room.height) return size;
    const int64_t width = size.width, height = size.height;
    if (width * room.height >= height * room.width) {
        return WindowSize{room.width, static_cast<int>(room.width * height / width)};
    }
    return WindowSize{static_cast<int>(room.height * width / height), room.height};
}

}  // namespace

WindowSize FitStartSize(WindowSize asked, double dpi, WindowSize room, WindowSize smallest)
{
    WindowSize size = Shrunk(Scaled(asked, dpi), room);
    if (size.width < smallest.width) size.width = smallest.width;
    if (size.height < smallest.height) size.height = smallest.height;
    return size;
}

WindowSize RoomInsideFrame(WindowSize room, FrameExtents frame)
{
    if (room.width <= 0 || room.height <= 0) return room;
    const int64_t width = int64_t{room.width} - frame.left - frame.right;
    const int64_t height = int64_t{room.height} - frame.top - frame.bottom;
    if (width <= 0 || height <= 0 || width > room.width || height > room.height) return room;
    return WindowSize{static_cast<int>(width), static_cast<int>(height)};
}
