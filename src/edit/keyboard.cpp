/*
 * Keyboard input: maps one frame's typed characters and keys onto the edits
 * of edit/actions.h and onto the panel switches.
 */
#include "edit/keyboard.h"

#include "edit/actions.h"
#include "raylib.h"

#include <cstring>

namespace {

constexpr char ALLOWED_CHARS[] = "0123456789 +-*/.()!^sqrloganPIE";

void SwitchPanelTab(CalculatorState *state)
{
    if (!state->showHelp) {
        state->showThemes = !state->showThemes;
        state->showKeypad = !state->showKeypad;
        state->showHelp = false;
    } else {
        state->showKeypad = false;
        state->showThemes = true;
        state->showHelp = false;
    }
}

void SwitchPanelF1(CalculatorState *state)
{
    if (!state->showHelp) {
        state->showHelp = true;
        state->showThemes = false;
        state->showKeypad = false;
    } else {
        state->showKeypad = true;
        state->showThemes = false;
        state->showHelp = false;
    }
}

void HandleKey(CalculatorState *state, int key)
{
    switch (key) {
    case KEY_ENTER: PerformAction(state, ACTION_EVALUATE); break;
    case KEY_TAB: SwitchPanelTab(state); break;
    case KEY_BACKSPACE: PerformAction(state, ACTION_DELETE_LEFT); break;
    case KEY_DELETE: DeleteRight(state); break;
    case KEY_RIGHT: PerformAction(state, ACTION_CARET_RIGHT); break;
    case KEY_LEFT: PerformAction(state, ACTION_CARET_LEFT); break;
    case KEY_F1: SwitchPanelF1(state); break;
    case KEY_LEFT_CONTROL: PerformAction(state, ACTION_CLEAR); break;
    default: break;
    }
}

}  // namespace

bool IsAllowedChar(int codepoint)
{
    // strchr would also find the terminator, so 0 is ruled out first.
    if (codepoint <= 0 || codepoint > 127) return false;
    return std::strchr(ALLOWED_CHARS, codepoint) != nullptr;
}

void HandleKeyboard(CalculatorState *state)
{
    int codepoint = GetCharPressed();
    int key = GetKeyPressed();

    // All characters of the frame go in before any key acts, so "5" typed
    // with Enter in one frame is evaluated.
    while (codepoint > 0) {
        if (IsAllowedChar(codepoint)) TypeCharacter(state, static_cast<char>(codepoint));
        codepoint = GetCharPressed();
    }
    while (key > 0) {
        HandleKey(state, key);
        key = GetKeyPressed();
    }

    // A held key acts on its press above and at most once more per frame here.
    if (IsKeyPressedRepeat(KEY_BACKSPACE)) PerformAction(state, ACTION_DELETE_LEFT);
    if (IsKeyPressedRepeat(KEY_LEFT)) PerformAction(state, ACTION_CARET_LEFT);
    if (IsKeyPressedRepeat(KEY_RIGHT)) PerformAction(state, ACTION_CARET_RIGHT);
    if (IsKeyPressedRepeat(KEY_DELETE)) DeleteRight(state);
}
