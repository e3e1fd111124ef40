/*
 * Assistive keys: every key press and release of the window, as a toolkit's
 * accessibility bridge reports them to the screen reader's registry, handed
 * to whoever listens (the accessibility module) as the backend reads them,
 * before the frame that acts on them runs.
 */
#ifndef CALC_PLATFORM_ASSISTIVE_KEYS_H
#define CALC_PLATFORM_ASSISTIVE_KEYS_H

constexpr int ASSISTIVE_KEY_TEXT_SIZE = 32;

struct AssistiveKey {
    bool pressed;         // a press (auto-repeat included), else a release
    unsigned keysym;      // with the modifiers applied, as typed
    unsigned keycode;     // the X key code
    unsigned modifiers;   // the X modifier state (Shift, Lock, Control, Mod1..Mod5)
    unsigned time;        // the X server's time, in milliseconds
    bool isText;          // the key types text
    char text[ASSISTIVE_KEY_TEXT_SIZE];  // what it types (UTF-8), else the key's name
};

// Installs the listener, or removes it (null).
void SetAssistiveKeyListener(void (*listener)(const AssistiveKey *key));

// Whether anyone listens, so that a backend spends nothing on keys otherwise.
bool AssistiveKeysWanted();

void ReportAssistiveKey(const AssistiveKey *key);

// Fills the key's text: the character it types, given in Latin-1 as X looks
// keys up, when that is one printable character and no Control or Alt is
// held; otherwise its name (may be null: then the text is empty).
void DescribeAssistiveKey(const char *typed, int typedLength, const char *name, AssistiveKey *key);

#endif
