/*
 * Frame loop: the program's only thread of control.
 *
 * The order of the slots decides what each function sees of the others' work
 * within a frame: keyboard and caret clicks show in the same frame, and so
 * does a pasted text in the frame it arrives; keypad and swatch clicks
 * (handled while those panels draw) show from the next one, as do the
 * clicks an assistive technology asks for, which those panels perform in the
 * same place; the layout metrics that DrawDisplay computes are used one
 * frame later.
 */
#include "shell/frame_loop.h"

#include "edit/clipboard.h"
#include "edit/keyboard.h"
#include "edit/mouse_caret.h"
#include "raylib.h"
#include "shell/idle_hint.h"
#include "shell/assistive_actions.h"
#include "shell/assistive_bridge.h"
#include "shell/pointer_hold.h"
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
    RunFrame(state, nullptr);
}

void RunFrame(CalculatorState *state, IdleWatch *idle)
{
#ifdef CALC_LAYER_EXTENSIONS
    const double start = idle != nullptr ? GetTime() : 0.0;
#endif
    PollWindowState(state);
    TakeNextCellClick(state);
    HandleKeyboard(state);
    PlaceCursorWithMouse(state);
    HandleClipboard(state);
    BeginDrawing();
    ClearBackground(state->backgroundColor);
    DrawCursor(state);
    DrawDisplay(state);
    DrawKeypad(state);
    DrawThemePicker(state);
    DrawHelp(state);
    ShareFrameWithAssistiveTechnology(state);
#ifdef CALC_LAYER_EXTENSIONS
    // The frame wait may sleep past frames that would draw this one again,
    // and through pointer motion that would not change it.
    if (idle != nullptr) {
        const double until = IdleUntil(idle, *state, start);
        if (until > 0.0) SetNextChangeTime(until);
        Rectangle areas[POINTER_AREA_CAPACITY];
        const int count = PointerSensitiveAreas(*state, areas);
        SetPointerHoldLayout(areas, count);
        SetPointerHoldArea(PointerHoldArea(*state, areas, count));
    }
#endif
    EndDrawing();
}

namespace {

// One line for the user, with the reason when the window gave one.
void SayWindowFailed()
{
    const char *problem = nullptr;
#ifdef CALC_LAYER_EXTENSIONS
    problem = TakeWindowProblem();
#endif
    if (problem != nullptr) {
        std::fprintf(stderr, "Calculator: %s\n", problem);
    } else {
        std::fputs("Calculator: cannot open a window (is a display available?)\n", stderr);
    }
}

// A failure met while running (a size the window cannot draw at) is told,
// and the calculator goes on.
void TellWindowProblem()
{
#ifdef CALC_LAYER_EXTENSIONS
    if (const char *problem = TakeWindowProblem()) std::fprintf(stderr, "Calculator: %s\n", problem);
#endif
}

}  // namespace

int RunCalculator()
{
    CalculatorState state;
    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    InitCalculator(&state);
    InitWindow(state.screenWidth, state.screenHeight, "Calculator");
    // Without a display there is nothing to run in; say so instead of crashing.
    if (!IsWindowReady()) {
        SayWindowFailed();
        return 1;
    }
    SetWindowMinSize(100, 160);
    SetTargetFPS(60);

    IdleWatch idle{};
    while (!state.shouldQuit) {
        RunFrame(&state, &idle);
        TellWindowProblem();
    }

    bool lost = false;
#ifdef CALC_LAYER_EXTENSIONS
    lost = IsWindowLost();
#endif
    EndAssistiveTechnology();
    CloseWindow();
    if (lost) {
        // The same words whether the server ended or only our connection broke.
        std::fputs("Calculator: the connection to the display was lost\n", stderr);
        return 1;
    }
    return 0;
}
