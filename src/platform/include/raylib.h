/*
 * raylib.h - the part of the raylib 5 API that the calculator uses.
 *
 * The calculator is written against raylib's API and builds unchanged against
 * an installed raylib 5.x. This header declares the same names, signatures,
 * struct layouts and constant values, so that the same code also builds
 * against our own layer in src/platform (a core over an X11 backend) or
 * against the recording layer that the unit tests use
 * (record/backend_record.cpp).
 */
#ifndef RAYLIB_H
#define RAYLIB_H

#include <stdbool.h>

#define RAYLIB_VERSION_MAJOR 5
#define RAYLIB_VERSION_MINOR 0
#define RAYLIB_VERSION_PATCH 0
#define RAYLIB_VERSION "5.0"

#ifndef RLAPI
#define RLAPI
#endif

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
typedef struct Vector2 {
    float x;
    float y;
} Vector2;

typedef struct Color {
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
} Color;

typedef struct Rectangle {
    float x;
    float y;
    float width;
    float height;
} Rectangle;

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
typedef enum {
    FLAG_WINDOW_RESIZABLE = 0x00000004,
} ConfigFlags;

typedef enum {
    KEY_NULL = 0,
    KEY_SPACE = 32,
    KEY_ESCAPE = 256,
    KEY_ENTER = 257,
    KEY_TAB = 258,
    KEY_BACKSPACE = 259,
    KEY_INSERT = 260,
    KEY_DELETE = 261,
    KEY_RIGHT = 262,
    KEY_LEFT = 263,
    KEY_DOWN = 264,
    KEY_UP = 265,
    KEY_F1 = 290,
    KEY_F12 = 301,
    KEY_KP_ENTER = 335,
    KEY_LEFT_SHIFT = 340,
    KEY_LEFT_CONTROL = 341,
    KEY_RIGHT_CONTROL = 345,
} KeyboardKey;

typedef enum {
    MOUSE_BUTTON_LEFT = 0,
    MOUSE_BUTTON_RIGHT = 1,
    MOUSE_BUTTON_MIDDLE = 2,
} MouseButton;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
#if defined(__cplusplus)
extern "C" {
#endif

// Window and time
RLAPI void SetConfigFlags(unsigned int flags);
RLAPI void InitWindow(int width, int height, const char *title);
RLAPI bool IsWindowReady(void);
RLAPI bool WindowShouldClose(void);
RLAPI void CloseWindow(void);
RLAPI void SetWindowMinSize(int width, int height);
RLAPI int GetScreenWidth(void);
RLAPI int GetScreenHeight(void);
RLAPI void SetTargetFPS(int fps);
RLAPI double GetTime(void);

// Frame
RLAPI void BeginDrawing(void);
RLAPI void EndDrawing(void);
RLAPI void ClearBackground(Color color);
RLAPI void BeginScissorMode(int x, int y, int width, int height);
RLAPI void EndScissorMode(void);

// Input
RLAPI int GetCharPressed(void);
RLAPI int GetKeyPressed(void);
RLAPI bool IsKeyPressedRepeat(int key);
RLAPI bool IsMouseButtonPressed(int button);
RLAPI bool IsMouseButtonDown(int button);
RLAPI Vector2 GetMousePosition(void);

// Shapes and text
RLAPI void DrawRectangle(int posX, int posY, int width, int height, Color color);
RLAPI void DrawRectangleLines(int posX, int posY, int width, int height, Color color);
RLAPI void DrawText(const char *text, int posX, int posY, int fontSize, Color color);
RLAPI int MeasureText(const char *text, int fontSize);

//----------------------------------------------------------------------------------
// Our layer's additions: functions raylib does not have. App code calls them
// only under #ifdef CALC_LAYER_EXTENSIONS and does without them otherwise.
//----------------------------------------------------------------------------------
#define CALC_LAYER_EXTENSIONS 1

// Without input the picture cannot change before `time` (GetTime's clock):
// the next frame wait may sleep until then, or until input comes. It holds
// for the one wait after the frame it is given in.
RLAPI void SetNextChangeTime(double time);

// A failure the window met that the user must be told (why it could not
// open, a size it could not draw at), or NULL; each is given once.
RLAPI const char *TakeWindowProblem(void);

#if defined(__cplusplus)
}
#endif

#endif // RAYLIB_H
