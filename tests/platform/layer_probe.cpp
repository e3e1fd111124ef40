/*
 * Layer probe: a small program on our raylib layer for the window tests.
 *
 * It draws a fixed scene of known shapes, clips, blends and text, and logs the
 * input of every frame that received some on stderr, one line a frame:
 *   frame <n> chars <c>,<c>.. keys <k>,.. repeats <k>,.. pressed <b> down <b> mouse <x>,<y> size <w>x<h>
 * so that stdout keeps only the layer's own lines. Scenes:
 *   shapes   the pixel cases the tests check (default)
 *   blink    shapes, plus a square that changes colour every 20 frames and
 *            a bar beside it shown only with the yellow square (like a caret)
 *   font     sample text at sizes 10, 20, 40 and 90, for looking at the font
 * At the end it logs "ran <n> frames in <t> s", t from GetTime.
 */
#include "raylib.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum ProbeScene {
    SCENE_SHAPES,
    SCENE_BLINK,
    SCENE_FONT,
};

constexpr Color BACKGROUND = {0, 16, 90, 255};
constexpr Color WHITE_OPAQUE = {255, 255, 255, 255};
constexpr Color RED_OPAQUE = {200, 30, 40, 255};
constexpr Color GREEN_OPAQUE = {20, 220, 60, 255};
constexpr Color YELLOW_OPAQUE = {250, 230, 20, 255};
constexpr Color HALF_WHITE = {255, 255, 255, 180};

// The cases the window tests read back; their coordinates are repeated there.
void DrawShapes(int frame, ProbeScene scene)
{
    DrawRectangle(10, 10, 30, 20, RED_OPAQUE);          // fills [10,40) x [10,30)
    DrawRectangleLines(50, 10, 30, 20, GREEN_OPAQUE);   // edge pixels of [50,80) x [10,30)
    DrawRectangleLines(90, 10, 1, 1, GREEN_OPAQUE);     // a single pixel
    DrawRectangle(100, 10, 0, 20, RED_OPAQUE);          // nothing
    DrawRectangleLines(110, 10, 20, 20, HALF_WHITE);    // a translucent outline, each pixel blended once
    DrawRectangle(140, 10, 20, 20, HALF_WHITE);         // blended over the background

    BeginScissorMode(10, 40, 15, 10);                   // clips the rectangle to [10,25) x [40,50)
    DrawRectangle(0, 35, 60, 30, YELLOW_OPAQUE);
    EndScissorMode();
    BeginScissorMode(70, 40, 0, 10);                    // a zero-sized clip: nothing at all
    DrawRectangle(60, 35, 30, 30, YELLOW_OPAQUE);
    ClearBackground(RED_OPAQUE);
    EndScissorMode();

    DrawText("A", 10, 80, 10, WHITE_OPAQUE);            // the glyph at scale 1
    DrawText("A", 30, 80, 40, WHITE_OPAQUE);            // the glyph at scale 4
    DrawText("A A", 100, 80, 5, WHITE_OPAQUE);          // drawn at 10: glyph, space, glyph
    DrawText("\x7f", 150, 80, 20, WHITE_OPAQUE);        // drawn as '?'
    DrawText("?", 180, 80, 20, WHITE_OPAQUE);

    if (scene == SCENE_BLINK) {
        const bool yellow = (frame / 20) % 2 == 0;
        DrawRectangle(200, 10, 20, 20, yellow ? YELLOW_OPAQUE : GREEN_OPAQUE);
        if (yellow) DrawRectangle(230, 10, 5, 20, WHITE_OPAQUE);
    }
}

