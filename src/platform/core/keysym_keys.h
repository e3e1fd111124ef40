/*
 * Key symbols as raylib key codes, for every window backend: X11's keysyms
 * and xkbcommon's are the same numbers, so one table serves both.
 *
 * A key is named by the symbol its unshifted level carries in the current
 * layout (the keypad's by its Num Lock level, so the keypad's 1 is KEY_KP_1
 * whether Num Lock is on or not). Keys raylib has no code for give 0. The
 * keypad's Enter is reported as Enter.
 */
#ifndef CALC_PLATFORM_KEYSYM_KEYS_H
#define CALC_PLATFORM_KEYSYM_KEYS_H

// keysym: the unshifted symbol; keypadSymbol: the key's Num Lock level, used
// when the unshifted symbol is a keypad one.
int RaylibKeyFromKeysym(unsigned long keysym, unsigned long keypadSymbol);

// What a keypad key types whatever the layout prints on it: the decimal key
// ("," on a German layout, KP_Separator) types ".", as it is the calculator's
// only decimal sign; 0 for every other symbol, whose own text stands.
unsigned int KeypadTypedCharacter(unsigned long keysym);

#endif
