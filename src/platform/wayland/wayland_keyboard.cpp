/*
 * The keyboard through xkbcommon, fed to the core as X11's keys are.
 */
#include "wayland_keyboard.h"

#include "assistive_keys.h"
#include "core.h"
#include "keysym_keys.h"  // the keysym table: X and xkbcommon keysyms are the same numbers

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <clocale>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Turns the seat's key events into the core's key and character events, with all state in the
// caller's WaylandKeyboard. WaylandKeymap has to succeed first, since keys are dropped without an
// xkb state. For each key WaylandAssistiveKey runs before WaylandKey, which tracks what is held
// and arms the repeat; WaylandRepeatTick then replays the held key through the same PressOrRepeat.
// CloseWaylandKeyboard frees it all.
constexpr uint32_t EVDEV_OFFSET = 8;  // xkb keycodes are evdev codes plus 8

uint32_t SymbolAtLevel(xkb_keymap *keymap, uint32_t code, int level)
{
    const xkb_keysym_t *symbols = nullptr;
    // Layout 0 is read whatever group is active, so a key keeps its raylib name when the user
    // switches layout. The symbols belong to the keymap and are not freed.
    const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, static_cast<xkb_level_index_t>(level), &symbols);
    return count > 0 ? symbols[0] : XKB_KEY_NoSymbol;
}

int RaylibKeyOf(const WaylandKeyboard &keyboard, uint32_t code)
{
    return RaylibKeyFromKeysym(SymbolAtLevel(keyboard.keymap, code, 0), SymbolAtLevel(keyboard.keymap, code, 1));
}

// Parsing the Compose table costs most of a megabyte and some milliseconds,
// so it waits for the first key that can type.
void LoadComposeOnce(WaylandKeyboard *keyboard)
{
    if (keyboard->composeTried) return;
    // Set before the attempt, so a failed load is not repeated at every key; characters then come
    // straight from the layout.
    keyboard->composeTried = true;
    // A null locale only queries the current one, which serves when none of the variables below is
    // set. The first non-empty one wins.
    const char *locale = std::setlocale(LC_CTYPE, nullptr);
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            locale = value;
            break;
        }
    }
    if (locale == nullptr) locale = "C";
    keyboard->composeTable = xkb_compose_table_new_from_locale(keyboard->context, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (keyboard->composeTable != nullptr) {
        keyboard->compose = xkb_compose_state_new(keyboard->composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
    }
}

// The character the key types, through Compose where it is loaded; 0 for none.
uint32_t TypedBy(WaylandKeyboard *keyboard, uint32_t code, uint32_t keysym)
{
    // Compose ignores modifier keysyms, so Shift in the middle of a sequence does not break it. A
    // dead acute returns 0 while composing, and the e after it returns 0xE9.
    if (keyboard->compose != nullptr && xkb_compose_state_feed(keyboard->compose, keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xkb_compose_state_get_status(keyboard->compose)) {
        case XKB_COMPOSE_COMPOSING: return 0;
        // The key that breaks a sequence types nothing either.
        case XKB_COMPOSE_CANCELLED: xkb_compose_state_reset(keyboard->compose); return 0;
        case XKB_COMPOSE_COMPOSED: {
            const xkb_keysym_t composed = xkb_compose_state_get_one_sym(keyboard->compose);
            xkb_compose_state_reset(keyboard->compose);
            return xkb_keysym_to_utf32(composed);
        }
        case XKB_COMPOSE_NOTHING: break;
        }
    }
    return xkb_state_key_get_utf32(keyboard->state, code);
}

// Control characters are keys, not text (Enter, Tab, Backspace, Escape).
void TypeCharacter(uint32_t codepoint)
{
    if (codepoint >= 0x20 && codepoint != 0x7f) CoreCharEvent(codepoint);
}

void TellAssistiveListener(const WaylandKeyboard &keyboard, uint32_t code, bool pressed, uint32_t time)
{
    // Without a keymap there is no state to look the key up in.
    if (!AssistiveKeysWanted() || keyboard.state == nullptr) return;
    AssistiveKey key{};
    key.pressed = pressed;
    key.keycode = code;
    // xkbcommon's first eight modifiers are X's core ones, in X's order.
    key.modifiers = xkb_state_serialize_mods(keyboard.state, XKB_STATE_MODS_EFFECTIVE) & 0xFFu;
    key.time = time;
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(keyboard.state, code);
    key.keysym = keysym;
    // What X's lookup gives: the keysym's Latin-1 character, control ones included.
    const uint32_t codepoint = xkb_keysym_to_utf32(keysym);
    // The cast may cut the value, but the length passed below is then 0: 0xE9 goes as one byte,
    // 0x20AC as none.
    const char typed = static_cast<char>(codepoint);
    char name[64];
    const bool named = keysym != XKB_KEY_NoSymbol && xkb_keysym_get_name(keysym, name, sizeof name) > 0;
    DescribeAssistiveKey(&typed, codepoint != 0 && codepoint <= 0xff ? 1 : 0, named ? name : nullptr, &key);
    ReportAssistiveKey(&key);
}

void PressOrRepeat(WaylandKeyboard *keyboard, uint32_t code, CoreKeyAction action)
{
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(keyboard->state, code);
    // Modifiers type nothing, so they do not trigger the costly load.
    if (!IsModifierKeysym(keysym)) LoadComposeOnce(keyboard);
    const int key = RaylibKeyOf(*keyboard, code);
    if (key > 0) CoreKeyEvent(key, action);
    // The keypad's decimal key types the calculator's one decimal sign
    // whatever the layout prints on it, as on X11.
    const uint32_t keypad = KeypadTypedCharacter(keysym);
    // Called even when the keypad's character wins, so that Compose sees every key.
    const uint32_t typed = TypedBy(keyboard, code, keysym);
    if (keypad != 0) TypeCharacter(keypad);
    else if (typed != 0) TypeCharacter(typed);
}

}  // namespace

