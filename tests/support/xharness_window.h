/*
 * X harness, windows: finding a program's window, its geometry, title and
 * size hints, resizing it and asking it to close.
 */
#ifndef CALC_TESTS_SUPPORT_XHARNESS_WINDOW_H
#define CALC_TESTS_SUPPORT_XHARNESS_WINDOW_H

#include <string>

struct _XDisplay;

namespace xh {

using XWindow = unsigned long;  // an X window id

struct SizeHints {
    bool hasMin = false;       // WM_NORMAL_HINTS' PMinSize
    int minWidth = 0;
    int minHeight = 0;
    bool hasMax = false;       // PMaxSize: a window that cannot grow has max = min
    int maxWidth = 0;
    int maxHeight = 0;
};

struct WindowGeometry {
    int x = 0;                 // top-left corner in root coordinates
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
};

// A viewable top-level window whose WM_NAME or _NET_WM_NAME is the title.
bool FindWindowByTitle(_XDisplay *display, const std::string &title, double timeoutSeconds, XWindow *window);
// The same without waiting: 0 when there is none.
XWindow FindWindowNow(_XDisplay *display, const std::string &title);
bool GetWindowGeometry(_XDisplay *display, XWindow window, WindowGeometry *geometry);
bool GetWindowTitle(_XDisplay *display, XWindow window, std::string *title);
bool FocusWindow(_XDisplay *display, XWindow window);
bool ResizeWindow(_XDisplay *display, XWindow window, int width, int height, double timeoutSeconds);
// WM_NORMAL_HINTS; false when the window has none.
bool GetSizeHints(_XDisplay *display, XWindow window, SizeHints *hints);
// The minimum size from WM_NORMAL_HINTS; false when the hint is not set.
bool GetMinSizeHint(_XDisplay *display, XWindow window, int *width, int *height);
// The close button: a WM_DELETE_WINDOW client message, as a window manager sends it.
bool RequestClose(_XDisplay *display, XWindow window);
bool WindowExists(_XDisplay *display, XWindow window);
// Waits until the server has processed every request sent so far.
void Sync(_XDisplay *display);

}  // namespace xh

#endif
