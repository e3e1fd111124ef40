/*
 * The golden screens: what each shows, and how it is reached.
 */
#include "golden_screens.h"

#include "png_file.h"

namespace {

GoldenStep Type(const char *text)
{
    return GoldenStep{GOLDEN_TYPE, text, GOLDEN_KEY_NONE, 0, 0};
}

GoldenStep Key(GoldenKey key)
{
    return GoldenStep{GOLDEN_KEY, nullptr, key, 0, 0};
}

GoldenStep Move(int x, int y)
{
    return GoldenStep{GOLDEN_MOVE, nullptr, GOLDEN_KEY_NONE, x, y};
}

GoldenStep Press()
{
    return GoldenStep{GOLDEN_PRESS, nullptr, GOLDEN_KEY_NONE, 0, 0};
}

GoldenStep Release()
{
    return GoldenStep{GOLDEN_RELEASE, nullptr, GOLDEN_KEY_NONE, 0, 0};
}

GoldenStep Resize(int width, int height)
{
    return GoldenStep{GOLDEN_RESIZE, nullptr, GOLDEN_KEY_NONE, width, height};
}

GoldenStep Hold(GoldenKey key, int ms, int repeats)
{
    return GoldenStep{GOLDEN_HOLD, nullptr, key, ms, repeats};
}

GoldenStep Wait(int ms)
{
    return GoldenStep{GOLDEN_WAIT, nullptr, GOLDEN_KEY_NONE, ms, 0};
}

std::vector<GoldenStep> Lefts(int count)
{
    return std::vector<GoldenStep>(static_cast<size_t>(count), Key(GOLDEN_KEY_LEFT));
}

std::vector<GoldenStep> Join(std::vector<GoldenStep> first, const std::vector<GoldenStep> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

constexpr unsigned BOTH = GOLDEN_CARET_SHOWN | GOLDEN_CARET_HIDDEN;

// Far wider than the 500-pixel window at its start size.
constexpr const char *LONG_LINE = "123456789*987654321+2sqr2-3^4/PI+7!-0.5E3";

// In the 500 x 800 window: the middle of the keypad's "7" and "8", and of
// the theme picker's fourth swatch (a light theme).
constexpr int SEVEN_X = 50, SEVEN_Y = 472;
constexpr int EIGHT_X = 150, EIGHT_Y = 472;
constexpr int LIGHT_SWATCH_X = 350, LIGHT_SWATCH_Y = 286;

std::vector<GoldenScreen> MakeScreens()
{
    const std::vector<GoldenStep> evaluated = {Type("sqr2*PI"), Key(GOLDEN_KEY_ENTER)};
    return {
        {"start", 500, 800, {}, BOTH},
        // The result is wider than the text area and shown cut, with "...".
        {"result", 500, 800, {Type("2/3"), Key(GOLDEN_KEY_ENTER)}, BOTH},
        {"error", 500, 800, {Type("5/(2-"), Key(GOLDEN_KEY_ENTER)}, GOLDEN_CARET_SHOWN},
        {"long-line", 500, 800, {Type(LONG_LINE), Key(GOLDEN_KEY_ENTER)}, BOTH},
        {"long-line-caret-back", 500, 800, Join({Type(LONG_LINE)}, Lefts(30)), BOTH},
        {"long-line-resized", 500, 800, {Type(LONG_LINE), Resize(360, 600)}, GOLDEN_CARET_SHOWN},
        {"key-hovered", 500, 800, {Type("12"), Move(EIGHT_X, EIGHT_Y)}, GOLDEN_CARET_SHOWN},
        {"key-pressed", 500, 800, {Type("12"), Move(SEVEN_X, SEVEN_Y), Press()}, GOLDEN_CARET_SHOWN},
        {"themes", 500, 800, {Type("1/3"), Key(GOLDEN_KEY_ENTER), Key(GOLDEN_KEY_TAB)}, GOLDEN_CARET_SHOWN},
        {"themes-chosen",
         500,
         800,
         {Type("1/3"), Key(GOLDEN_KEY_ENTER), Key(GOLDEN_KEY_TAB), Move(LIGHT_SWATCH_X, LIGHT_SWATCH_Y), Press(),
          Release()},
         BOTH},
        // Help text at sizes 14, 24 and 46: glyphs scaled by 1.4, 2.4 and 4.6.
        {"help-360x300", 360, 300, {Key(GOLDEN_KEY_F1)}, GOLDEN_CARET_SHOWN},
        {"help-500x800", 500, 800, {Type("4!"), Key(GOLDEN_KEY_F1)}, BOTH},
        {"help-960x1000", 960, 1000, {Key(GOLDEN_KEY_F1)}, GOLDEN_CARET_SHOWN},
        // The caret is too thin to show at the smallest size.
        {"window-100x160", 100, 160, evaluated, GOLDEN_CARET_SHOWN},
        {"window-320x480", 320, 480, evaluated, GOLDEN_CARET_SHOWN},
        {"window-801x601", 801, 601, evaluated, GOLDEN_CARET_SHOWN},
        {"window-1280x720", 1280, 720, evaluated, GOLDEN_CARET_SHOWN},
        {"window-1920x1080", 1920, 1080, Join(evaluated, {Key(GOLDEN_KEY_TAB)}), BOTH},
        // The start sizes of a 192-dpi desktop and of a 768-pixel screen,
        // with each of the three lower panels.
        {"window-1000x1600", 1000, 1600, evaluated, BOTH},
        {"themes-1000x1600", 1000, 1600, Join(evaluated, {Key(GOLDEN_KEY_TAB)}), GOLDEN_CARET_SHOWN},
        {"help-1000x1600", 1000, 1600, {Key(GOLDEN_KEY_F1)}, GOLDEN_CARET_SHOWN},
        {"window-480x768", 480, 768, evaluated, BOTH},
        {"themes-480x768", 480, 768, Join(evaluated, {Key(GOLDEN_KEY_TAB)}), GOLDEN_CARET_SHOWN},
        {"help-480x768", 480, 768, {Key(GOLDEN_KEY_F1)}, GOLDEN_CARET_SHOWN},
    };
}

// A held key acts on its press and on each repeat, except Enter, which
// evaluates once however long it is held (here the answer would grow with
// every extra evaluation); a held keypad button acts once.
std::vector<GoldenScreen> MakeHeldInputScreens()
{
    constexpr int HOLD_MS = 2000;  // the server's repeats start after 660 ms, 25 a second
    return {
        {"held-enter", 500, 800, {Type("1"), Key(GOLDEN_KEY_ENTER), Type("+ans"), Hold(GOLDEN_KEY_ENTER, HOLD_MS, 10)},
         BOTH},
        {"held-backspace", 500, 800, {Type("98765"), Hold(GOLDEN_KEY_BACKSPACE, HOLD_MS, 10)}, BOTH},
        {"held-left", 500, 800, {Type("2+3*4-5"), Hold(GOLDEN_KEY_LEFT, HOLD_MS, 10), Type("(")}, BOTH},
        {"held-keypad-button", 500, 800, {Type("12"), Move(SEVEN_X, SEVEN_Y), Press(), Wait(HOLD_MS)}, BOTH},
        {"held-keypad-button-released",
         500,
         800,
         {Type("12"), Move(SEVEN_X, SEVEN_Y), Press(), Wait(HOLD_MS), Release()},
         BOTH},
    };
}

}  // namespace

const std::vector<GoldenScreen> &HeldInputScreens()
{
    static const std::vector<GoldenScreen> screens = MakeHeldInputScreens();
    return screens;
}

const std::vector<GoldenScreen> &GoldenScreens()
{
    static const std::vector<GoldenScreen> screens = MakeScreens();
    return screens;
}

std::string GoldenTestName(const GoldenScreen &screen)
{
    std::string name = screen.name;
    for (char &c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

std::vector<GoldenPhase> GoldenPhases(const GoldenScreen &screen)
{
    std::vector<GoldenPhase> phases;
    for (GoldenPhase phase : {GOLDEN_CARET_SHOWN, GOLDEN_CARET_HIDDEN}) {
        if ((screen.phases & phase) != 0) phases.push_back(phase);
    }
    return phases;
}

std::string GoldenFileName(const GoldenScreen &screen, GoldenPhase phase)
{
    return std::string(screen.name) + (phase == GOLDEN_CARET_SHOWN ? "-shown.png" : "-hidden.png");
}

bool ReadGolden(const GoldenScreen &screen, GoldenPhase phase, RgbImage *image, std::string *error)
{
    return ReadPng(std::string(CALC_GOLDENS_DIR) + "/" + GoldenFileName(screen, phase), image, error);
}

void GoldenFinalSize(const GoldenScreen &screen, int *width, int *height)
{
    *width = screen.width;
    *height = screen.height;
    for (const GoldenStep &step : screen.steps) {
        if (step.kind == GOLDEN_RESIZE) {
            *width = step.x;
            *height = step.y;
        }
    }
}