bool IsModifierKeysym(uint32_t keysym)
{
    // The first range runs from Shift through Control, Caps Lock, Meta, Alt and Super to Hyper.
    // Mode_switch and Num_Lock lie outside both ranges and are tested singly.
    return (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R) ||
           (keysym >= XKB_KEY_ISO_Lock && keysym <= XKB_KEY_ISO_Level5_Lock) || keysym == XKB_KEY_Mode_switch ||
           keysym == XKB_KEY_Num_Lock;
}

void WaylandKeymap(WaylandKeyboard *keyboard, uint32_t format, int fd, uint32_t size)
{
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
        close(fd);
        return;
    }
    void *text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after the descriptor is closed.
    close(fd);
    if (text == MAP_FAILED) return;
    if (keyboard->context == nullptr) keyboard->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // The size counts the text's closing NUL, which the parser must not be given.
    xkb_keymap *keymap = keyboard->context == nullptr
                             ? nullptr
                             : xkb_keymap_new_from_buffer(keyboard->context, static_cast<const char *>(text), size - 1,
                                                          XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (keymap == nullptr) return;
    // The new keymap and state are both made before the old ones are released, so a failure leaves
    // the old layout working.
    xkb_state *state = xkb_state_new(keymap);
    if (state == nullptr) {
        xkb_keymap_unref(keymap);
        return;
    }
    if (keyboard->state != nullptr) xkb_state_unref(keyboard->state);
    if (keyboard->keymap != nullptr) xkb_keymap_unref(keyboard->keymap);
    keyboard->keymap = keymap;
    keyboard->state = state;
}

void WaylandModifiers(WaylandKeyboard *keyboard, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group)
{
    // The group goes in as the locked layout; the depressed and latched layouts stay 0.
    if (keyboard->state != nullptr) xkb_state_update_mask(keyboard->state, depressed, latched, locked, 0, 0, group);
}

