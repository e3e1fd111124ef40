/*
 * The seat's keyboard and pointer on the window.
 */
#include "wayland_input.h"

#include "core.h"
#include "raylib.h"
#include "wayland_cursor.h"
#include "wayland_cursor_shape.h"
#include "wayland_state.h"
#include "wayland_title_bar.h"

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// evdev's button codes (linux/input-event-codes.h would also define KEY_
// macros that shadow raylib's names).
constexpr uint32_t EVDEV_BUTTON_LEFT = 0x110;
constexpr uint32_t EVDEV_BUTTON_RIGHT = 0x111;
constexpr uint32_t EVDEV_BUTTON_MIDDLE = 0x112;
constexpr uint32_t EVDEV_BUTTON_SIDE = 0x113;
constexpr uint32_t EVDEV_BUTTON_EXTRA = 0x114;

//----------------------------------------------------------------------------------
// Keyboard
//----------------------------------------------------------------------------------
void OnKeymap(void *, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size)
{
    WaylandKeymap(&wayland.keys, format, fd, size);
}

// Keys held as the window gets the keyboard were pressed elsewhere: none counts.
void OnKeyboardEnter(void *, wl_keyboard *, uint32_t serial, wl_surface *, wl_array *)
{
    // Keyboard entries, keys and buttons leave their serial here; a pointer entry's goes to
    // pointerSerial, which setting the cursor needs.
    wayland.lastSerial = serial;
    wayland.focused = true;
    WaylandKeyboardLeft(&wayland.keys);
}

void OnKeyboardLeave(void *, wl_keyboard *, uint32_t, wl_surface *)
{
    wayland.focused = false;
    // Unlike the call on entering, this one also lets go of the keys the core still holds down.
    WaylandKeyboardLost(&wayland.keys);
}

void OnKey(void *, wl_keyboard *, uint32_t serial, uint32_t time, uint32_t key, uint32_t state)
{
    wayland.lastSerial = serial;
    // This must come before WaylandKey: it stores the key's compositor time, which WaylandKey
    // copies as the press time for repeats. Swapped, repeats would be stamped from the key before.
    WaylandAssistiveKey(&wayland.keys, key, state == WL_KEYBOARD_KEY_STATE_PRESSED, time);
    WaylandKey(&wayland.keys, key, state == WL_KEYBOARD_KEY_STATE_PRESSED, WaylandNow());
}

void OnModifiers(void *, wl_keyboard *, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                 uint32_t group)
{
    WaylandModifiers(&wayland.keys, depressed, latched, locked, group);
}

void OnRepeatInfo(void *, wl_keyboard *, int32_t rate, int32_t delay)
{
    WaylandRepeatInfo(&wayland.keys, rate, delay);
}

constexpr wl_keyboard_listener KEYBOARD_LISTENER = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                                    OnKey,    OnModifiers,     OnRepeatInfo};

//----------------------------------------------------------------------------------
// Pointer
//----------------------------------------------------------------------------------
const char *CursorName(int shape)
{
    // A shape with no case of its own shows the plain arrow.
    switch (shape) {
    case MOUSE_CURSOR_IBEAM: return "xterm";
    case MOUSE_CURSOR_POINTING_HAND: return "hand2";
    default: return "left_ptr";
    }
}

int CursorSize()
{
    const char *size = std::getenv("XCURSOR_SIZE");
    // atoi gives 0 for text that is no number, so an unset, unreadable, zero or negative size ends
    // up as 24.
    const int parsed = size != nullptr ? std::atoi(size) : 0;
    return parsed > 0 ? parsed : 24;
}

// The theme is loaded at the first shape shown, at the window's scale (an
// integer one: a fractional scale takes the next finer).
wl_cursor_theme *CursorTheme(int scale)
{
    // A theme fits one scale only. Another scale destroys it, so cursors and buffers taken from
    // the old theme must not be kept.
    if (wayland.cursorTheme != nullptr && wayland.cursorThemeScale == scale) return wayland.cursorTheme;
    if (wayland.cursorTheme != nullptr) wl_cursor_theme_destroy(wayland.cursorTheme);
    // The size is in buffer pixels: 24 at scale 2 asks for images of 48.
    wayland.cursorTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), CursorSize() * scale, wayland.shm);
    wayland.cursorThemeScale = scale;
    return wayland.cursorTheme;
}

