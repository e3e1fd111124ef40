/*
 * The window's icon, built into the program.
 */
#include "window_icon.h"

// WINDOW_ICON_PIXELS_<size>: the raw RGBA files under data/icons/window.
#include "window_icon_pixels.h"

namespace {

const WindowIconImage WINDOW_ICON_IMAGES[] = {
    {16, 16, WINDOW_ICON_PIXELS_16}, {32, 32, WINDOW_ICON_PIXELS_32},    {48, 48, WINDOW_ICON_PIXELS_48},
    {64, 64, WINDOW_ICON_PIXELS_64}, {128, 128, WINDOW_ICON_PIXELS_128},
};

constexpr int WINDOW_ICON_COUNT = static_cast<int>(sizeof WINDOW_ICON_IMAGES / sizeof WINDOW_ICON_IMAGES[0]);

}  // namespace

int WindowIconCount()
{
    return WINDOW_ICON_COUNT;
}

WindowIconImage WindowIconAt(int index)
{
    if (index < 0 || index >= WINDOW_ICON_COUNT) return WindowIconImage{0, 0, nullptr};
    return WINDOW_ICON_IMAGES[index];
}
