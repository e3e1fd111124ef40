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
    KEY_APOSTROPHE = 39,
    KEY_COMMA = 44,
    KEY_MINUS = 45,
    KEY_PERIOD = 46,
    KEY_SLASH = 47,
    KEY_ZERO = 48,
    KEY_ONE = 49,
    KEY_TWO = 50,
    KEY_THREE = 51,
    KEY_FOUR = 52,
    KEY_FIVE = 53,
    KEY_SIX = 54,
    KEY_SEVEN = 55,
    KEY_EIGHT = 56,
    KEY_NINE = 57,
    KEY_SEMICOLON = 59,
    KEY_EQUAL = 61,
    KEY_A = 65,
    KEY_B = 66,
    KEY_C = 67,
    KEY_D = 68,
    KEY_E = 69,
    KEY_F = 70,
    KEY_G = 71,
    KEY_H = 72,
    KEY_I = 73,
    KEY_J = 74,
    KEY_K = 75,
    KEY_L = 76,
    KEY_M = 77,
    KEY_N = 78,
    KEY_O = 79,
    KEY_P = 80,
    KEY_Q = 81,
    KEY_R = 82,
    KEY_S = 83,
    KEY_T = 84,
    KEY_U = 85,
    KEY_V = 86,
    KEY_W = 87,
    KEY_X = 88,
    KEY_Y = 89,
    KEY_Z = 90,
    KEY_LEFT_BRACKET = 91,
    KEY_BACKSLASH = 92,
    KEY_RIGHT_BRACKET = 93,
    KEY_GRAVE = 96,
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
    KEY_PAGE_UP = 266,
    KEY_PAGE_DOWN = 267,
    KEY_HOME = 268,
    KEY_END = 269,
    KEY_CAPS_LOCK = 280,
    KEY_SCROLL_LOCK = 281,
    KEY_NUM_LOCK = 282,
    KEY_PRINT_SCREEN = 283,
    KEY_PAUSE = 284,
    KEY_F1 = 290,
    KEY_F2 = 291,
    KEY_F3 = 292,
    KEY_F4 = 293,
    KEY_F5 = 294,
    KEY_F6 = 295,
    KEY_F7 = 296,
    KEY_F8 = 297,
    KEY_F9 = 298,
    KEY_F10 = 299,
    KEY_F11 = 300,
    KEY_F12 = 301,
    KEY_LEFT_SHIFT = 340,
    KEY_LEFT_CONTROL = 341,
    KEY_LEFT_ALT = 342,
    KEY_LEFT_SUPER = 343,
    KEY_RIGHT_SHIFT = 344,
    KEY_RIGHT_CONTROL = 345,
    KEY_RIGHT_ALT = 346,
    KEY_RIGHT_SUPER = 347,
    KEY_KB_MENU = 348,
    KEY_KP_0 = 320,
    KEY_KP_1 = 321,
    KEY_KP_2 = 322,
    KEY_KP_3 = 323,
    KEY_KP_4 = 324,
    KEY_KP_5 = 325,
    KEY_KP_6 = 326,
    KEY_KP_7 = 327,
    KEY_KP_8 = 328,
    KEY_KP_9 = 329,
    KEY_KP_DECIMAL = 330,
    KEY_KP_DIVIDE = 331,
    KEY_KP_MULTIPLY = 332,
    KEY_KP_SUBTRACT = 333,
    KEY_KP_ADD = 334,
    KEY_KP_ENTER = 335,
    KEY_KP_EQUAL = 336,
    KEY_BACK = 4,
    KEY_MENU = 82,
    KEY_VOLUME_UP = 24,
    KEY_VOLUME_DOWN = 25
} KeyboardKey;

typedef enum {
    MOUSE_BUTTON_LEFT = 0,
    MOUSE_BUTTON_RIGHT = 1,
    MOUSE_BUTTON_MIDDLE = 2,
} MouseButton;

typedef enum {
    MOUSE_CURSOR_DEFAULT = 0,
    MOUSE_CURSOR_ARROW = 1,
    MOUSE_CURSOR_IBEAM = 2,
    MOUSE_CURSOR_POINTING_HAND = 4,
} MouseCursor;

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
RLAPI bool IsKeyPressed(int key);
RLAPI bool IsKeyPressedRepeat(int key);
RLAPI bool IsKeyDown(int key);
RLAPI bool IsMouseButtonPressed(int button);
RLAPI bool IsMouseButtonDown(int button);
RLAPI Vector2 GetMousePosition(void);
RLAPI void SetMouseCursor(int cursor);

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

// Pointer motion that stays strictly inside `area` (the edges outside, as a
// hover test has them) cannot change the picture: during the next frame wait
// it is taken (GetMousePosition reports it in the next frame) but ends no wait
// that SetNextChangeTime made longer; motion out of it ends such a wait at the
// frame deadline after it, as any motion does without an area. An area with
// no width or height holds nothing. It holds for the one wait after the frame
// it is given in.
RLAPI void SetPointerHoldArea(Rectangle area);

// The areas the hold areas of the frames to come are mostly taken from (the
// keypad's buttons, say), as long as the layout stands: the window may make
// ready for all of them at once instead of one by one as the pointer reaches
// them. The list is copied; giving the same list again changes nothing.
RLAPI void SetPointerHoldLayout(const Rectangle *areas, int count);

// A failure the window met that the user must be told (why it could not
// open, a size it could not draw at), or NULL; each is given once.
RLAPI const char *TakeWindowProblem(void);

// True once the window's display has gone (the X server ended, or the
// connection to it broke): WindowShouldClose is true from then on.
RLAPI bool IsWindowLost(void);

#if defined(__cplusplus)
}
#endif

// Copy and paste, our layer's too.
// The Copy and Paste keys of keyboards that have them (XF86Copy, XF86Paste),
// reported like any other key; raylib gives these codes to no key.
typedef enum {
    KEY_COPY = 400,
    KEY_PASTE = 401,
} LayerKey;

// The two selections a paste can read: the clipboard (what Copy put there)
// and the primary selection (what was last selected, pasted by a middle click).
typedef enum {
    PASTE_CLIPBOARD = 0,
    PASTE_PRIMARY = 1,
} PasteSelection;

#if defined(__cplusplus)
extern "C" {
#endif

// Offers the text as both the clipboard and the primary selection, until
// another program takes them over.
RLAPI void CopyTextToSelections(const char *text);
// Asks for the selection's text without waiting for it: it arrives in a later
// frame through GetPastedText, or never when the owner does not answer.
RLAPI void RequestPaste(int selection);
// The text a paste request brought for this frame, or NULL when none came;
// each text is given once.
RLAPI const char *GetPastedText(void);

#if defined(__cplusplus)
}
#endif

#endif // RAYLIB_H