void ShowCursorNamed(const char *name)
{
    if (wayland.pointer == nullptr) return;
    // Three ways are tried in turn, and the first that works ends the call: the compositor's own
    // shape, WaylandShowThemeCursor, then libwayland-cursor's theme.
    if (WaylandShowCursorShape(name, wayland.pointerSerial)) return;
    // Cursor buffers take integer scales only: a numerator of 180 (1.5) gives 2.
    const int scale = CeilingScale(wayland.scale.numerator);
    if (WaylandShowThemeCursor(name, CursorSize() * scale)) return;
    wl_cursor_theme *theme = CursorTheme(scale);
    wl_cursor *cursor = theme != nullptr ? wl_cursor_theme_get_cursor(theme, name) : nullptr;
    if (cursor == nullptr && theme != nullptr) cursor = wl_cursor_theme_get_cursor(theme, "left_ptr");
    if (cursor == nullptr || cursor->image_count == 0) return;
    // Only the first image is used, so an animated cursor stands still.
    wl_cursor_image *image = cursor->images[0];
    // The buffer belongs to the theme, so it is not destroyed here.
    wl_buffer *buffer = wl_cursor_image_get_buffer(image);
    if (buffer == nullptr) return;
    // Made once and reused for later cursors until WaylandPointerDetach.
    if (wayland.cursorSurface == nullptr) wayland.cursorSurface = wl_compositor_create_surface(wayland.compositor);
    wl_surface_set_buffer_scale(wayland.cursorSurface, scale);
    wl_surface_attach(wayland.cursorSurface, buffer, 0, 0);
    // Damage is counted in buffer pixels, so the image's size goes in undivided.
    wl_surface_damage_buffer(wayland.cursorSurface, 0, 0, static_cast<int32_t>(image->width),
                             static_cast<int32_t>(image->height));
    wl_surface_commit(wayland.cursorSurface);
    // The hotspot is in surface coordinates, hence the division: 8 in an image at scale 2 becomes
    // 4.
    wl_pointer_set_cursor(wayland.pointer, wayland.pointerSerial, wayland.cursorSurface,
                          static_cast<int32_t>(image->hotspot_x) / scale, static_cast<int32_t>(image->hotspot_y) / scale);
}

void ShowPointerShape()
{
    // While the pointer is outside nothing is sent; the stored shape is shown by the next
    // OnPointerEnter.
    if (wayland.pointerInside) ShowCursorNamed(CursorName(wayland.pointerShape));
}

// The core sees the window in buffer pixels.
void MoveTo(wl_fixed_t x, wl_fixed_t y)
{
    // The numerator is in 120ths: at 180, a logical 10.5 becomes 15.75 buffer pixels.
    const int scale = wayland.scale.numerator;
    CoreMouseMoveEvent(ScaledPosition(wl_fixed_to_double(x), scale), ScaledPosition(wl_fixed_to_double(y), scale));
}

void OnPointerEnter(void *, wl_pointer *, uint32_t serial, wl_surface *surface, wl_fixed_t x, wl_fixed_t y)
{
    // The title bar is asked first; when it takes the entry, the window's position and shape are
    // left alone.
    if (WaylandTitleBarPointerEnter(surface, serial, wl_fixed_to_double(x), wl_fixed_to_double(y))) return;
    // The serial and pointerInside must be set before ShowPointerShape, which reads both.
    wayland.pointerSerial = serial;
    wayland.pointerInside = true;
    MoveTo(x, y);
    ShowPointerShape();
}

void OnPointerLeave(void *, wl_pointer *, uint32_t, wl_surface *surface)
{
    if (WaylandTitleBarPointerLeave(surface)) return;
    wayland.pointerInside = false;
}

void OnMotion(void *, wl_pointer *, uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    // Motion events name no surface, so the title bar's answer alone decides whose motion it is.
    if (WaylandTitleBarPointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y))) return;
    MoveTo(x, y);
}

