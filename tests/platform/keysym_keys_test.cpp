/*
 * Key symbols as raylib key codes, as both window backends name keys: the keys the calculator acts on, the
 * letters, digits and punctuation by their ASCII codes, the keypad by its
 * Num Lock level whichever level is active, and nothing for keys raylib has
 * no code for.
 */
#include "keysym_keys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

// raylib 5's codes, written out: the table must give these numbers.
TEST(KeysymKeys, SymbolsGiveRaylibCodes)
{
    struct Case {
        unsigned long keysym;
        unsigned long numLockLevel;
        int key;
    };
    const Case cases[] = {
        {XK_Return, 0, 257},      {XK_Tab, 0, 258},         {XK_ISO_Left_Tab, 0, 258}, {XK_BackSpace, 0, 259},
        {XK_Delete, 0, 261},      {XK_Right, 0, 262},       {XK_Left, 0, 263},         {XK_F1, 0, 290},
        {XK_F12, 0, 301},         {XK_Control_L, 0, 341},   {XK_Control_R, 0, 345},    {XK_Escape, 0, 256},
        {XK_Shift_L, 0, 340},     {XK_space, 0, 32},        {XK_a, XK_A, 65},          {XK_z, XK_Z, 90},
        {XK_0, XK_parenright, 48}, {XK_9, XK_parenleft, 57}, {XK_minus, XK_underscore, 45},
        {XK_equal, XK_plus, 61},  {XK_slash, XK_question, 47}, {XK_grave, XK_asciitilde, 96},
        {XK_Home, 0, 268},        {XK_Page_Down, 0, 267},   {XK_Insert, 0, 260},       {XK_Menu, 0, 348},
        // The keypad: its Enter is Enter, and its digits are digits with Num Lock off too.
        {XK_KP_Enter, 0, 257},    {XK_KP_End, XK_KP_1, 321}, {XK_KP_1, XK_KP_End, 321}, {XK_KP_Insert, XK_KP_0, 320},
        {XK_KP_Delete, XK_KP_Decimal, 330}, {XK_KP_Delete, XK_KP_Separator, 330}, {XK_KP_Add, 0, 334},
        {XK_KP_Divide, 0, 331},
        // Our layer's own codes for the Copy and Paste keys, which raylib lacks.
        {XF86XK_Copy, 0, 400},    {XF86XK_Paste, 0, 401},
        // Keys raylib has no code for.
        {XK_F13, 0, 0},           {XK_eacute, XK_Eacute, 0}, {XK_dead_acute, 0, 0},   {XK_Multi_key, 0, 0},
        {0, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RaylibKeyFromKeysym(c.keysym, c.numLockLevel), c.key) << "keysym 0x" << std::hex << c.keysym;
    }
}

// The keypad's decimal key types "." with Num Lock on, whether the layout
// prints "." (KP_Decimal) or "," (KP_Separator) on it; with Num Lock off
// (KP_Delete) and on every other key the key's own text stands.
TEST(KeysymKeys, OnlyTheKeypadDecimalKeyTypesAPointOfItsOwn)
{
    const struct {
        unsigned long keysym;
        unsigned int typed;
    } cases[] = {
        {XK_KP_Decimal, '.'}, {XK_KP_Separator, '.'}, {XK_KP_Delete, 0}, {XK_comma, 0},
        {XK_period, 0},       {XK_KP_1, 0},           {XK_KP_Enter, 0},  {0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KeypadTypedCharacter(c.keysym), c.typed) << "keysym 0x" << std::hex << c.keysym;
    }
}

}  // namespace
