/*
 * The core's state, shared by its three files (window and time, input,
 * frames) and by nothing else: backends go through core.h.
 */
#ifndef CALC_PLATFORM_CORE_STATE_H
#define CALC_PLATFORM_CORE_STATE_H

#include "backend.h"
#include "draw_list.h"
#include "raylib.h"

constexpr int CORE_QUEUE_CAPACITY = 512;
constexpr int CORE_KEY_COUNT = 512;
constexpr int CORE_MOUSE_BUTTON_COUNT = 8;

// A bounded first-in first-out queue of codes; what does not fit is dropped.
struct CodeQueue {
    int codes[CORE_QUEUE_CAPACITY];
    int count;
    int next;
};

// The input of the frame to come (filled by events while the core waits)
// and of the frame running (read by the app).
struct CoreInput {
    CodeQueue chars;
    CodeQueue keys;
    unsigned short repeats[CORE_KEY_COUNT];  // received and not yet shown, one frame each
    bool keyDown[CORE_KEY_COUNT];
    bool buttonPressed[CORE_MOUSE_BUTTON_COUNT];
    bool buttonDown[CORE_MOUSE_BUTTON_COUNT];
    Vector2 mouse;
    bool closeRequested;
    bool wake;
};

struct CoreState {
    unsigned int configFlags;
    int minWidth, minHeight;  // 0: none asked for
    double targetFrameTime;   // 0: no pacing
    double nextFrameTime;
    bool ready;
    bool repaintNeeded;
    int screenWidth, screenHeight;
    CoreInput input;
    char problem[256];   // a window problem not yet told; empty when none
    DrawList frame;      // being drawn
    DrawList presented;  // on the screen
};

extern CoreState core;

void Trace(ApiCallKind kind, int x = 0, int y = 0, int width = 0, int height = 0, const char *text = nullptr,
           Color color = Color{0, 0, 0, 0});

// Ends the running frame's input: queues, presses and the close request are
// spent, one pending repeat per key is used up. True when received repeats
// are still to be shown in frames of their own.
bool EndFrameInput();

#endif
