/*
 * Frame loop: the program's only thread of control.
 *
 * The order of the slots decides what each function sees of the others' work
 * within a frame: keyboard and caret clicks show in the same frame, keypad and
 * swatch clicks (handled while those panels draw) from the next one, and the
 * layout metrics that DrawDisplay computes are used one frame later.
 */
#include "shell/frame_loop.h"

#include "edit/keyboard.h"
#include "edit/mouse_caret.h"
#include "raylib.h"
#include "shell/assistive_bridge.h"
#include "ui/display.h"
#include "ui/help.h"
#include "ui/keypad.h"
#include "ui/theme_picker.h"

#include <cstdio>

void PollWindowState(CalculatorState *state)
{
    state->shouldQuit = WindowShouldClose();
    state->screenWidth = GetScreenWidth();
    state->screenHeight = GetScreenHeight();
    state->mouse = GetMousePosition();
}

void RunFrame(CalculatorState *state)
{
    PollWindowState(state);
    HandleKeyboard(state);
    PlaceCursorWithMouse(state);
    BeginDrawing();
    ClearBackground(state->backgroundColor);
    DrawCursor(state);
    DrawDisplay(state);
    DrawKeypad(state);
    DrawThemePicker(state);
    DrawHelp(state);
    ShareFrameWithAssistiveTechnology(state);
    EndDrawing();
}

int RunCalculator()
{
    CalculatorState state;
    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    InitCalculator(&state);
    InitWindow(state.screenWidth, state.screenHeight, "Calculator");
    // Without a display there is nothing to run in; say so instead of crashing.
    if (!IsWindowReady()) {
        std::fputs("Calculator: cannot open a window (is a display available?)\n", stderr);
        return 1;
    }
    SetWindowMinSize(100, 160);
    SetTargetFPS(60);

    while (!state.shouldQuit) RunFrame(&state);

    EndAssistiveTechnology();
    CloseWindow();
    return 0;
}
