/*
 * The keyboard on Wayland through xkbcommon: the compositor's keymap,
 * compiled when it arrives; the Compose table (dead keys and the Compose
 * key) loaded at the first key that can type; key repeat made here from the
 * compositor's rate and delay. Keys are named through the same keysym table
 * as on X11 (the unshifted symbol of the first layout, the keypad's by its
 * Num Lock level); characters are what xkbcommon types, composed.
 */
#ifndef CALC_WAYLAND_KEYBOARD_H
#define CALC_WAYLAND_KEYBOARD_H

#include <cstdint>

struct xkb_compose_state;
struct xkb_compose_table;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

constexpr int WAYLAND_KEYCODE_COUNT = 256;

struct WaylandKeyboard {
    xkb_context *context;
    xkb_keymap *keymap;
    xkb_state *state;
    xkb_compose_table *composeTable;
    xkb_compose_state *compose;
    bool composeTried;
    bool down[WAYLAND_KEYCODE_COUNT];  // by xkb keycode
    int repeatRate;        // per second; 0: none
    double repeatDelay;    // seconds
    uint32_t repeatCode;   // the key repeating, 0: none
    double nextRepeat;     // WaylandNow clock
    uint32_t keyTime;      // the compositor's time of the last key, in milliseconds
    uint32_t repeatPressTime;  // the repeating key's press: the compositor's time,
    double repeatPressNow;     // and WaylandNow's
};

// The compositor's keymap (an XKB text in the descriptor); the descriptor is closed.
void WaylandKeymap(WaylandKeyboard *keyboard, uint32_t format, int fd, uint32_t size);
void WaylandModifiers(WaylandKeyboard *keyboard, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
// A key (evdev code) went down or up at `now`.
void WaylandKey(WaylandKeyboard *keyboard, uint32_t evdevCode, bool down, double now);
// Nothing is held or repeats (the keys held as the window gets the keyboard
// were pressed elsewhere).
void WaylandKeyboardLeft(WaylandKeyboard *keyboard);
// The window lost the keyboard: as WaylandKeyboardLeft, and every key still
// down in the core goes up (CoreFocusLost).
void WaylandKeyboardLost(WaylandKeyboard *keyboard);
// A key (evdev code) at the compositor's time in milliseconds, for the
// assistive key listener as X11's backend reports it, when anyone listens:
// before the key itself is handled. Its repeats are reported as presses, as
// X's autorepeat comes, at the compositor's time they stand for.
void WaylandAssistiveKey(WaylandKeyboard *keyboard, uint32_t evdevCode, bool pressed, uint32_t time);
void WaylandRepeatInfo(WaylandKeyboard *keyboard, int rate, int delay);
// Repeats the held key when its time has come; the deadline of the next repeat, 0 when none.
double WaylandRepeatTick(WaylandKeyboard *keyboard, double now);
void CloseWaylandKeyboard(WaylandKeyboard *keyboard);

// Whether a keysym is a modifier's (Shift, Control, the locks and level shifts), which types nothing.
bool IsModifierKeysym(uint32_t keysym);

#endif