void DrawFontPage()
{
    const char *lines10[] = {
        " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
        "The quick brown fox jumps over the lazy dog. 2+3*4=14 sqr(2)^3! log(ans)-PI 1E3/7",
        "<-/Backspace key - Delete to the left",
    };
    int y = 4;
    for (const char *line : lines10) {
        DrawText(line, 4, y, 10, WHITE_OPAQUE);
        y += 14;
    }
    DrawText("The quick brown fox jumps over the lazy dog 0123456789", 4, y, 20, WHITE_OPAQUE);
    y += 24;
    DrawText("ERROR: Division by zero  sqr log ans PI (1+2)", 4, y, 20, WHITE_OPAQUE);
    y += 26;
    const char *lines40[] = {
        "0123456789+-*/^!().E",
        "ABCDEFGHIJKLMNOPQRS",
        "TUVWXYZ[\\]{|}~_`'\"",
        "abcdefghijklmnopqrs",
        "tuvwxyz !#$%&,:;<=>?@",
    };
    for (const char *line : lines40) {
        DrawText(line, 4, y, 40, WHITE_OPAQUE);
        y += 46;
    }
    DrawText("2+3=5 sqr", 4, y, 90, WHITE_OPAQUE);
    y += 96;
    DrawText("log(ans)PI", 4, y, 90, WHITE_OPAQUE);
}

// Appends " label c1,c2,.." draining the queue; true when it held anything.
bool AppendCodes(std::string *line, const char *label, int (*next)(void))
{
    line->append(" ").append(label).append(" ");
    bool first = true;
    for (int code = next(); code != 0; code = next()) {
        if (!first) line->append(",");
        line->append(std::to_string(code));
        first = false;
    }
    return !first;
}

// What the last logged frame saw, so that a frame where nothing changed logs nothing.
struct LoggedState {
    Vector2 mouse;
    int width, height;
    bool down;
};

// Logs the frame's input, and any change of button, pointer or window size.
void LogInput(int frame, LoggedState *last)
{
    std::string line = "frame " + std::to_string(frame);
    bool any = AppendCodes(&line, "chars", GetCharPressed);
    any = AppendCodes(&line, "keys", GetKeyPressed) || any;
    line.append(" repeats ");
    bool firstRepeat = true;
    for (int key = 0; key < 512; ++key) {
        if (!IsKeyPressedRepeat(key)) continue;
        if (!firstRepeat) line.append(",");
        line.append(std::to_string(key));
        firstRepeat = false;
        any = true;
    }
    const bool pressed = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
    const bool down = IsMouseButtonDown(MOUSE_BUTTON_LEFT);
    const Vector2 mouse = GetMousePosition();
    const int width = GetScreenWidth();
    const int height = GetScreenHeight();
    any = any || pressed || down || down != last->down || mouse.x != last->mouse.x || mouse.y != last->mouse.y ||
          width != last->width || height != last->height;
    *last = LoggedState{mouse, width, height, down};
    if (!any) return;
    char tail[128];
    std::snprintf(tail, sizeof tail, " pressed %d down %d mouse %g,%g size %dx%d", pressed ? 1 : 0,
                  down ? 1 : 0, static_cast<double>(mouse.x), static_cast<double>(mouse.y), width, height);
    line.append(tail);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char **argv)
{
    ProbeScene scene = SCENE_SHAPES;
    if (argc > 1 && std::strcmp(argv[1], "blink") == 0) scene = SCENE_BLINK;
    if (argc > 1 && std::strcmp(argv[1], "font") == 0) scene = SCENE_FONT;

    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    if (scene == SCENE_FONT) {
        InitWindow(1270, 1000, "Layer probe");
    } else {
        InitWindow(320, 200, "Layer probe");
    }
    if (!IsWindowReady()) {
        std::fputs("probe: no window\n", stderr);
        return 1;
    }
    SetWindowMinSize(100, 160);
    SetTargetFPS(60);
    LoggedState last = {{-1.0f, -1.0f}, 0, 0, false};
    int frame = 0;
    for (; !WindowShouldClose(); ++frame) {
        LogInput(frame, &last);
        BeginDrawing();
        ClearBackground(BACKGROUND);
        if (scene == SCENE_FONT) {
            DrawFontPage();
        } else {
            DrawShapes(frame, scene);
        }
        EndDrawing();
    }
    std::fprintf(stderr, "ran %d frames in %.3f s\n", frame, GetTime());
    CloseWindow();
    return 0;
}
