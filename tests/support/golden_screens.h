/*
 * Golden screens: the screens whose pixels are pinned by PNG images in
 * tests/goldens, and the steps that reach each from a freshly started
 * calculator (500 x 800, the start theme, the pointer at the window's
 * top-left corner).
 *
 * The table is plain data, so that the headless test (on the recording
 * layer) and the end-to-end test (XTest in Xvfb) replay the same rows. A row
 * first resizes the window to its size (when that is not 500 x 800), then
 * takes its steps in order, each in a frame of its own (typed text one
 * character a frame). The screen is pinned once it has settled, in each
 * phase of the caret's blink that the row names.
 */
#ifndef CALC_TESTS_SUPPORT_GOLDEN_SCREENS_H
#define CALC_TESTS_SUPPORT_GOLDEN_SCREENS_H

#include "rgb_image.h"

#include <ostream>
#include <string>
#include <vector>

enum GoldenStepKind {
    GOLDEN_TYPE,     // text: typed one character after another
    GOLDEN_KEY,      // key: pressed and released
    GOLDEN_MOVE,     // x, y: the pointer moves there (window coordinates)
    GOLDEN_PRESS,    // the left button goes down (and stays down)
    GOLDEN_RELEASE,  // the left button comes up
    GOLDEN_RESIZE,   // x, y: the window's new width and height
    GOLDEN_HOLD,     // key, x: the key is held x ms, long enough to auto-repeat
                     // at least y times (the headless replay sends y repeats)
    GOLDEN_WAIT,     // x: nothing happens for x ms (a held button stays down)
};

// The keys the rows press; each replay maps them to its own key codes.
enum GoldenKey {
    GOLDEN_KEY_NONE,
    GOLDEN_KEY_ENTER,
    GOLDEN_KEY_TAB,
    GOLDEN_KEY_F1,
    GOLDEN_KEY_LEFT,
    GOLDEN_KEY_BACKSPACE,
};

struct GoldenStep {
    GoldenStepKind kind;
    const char *text;  // GOLDEN_TYPE
    GoldenKey key;     // GOLDEN_KEY
    int x, y;          // GOLDEN_MOVE, GOLDEN_RESIZE, GOLDEN_HOLD, GOLDEN_WAIT
};

// The caret is shown in the first half of each second after the last edit
// and hidden in the second; a screen is pinned in one or both halves.
enum GoldenPhase {
    GOLDEN_CARET_SHOWN = 1,
    GOLDEN_CARET_HIDDEN = 2,
};

struct GoldenScreen {
    const char *name;
    int width, height;  // the window is resized to this before the steps
    std::vector<GoldenStep> steps;
    unsigned phases;    // GOLDEN_CARET_SHOWN and/or GOLDEN_CARET_HIDDEN
};

const std::vector<GoldenScreen> &GoldenScreens();

// Screens reached by holding a key or a button, whose pixels are not kept as
// PNG files: the end-to-end test compares the window with the headless
// replay of the same row, which the goldens prove equal to the window.
const std::vector<GoldenScreen> &HeldInputScreens();

// A row is named by its name in test output.
inline void PrintTo(const GoldenScreen &screen, std::ostream *out)
{
    *out << screen.name;
}

// The row's name as a test name: its dashes made underscores.
std::string GoldenTestName(const GoldenScreen &screen);

// The phases of the caret's blink in which the row is pinned, the shown one first.
std::vector<GoldenPhase> GoldenPhases(const GoldenScreen &screen);

// "<name>-shown.png" or "<name>-hidden.png".
std::string GoldenFileName(const GoldenScreen &screen, GoldenPhase phase);

// Reads the row's golden image of the phase from tests/goldens; false, with
// the reason in *error, when it can't be read.
bool ReadGolden(const GoldenScreen &screen, GoldenPhase phase, RgbImage *image, std::string *error);

// The size the window has after the row's steps.
void GoldenFinalSize(const GoldenScreen &screen, int *width, int *height);

#endif