// The buttons as on X11: left, right and middle are raylib's 0, 1 and 2;
// the side buttons (X's 8 and 9) are 4 and 5.
int ButtonOf(uint32_t button)
{
    switch (button) {
    case EVDEV_BUTTON_LEFT: return 0;
    case EVDEV_BUTTON_RIGHT: return 1;
    case EVDEV_BUTTON_MIDDLE: return 2;
    case EVDEV_BUTTON_SIDE: return 4;
    case EVDEV_BUTTON_EXTRA: return 5;
    // OnButton drops a negative result, so other buttons never reach the core.
    default: return -1;
    }
}

void OnButton(void *, wl_pointer *, uint32_t serial, uint32_t time, uint32_t button, uint32_t state)
{
    // Recorded before the title bar is asked, so a click it takes still updates the serial.
    wayland.lastSerial = serial;
    if (WaylandTitleBarPointerButton(serial, time, button, state == WL_POINTER_BUTTON_STATE_PRESSED)) return;
    const int raylibButton = ButtonOf(button);
    if (raylibButton >= 0) CoreMouseButtonEvent(raylibButton, state == WL_POINTER_BUTTON_STATE_PRESSED);
}

// The scroll handlers do nothing but must be set: libwayland aborts when an event arrives for a
// null handler.
void OnAxis(void *, wl_pointer *, uint32_t, uint32_t, wl_fixed_t) {}
void OnFrame(void *, wl_pointer *) {}
void OnAxisSource(void *, wl_pointer *, uint32_t) {}
void OnAxisStop(void *, wl_pointer *, uint32_t, uint32_t) {}
void OnAxisDiscrete(void *, wl_pointer *, uint32_t, int32_t) {}

// Member by member: newer libwayland versions add more, left null.
wl_pointer_listener MakePointerListener()
{
    wl_pointer_listener listener{};
    listener.enter = OnPointerEnter;
    listener.leave = OnPointerLeave;
    listener.motion = OnMotion;
    listener.button = OnButton;
    listener.axis = OnAxis;
    listener.frame = OnFrame;
    listener.axis_source = OnAxisSource;
    listener.axis_stop = OnAxisStop;
    listener.axis_discrete = OnAxisDiscrete;
    return listener;
}

const wl_pointer_listener POINTER_LISTENER = MakePointerListener();

}  // namespace

void WaylandKeyboardAttach(wl_keyboard *keyboard)
{
    wayland.keyboard = keyboard;
    wl_keyboard_add_listener(keyboard, &KEYBOARD_LISTENER, nullptr);
}

void WaylandKeyboardDetach()
{
    if (wayland.keyboard == nullptr) return;
    wl_keyboard_release(wayland.keyboard);
    wayland.keyboard = nullptr;
    WaylandKeyboardLeft(&wayland.keys);
}

void WaylandPointerAttach(wl_pointer *pointer)
{
    wayland.pointer = pointer;
    // The listener must outlive the pointer object, which is why POINTER_LISTENER is static.
    wl_pointer_add_listener(pointer, &POINTER_LISTENER, nullptr);
    WaylandCursorShapeAttach(pointer);
}

void WaylandPointerDetach()
{
    WaylandCursorShapeDetach();
    WaylandCloseThemeCursors();
    // The cursor surface goes before the theme that owns the buffer attached to it, and the
    // pointer is released last.
    if (wayland.cursorSurface != nullptr) wl_surface_destroy(wayland.cursorSurface);
    if (wayland.cursorTheme != nullptr) wl_cursor_theme_destroy(wayland.cursorTheme);
    if (wayland.pointer != nullptr) wl_pointer_release(wayland.pointer);
    wayland.cursorSurface = nullptr;
    wayland.cursorTheme = nullptr;
    wayland.pointer = nullptr;
    wayland.pointerInside = false;
}

void WaylandPointerScaleChanged()
{
    ShowPointerShape();
}

void WaylandShowCursor(const char *name)
{
    // Neither tests pointerInside nor changes pointerShape, so the window's own shape returns at
    // its next pointer entry.
    ShowCursorNamed(name);
}

void WaylandSetPointerShape(int shape)
{
    // Stored even with the pointer outside or absent, so the choice is not lost.
    wayland.pointerShape = shape;
    ShowPointerShape();
}
