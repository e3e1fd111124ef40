/*
 * The Wayland backend's state, shared by its files (the window, buffers,
 * keyboard, pointer and selections) and by nothing else.
 */
#ifndef CALC_WAYLAND_STATE_H
#define CALC_WAYLAND_STATE_H

#include "frame_present.h"
#include "wayland_keyboard.h"
#include "wayland_scale.h"
#include "wayland_shm.h"
#include "wayland_title_bar.h"

#include <ctime>

struct wl_compositor;
struct wl_cursor_theme;
struct wl_data_device;
struct wl_data_device_manager;
struct wl_display;
struct wl_keyboard;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct wl_callback;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct zwp_primary_selection_device_manager_v1;
struct zwp_primary_selection_device_v1;
struct wp_cursor_shape_device_v1;
struct wp_cursor_shape_manager_v1;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct wp_viewporter;

constexpr int WAYLAND_OUTPUT_CAPACITY = 8;

struct WaylandOutput {
    wl_output *output;
    unsigned name;  // the registry's
    int scale;
    bool entered;   // the window is on it
};

struct WaylandBackend {
    wl_display *display;
    wl_registry *registry;
    wl_compositor *compositor;
    wl_shm *shm;
    xdg_wm_base *wmBase;
    wl_seat *seat;
    wl_keyboard *keyboard;
    wl_pointer *pointer;
    wl_data_device_manager *dataDeviceManager;
    wl_data_device *dataDevice;
    zwp_primary_selection_device_manager_v1 *primaryManager;
    zwp_primary_selection_device_v1 *primaryDevice;
    zxdg_decoration_manager_v1 *decorationManager;
    zxdg_toplevel_decoration_v1 *decoration;
    wp_viewporter *viewporter;
    wp_viewport *viewport;                       // both the viewport and the fractional
    wp_fractional_scale_manager_v1 *fractionalManager;  // scale, or neither
    wp_fractional_scale_v1 *fractionalScale;
    int preferredScale;   // the compositor's, in 120ths; 0: none yet
    wp_cursor_shape_manager_v1 *cursorShapeManager;
    WaylandOutput outputs[WAYLAND_OUTPUT_CAPACITY];

    wl_surface *surface;
    xdg_surface *xdgSurface;
    xdg_toplevel *toplevel;
    bool configured;      // the first configure came and was acked
    bool closed;          // the connection broke: no window any more
    bool resizable;
    int width, height;    // the content's, logical (the window geometry less our title bar)
    int pendingWidth, pendingHeight;  // of the configure not yet done
    int floatingWidth, floatingHeight;  // the content's while last neither maximized, fullscreen nor tiled
    int minWidth, minHeight;          // logical; 0: none
    WaylandScale scale;   // the window's now
    bool focused;
    bool firstFrameOut;            // the seat's devices come after it
    uint32_t seatCapabilities;

    int canvasWidth, canvasHeight;  // the frames' size, in buffer pixels
    // The logical size and scale the canvas was made for, which a buffer
    // drawn before a change of either still goes out with.
    int canvasLogicalWidth, canvasLogicalHeight;
    WaylandScale canvasScale;
    FramePresenter presenter;
    WaylandBufferPool buffers;
    WaylandBuffer *drawing;        // the buffer frames are drawn into; null: none taken yet
    WaylandBuffer *shown;          // the buffer that went out last
    wl_callback *frameCallback;    // the compositor has not yet asked for the next frame
    bool commitWaiting;            // the drawing buffer waits for the compositor's callback
    bool frameMissed;              // a frame found no buffer to draw into
    DrawRegion waitingBox;         // what it changed, in canvas pixels
    double lastCommit;

    WaylandTitleBar titleBar;      // made only where the compositor draws no decorations

    WaylandKeyboard keys;
    uint32_t lastSerial;           // of the latest input event, for the selections
    uint32_t pointerSerial;        // of the pointer's entry, for its shape
    wp_cursor_shape_device_v1 *cursorShapeDevice;  // the shapes by name; the theme is never loaded then
    wl_surface *cursorSurface;
    wl_cursor_theme *cursorTheme;
    int cursorThemeScale;
    int pointerShape;
    bool pointerInside;

    timespec start;
};

extern WaylandBackend wayland;

// The backend's clock, as PlatformTime.
double WaylandNow();

// The window takes the scale its outputs and the compositor give it now
// (the next frame is drawn at it).
void WaylandUpdateScale();

#endif