void WaylandKey(WaylandKeyboard *keyboard, uint32_t evdevCode, bool down, double now)
{
    if (keyboard->state == nullptr) return;
    const uint32_t code = evdevCode + EVDEV_OFFSET;
    // Keeps the index inside `down`: evdev code 247 becomes 255, the last one taken.
    if (code >= WAYLAND_KEYCODE_COUNT) return;
    if (!down) {
        // A release whose press was not seen here, as for a key held when focus came, is dropped.
        if (!keyboard->down[code]) return;
        keyboard->down[code] = false;
        // Letting go of another key leaves the repeat running.
        if (keyboard->repeatCode == code) keyboard->repeatCode = 0;
        const int key = RaylibKeyOf(*keyboard, code);
        if (key > 0) CoreKeyEvent(key, CORE_KEY_RELEASE);
        return;
    }
    keyboard->down[code] = true;
    PressOrRepeat(keyboard, code, CORE_KEY_PRESS);
    // A key that does not repeat, usually a modifier, leaves an earlier key's repeat as it was.
    if (keyboard->repeatRate > 0 && xkb_keymap_key_repeats(keyboard->keymap, code)) {
        keyboard->repeatCode = code;
        keyboard->nextRepeat = now + keyboard->repeatDelay;
        // The press is kept on both clocks, so WaylandRepeatTick can turn its deadlines into
        // compositor times.
        keyboard->repeatPressTime = keyboard->keyTime;
        keyboard->repeatPressNow = now;
    }
}

void WaylandKeyboardLeft(WaylandKeyboard *keyboard)
{
    for (bool &down : keyboard->down) down = false;
    keyboard->repeatCode = 0;
}

void WaylandKeyboardLost(WaylandKeyboard *keyboard)
{
    WaylandKeyboardLeft(keyboard);
    CoreFocusLost();
}

void WaylandAssistiveKey(WaylandKeyboard *keyboard, uint32_t evdevCode, bool pressed, uint32_t time)
{
    // Stored even when nobody listens, since WaylandKey reads it.
    keyboard->keyTime = time;
    TellAssistiveListener(*keyboard, evdevCode + EVDEV_OFFSET, pressed, time);
}

void WaylandRepeatInfo(WaylandKeyboard *keyboard, int rate, int delay)
{
    keyboard->repeatRate = rate > 0 ? rate : 0;
    // Milliseconds become seconds: 600 gives 0.6.
    keyboard->repeatDelay = delay > 0 ? delay / 1000.0 : 0.0;
    // A rate of 0 also stops a repeat already running.
    if (keyboard->repeatRate == 0) keyboard->repeatCode = 0;
}

double WaylandRepeatTick(WaylandKeyboard *keyboard, double now)
{
    if (keyboard->repeatCode == 0 || keyboard->repeatRate == 0) return 0.0;
    const double interval = 1.0 / keyboard->repeatRate;
    // A late wake repeats once: the key's repeats are what the user sees come.
    if (now >= keyboard->nextRepeat) {
        // The time comes from the deadline, not from the wake: a press at 5000 ms with a delay of
        // 0.6 s stamps its first repeat 5600, however late the tick.
        const double since = keyboard->nextRepeat - keyboard->repeatPressNow;
        const uint32_t time = keyboard->repeatPressTime + static_cast<uint32_t>(since * 1000.0 + 0.5);
        TellAssistiveListener(*keyboard, keyboard->repeatCode, true, time);
        PressOrRepeat(keyboard, keyboard->repeatCode, CORE_KEY_REPEAT);
        // At 25 per second the interval is 0.04. A deadline of 10.60 met at 10.61 moves to 10.64,
        // keeping the rhythm; met at 10.70 it moves to 10.74, so missed repeats do not pile up.
        keyboard->nextRepeat = keyboard->nextRepeat + interval > now ? keyboard->nextRepeat + interval : now + interval;
    }
    return keyboard->nextRepeat;
}

void CloseWaylandKeyboard(WaylandKeyboard *keyboard)
{
    // Each object is released before the one it was made from, with the context last.
    if (keyboard->compose != nullptr) xkb_compose_state_unref(keyboard->compose);
    if (keyboard->composeTable != nullptr) xkb_compose_table_unref(keyboard->composeTable);
    if (keyboard->state != nullptr) xkb_state_unref(keyboard->state);
    if (keyboard->keymap != nullptr) xkb_keymap_unref(keyboard->keymap);
    if (keyboard->context != nullptr) xkb_context_unref(keyboard->context);
    *keyboard = WaylandKeyboard{};
}
