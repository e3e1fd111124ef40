/*
 * Key symbols as raylib key codes.
 */
#include "keysym_keys.h"

#include "raylib.h"

// X11's keysym constants, header-only (x11proto-dev, which every build of our
// layer has through libx11-dev): the numbers xkbcommon uses too, without
// making the Wayland backend's library a need of an X11-only build.
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <iterator>

namespace {

struct KeyName {
    unsigned long keysym;
    int key;
};

// Everything but the letters, digits and punctuation, which keep their ASCII
// codes (upper case for letters).
constexpr KeyName KEY_NAMES[] = {
    {XK_space, KEY_SPACE},
    {XK_Escape, KEY_ESCAPE},
    {XK_Return, KEY_ENTER},
    {XK_Tab, KEY_TAB},
    {XK_ISO_Left_Tab, KEY_TAB},
    {XK_BackSpace, KEY_BACKSPACE},
    {XK_Insert, KEY_INSERT},
    {XK_Delete, KEY_DELETE},
    {XK_Right, KEY_RIGHT},
    {XK_Left, KEY_LEFT},
    {XK_Down, KEY_DOWN},
    {XK_Up, KEY_UP},
    {XK_Page_Up, KEY_PAGE_UP},
    {XK_Page_Down, KEY_PAGE_DOWN},
    {XK_Home, KEY_HOME},
    {XK_End, KEY_END},
    {XK_Caps_Lock, KEY_CAPS_LOCK},
    {XK_Scroll_Lock, KEY_SCROLL_LOCK},
    {XK_Num_Lock, KEY_NUM_LOCK},
    {XK_Print, KEY_PRINT_SCREEN},
    {XK_Pause, KEY_PAUSE},
    {XK_F1, KEY_F1},
    {XK_F2, KEY_F2},
    {XK_F3, KEY_F3},
    {XK_F4, KEY_F4},
    {XK_F5, KEY_F5},
    {XK_F6, KEY_F6},
    {XK_F7, KEY_F7},
    {XK_F8, KEY_F8},
    {XK_F9, KEY_F9},
    {XK_F10, KEY_F10},
    {XK_F11, KEY_F11},
    {XK_F12, KEY_F12},
    {XK_Shift_L, KEY_LEFT_SHIFT},
    {XK_Control_L, KEY_LEFT_CONTROL},
    {XK_Alt_L, KEY_LEFT_ALT},
    {XK_Meta_L, KEY_LEFT_ALT},
    {XK_Super_L, KEY_LEFT_SUPER},
    {XK_Shift_R, KEY_RIGHT_SHIFT},
    {XK_Control_R, KEY_RIGHT_CONTROL},
    {XK_Alt_R, KEY_RIGHT_ALT},
    {XK_Meta_R, KEY_RIGHT_ALT},
    {XK_ISO_Level3_Shift, KEY_RIGHT_ALT},
    {XK_Mode_switch, KEY_RIGHT_ALT},
    {XK_Super_R, KEY_RIGHT_SUPER},
    {XK_Menu, KEY_KB_MENU},
    {XK_KP_0, KEY_KP_0},
    {XK_KP_1, KEY_KP_1},
    {XK_KP_2, KEY_KP_2},
    {XK_KP_3, KEY_KP_3},
    {XK_KP_4, KEY_KP_4},
    {XK_KP_5, KEY_KP_5},
    {XK_KP_6, KEY_KP_6},
    {XK_KP_7, KEY_KP_7},
    {XK_KP_8, KEY_KP_8},
    {XK_KP_9, KEY_KP_9},
    {XK_KP_Decimal, KEY_KP_DECIMAL},
    {XK_KP_Separator, KEY_KP_DECIMAL},
    {XK_KP_Divide, KEY_KP_DIVIDE},
    {XK_KP_Multiply, KEY_KP_MULTIPLY},
    {XK_KP_Subtract, KEY_KP_SUBTRACT},
    {XK_KP_Add, KEY_KP_ADD},
    // The numpad's Enter is Enter, as on every other program's keypad.
    {XK_KP_Enter, KEY_ENTER},
    {XK_KP_Equal, KEY_KP_EQUAL},
};

// The punctuation keys raylib names, by their unshifted symbol.
constexpr KeyName PUNCTUATION[] = {
    {XK_apostrophe, KEY_APOSTROPHE}, {XK_comma, KEY_COMMA},         {XK_minus, KEY_MINUS},
    {XK_period, KEY_PERIOD},         {XK_slash, KEY_SLASH},         {XK_semicolon, KEY_SEMICOLON},
    {XK_equal, KEY_EQUAL},           {XK_bracketleft, KEY_LEFT_BRACKET}, {XK_backslash, KEY_BACKSLASH},
    {XK_bracketright, KEY_RIGHT_BRACKET}, {XK_grave, KEY_GRAVE},
    // Our layer's own codes for the keys raylib has none for.
    {XF86XK_Copy, KEY_COPY}, {XF86XK_Paste, KEY_PASTE},
};

int Lookup(const KeyName *names, int count, unsigned long keysym)
{
    for (int i = 0; i < count; ++i) {
        if (names[i].keysym == keysym) return names[i].key;
    }
    return 0;
}

bool IsKeypadSymbol(unsigned long keysym)
{
    return keysym >= XK_KP_Space && keysym <= XK_KP_Equal;
}

}  // namespace

unsigned int KeypadTypedCharacter(unsigned long keysym)
{
    return keysym == XK_KP_Decimal || keysym == XK_KP_Separator ? '.' : 0;
}

int RaylibKeyFromKeysym(unsigned long keysym, unsigned long keypadSymbol)
{
    // Without Num Lock the keypad's digits are Home, End and the like.
    if (IsKeypadSymbol(keysym) && IsKeypadSymbol(keypadSymbol)) {
        const int key = Lookup(KEY_NAMES, static_cast<int>(std::size(KEY_NAMES)), keypadSymbol);
        if (key != 0) return key;
    }
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>(keysym - XK_a) + KEY_A;
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>(keysym - XK_A) + KEY_A;
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>(keysym - XK_0) + KEY_ZERO;
    const int punctuation = Lookup(PUNCTUATION, static_cast<int>(std::size(PUNCTUATION)), keysym);
    if (punctuation != 0) return punctuation;
    return Lookup(KEY_NAMES, static_cast<int>(std::size(KEY_NAMES)), keysym);
}
