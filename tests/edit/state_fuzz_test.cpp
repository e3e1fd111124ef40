/*
 * A seeded random run of whole frames: typed characters (allowed or not,
 * ASCII and beyond), editing keys and their repeats, Tab and F1, clicks,
 * keypad actions and window sizes from 1 x 1 up, with the state's invariants
 * checked after every frame.
 */
#include "shell/frame_loop.h"
#include "edit/actions.h"

#include "support/recorded_frame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr int FRAMES = 120000;
constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr char ALLOWED[] = "0123456789 +-*/.()!^sqrloganPIE";

// Editing keys are drawn often, the clear key rarely, so that the expression
// also grows to its limit between clears.
constexpr int COMMON_KEYS[] = {
    KEY_ENTER, KEY_TAB, KEY_BACKSPACE, KEY_DELETE, KEY_RIGHT, KEY_LEFT, KEY_F1,
    KEY_RIGHT_CONTROL, KEY_KP_ENTER, KEY_UP, KEY_DOWN, KEY_ESCAPE, KEY_SPACE, KEY_LEFT_SHIFT, 65, 1,
};
constexpr int REPEAT_KEYS[] = {KEY_BACKSPACE, KEY_LEFT, KEY_RIGHT, KEY_DELETE, KEY_ENTER, KEY_TAB};
constexpr int FIXED_SIZES[][2] = {{1, 1}, {1, 2000}, {2000, 1}, {100, 160}, {500, 800}, {1920, 1080}, {16000, 12000}};

struct Snapshot {
    char expression[EXPRESSION_CAPACITY + 1];
    int expressionLength;
    int cursor;
    double lastEditTime;
    char resultText[RESULT_TEXT_SIZE];
    char answerText[RESULT_TEXT_SIZE];
    bool panels[3];
};

Snapshot Take(const CalculatorState &state)
{
    Snapshot s;
    std::memcpy(s.expression, state.expression, sizeof s.expression);
    s.expressionLength = state.expressionLength;
    s.cursor = state.cursor;
    s.lastEditTime = state.lastEditTime;
    std::memcpy(s.resultText, state.resultText, sizeof s.resultText);
    std::memcpy(s.answerText, state.answerText, sizeof s.answerText);
    s.panels[0] = state.showKeypad;
    s.panels[1] = state.showThemes;
    s.panels[2] = state.showHelp;
    return s;
}

bool SameEdit(const Snapshot &a, const Snapshot &b)
{
    return a.expressionLength == b.expressionLength && a.cursor == b.cursor && a.lastEditTime == b.lastEditTime &&
           std::memcmp(a.expression, b.expression, sizeof a.expression) == 0 &&
           std::memcmp(a.resultText, b.resultText, sizeof a.resultText) == 0 &&
           std::memcmp(a.answerText, b.answerText, sizeof a.answerText) == 0;
}

bool Terminated(const char *text, int size)
{
    return std::memchr(text, '\0', static_cast<size_t>(size)) != nullptr;
}

// The texts of the fixed tables, up to their terminators, and the palette.
bool SameTables(const CalculatorState &a, const CalculatorState &b)
{
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (std::strncmp(a.buttonLabels[i], b.buttonLabels[i], BUTTON_LABEL_SIZE) != 0) return false;
    }
    for (int i = 0; i < MULTI_CHAR_TOKEN_COUNT; ++i) {
        if (std::strncmp(a.multiCharTokens[i], b.multiCharTokens[i], MULTI_CHAR_TOKEN_SIZE) != 0) return false;
    }
    for (int i = 0; i < HELP_LINE_COUNT; ++i) {
        if (std::strncmp(a.helpLines[i], b.helpLines[i], HELP_LINE_SIZE) != 0) return false;
    }
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        if (!SameColor(a.palette[i], b.palette[i])) return false;
    }
    return true;
}

// What the frame fed in, so that the checks know what may have changed.
struct FrameInput {
    bool edits = false;        // an allowed character, an editing key or repeat, a press or an action
    bool switchesPanel = false;
    bool pressed = false;      // the left button went down
    bool othersEdit = false;   // something besides the press may edit
};

// The invariants of the state, and what a frame may change given its input;
// an empty text when all hold.
std::string Violation(const CalculatorState &state, const CalculatorState &initial, const Snapshot &before,
                      const FrameInput &input, double now)
{
    if (state.expressionLength < 0 || state.expressionLength > EXPRESSION_CAPACITY) return "length out of range";
    if (state.cursor < 0 || state.cursor > state.expressionLength) return "caret out of range";
    if (state.expression[state.expressionLength] != '\0') return "no NUL at the length";
    if (std::memchr(state.expression, '\0', static_cast<size_t>(state.expressionLength)) != nullptr) {
        return "NUL before the length";
    }
    if (state.showKeypad + state.showThemes + state.showHelp != 1) return "not exactly one panel";
    if (!Terminated(state.resultText, RESULT_TEXT_SIZE)) return "result not terminated";
    if (!Terminated(state.answerText, RESULT_TEXT_SIZE)) return "answer not terminated";
    if (IsErrorText(state.answerText)) return "error kept as the answer";
    if (std::memcmp(state.answerText, before.answerText, RESULT_TEXT_SIZE) != 0 && state.answerText[0] != '\0' &&
        std::strcmp(state.answerText, state.resultText) != 0) {
        return "new answer is not the result";
    }
    if (state.scrollOffset < 0) return "negative scroll";
    if (!SameTables(state, initial)) return "a fixed table changed";
    if (state.lastEditTime != before.lastEditTime && state.lastEditTime != now) return "edit time not the frame's time";
    const Snapshot after = Take(state);
    if (!input.edits && !SameEdit(before, after)) return "changed without an edit";
    if (!input.switchesPanel && std::memcmp(before.panels, after.panels, sizeof before.panels) != 0) {
        return "panel changed without Tab or F1";
    }
    return "";
}

struct Coverage {
    int longest = 0;
    int framesAtLimit = 0;
    int linePresses = 0;  // presses alone in their frame that set the edit time
    int answers = 0;
    bool panelSeen[3] = {false, false, false};
};

class StateFuzz {
public:
    explicit StateFuzz(unsigned seed) : random(seed)
    {
        StartRecordedCalculator(&state);
        InitCalculator(&initial);
        LayOut();
    }

    // Runs the frames; the first violation, with its frame, or an empty text.
    std::string Run(int frames)
    {
        for (int frame = 1; frame <= frames; ++frame) {
            const double now = frame * FRAME_SECONDS;
            const Snapshot before = Take(state);
            const FrameInput input = FeedFrame(now);
            RunFrame(&state);
            // Escape and the keypad's "off" only ask to quit; the run goes on.
            state.shouldQuit = false;
            RecordClearCallLog();
            const std::string violation = Violation(state, initial, before, input, now);
            if (!violation.empty()) return "frame " + std::to_string(frame) + ": " + violation;
            Note(before, input);
        }
        return "";
    }

    Coverage coverage;

private:
    int Below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
    bool OneIn(int n) { return Below(n) == 0; }

    // Knocks the layout metrics off what the display computed, as a resize in
    // the caret's hidden half leaves them stale: the caret placement and the
    // display must cope with metrics that lag the window.
    void LayOut()
    {
        state.displayWidth = width;
        state.fontSize = height / 16;
        state.marginX = width / 20;
        state.marginY = height / 40;
        state.scrollOffset = OneIn(3) ? 0 : Below(4000);
    }

    int RandomCodepoint()
    {
        const int kind = Below(20);
        if (kind < 14) return ALLOWED[Below(static_cast<int>(sizeof ALLOWED) - 1)];
        if (kind < 17) return 1 + Below(127);
        if (kind < 19) return 128 + Below(0x800 - 128);
        return 0x800 + Below(0x110000 - 0x800);
    }

    FrameInput FeedFrame(double now)
    {
        FrameInput input;
        RecordSetTime(now);
        if (OneIn(300)) {
            const int pick = Below(static_cast<int>(std::size(FIXED_SIZES)) + 2);
            if (pick < static_cast<int>(std::size(FIXED_SIZES))) {
                width = FIXED_SIZES[pick][0];
                height = FIXED_SIZES[pick][1];
            } else {
                width = 1 + Below(3000);
                height = 1 + Below(3000);
            }
            RecordSetWindowSize(width, height);
        }
        if (OneIn(40)) LayOut();

        const int charCount = OneIn(600) ? 256 : (OneIn(2) ? 0 : 1 + Below(6));
        for (int i = 0; i < charCount; ++i) {
            // "lo" now and then, so that a later "g" completes it.
            if (OneIn(25)) {
                RecordQueueText("lo");
                input.edits = true;
            }
            const int codepoint = RandomCodepoint();
            RecordQueueChar(codepoint);
            if (codepoint < 128 && std::strchr(ALLOWED, codepoint) != nullptr) input.edits = true;
        }

        const int keyCount = OneIn(3) ? 1 + Below(2) : 0;
        for (int i = 0; i < keyCount; ++i) {
            const int key = OneIn(1500) ? KEY_LEFT_CONTROL : COMMON_KEYS[Below(static_cast<int>(std::size(COMMON_KEYS)))];
            RecordQueueKey(key);
            if (key == KEY_TAB || key == KEY_F1) input.switchesPanel = true;
            if (key == KEY_ENTER || key == KEY_BACKSPACE || key == KEY_DELETE || key == KEY_LEFT ||
                key == KEY_RIGHT || key == KEY_LEFT_CONTROL) {
                input.edits = true;
            }
        }
        if (OneIn(8)) {
            const int key = REPEAT_KEYS[Below(static_cast<int>(std::size(REPEAT_KEYS)))];
            RecordQueueKeyRepeat(key);
            if (key != KEY_TAB) input.edits = true;
        }

        input.othersEdit = input.edits;
        FeedMouse(&input);

        // Now and then a clear on the keypad and a short sum typed and evaluated,
        // so that answers come and go.
        if (OneIn(250)) {
            PerformAction(&state, ACTION_CLEAR);
            const char sum[] = {static_cast<char>('1' + Below(9)), '+', 'a', 'n', 's', '\0'};
            RecordQueueText(state.answerText[0] != '\0' ? sum : "2*3");
            RecordQueueKey(KEY_ENTER);
            input.edits = true;
            input.othersEdit = true;
        }

        // The keypad's buttons, pressed as its panel would between frames.
        if (OneIn(20)) {
            PerformAction(&state, Below(34) - 2);
            state.shouldQuit = false;
            input.edits = true;
            input.othersEdit = true;
        }
        input.edits = input.edits || input.pressed;
        return input;
    }

    void FeedMouse(FrameInput *input)
    {
        float x = static_cast<float>(Below(width + 40) - 20);
        float y = static_cast<float>(Below(height + 40) - 20);
        if (OneIn(2)) {
            // On the expression line, edges included.
            x = static_cast<float>(Below(state.displayWidth + 3) - 1) + static_cast<float>(Below(4)) * 0.25f;
            y = static_cast<float>(state.marginY + Below(state.fontSize + 1));
        }
        RecordSetMouse(x, y);
        if (buttonDown && OneIn(4)) {
            buttonDown = false;
            RecordSetMouseButton(MOUSE_BUTTON_LEFT, false);
        } else if (!buttonDown && OneIn(30)) {
            buttonDown = true;
            RecordSetMouseButton(MOUSE_BUTTON_LEFT, true);
            input->pressed = true;
        }
    }

    void Note(const Snapshot &before, const FrameInput &input)
    {
        if (input.pressed && !input.othersEdit && state.lastEditTime != before.lastEditTime) coverage.linePresses += 1;
        if (state.expressionLength > coverage.longest) coverage.longest = state.expressionLength;
        if (state.expressionLength == EXPRESSION_CAPACITY) coverage.framesAtLimit += 1;
        if (state.answerText[0] != '\0' && std::memcmp(state.answerText, before.answerText, RESULT_TEXT_SIZE) != 0) {
            coverage.answers += 1;
        }
        coverage.panelSeen[0] = coverage.panelSeen[0] || state.showKeypad;
        coverage.panelSeen[1] = coverage.panelSeen[1] || state.showThemes;
        coverage.panelSeen[2] = coverage.panelSeen[2] || state.showHelp;
    }

    std::mt19937 random;
    CalculatorState state;
    CalculatorState initial;
    int width = 500;
    int height = 800;
    bool buttonDown = false;
};

TEST(StateFuzzTest, InvariantsHoldThroughRandomFrames)
{
    StateFuzz fuzz(20261222u);
    EXPECT_EQ(fuzz.Run(FRAMES), "");
    const Coverage &c = fuzz.coverage;
    std::printf("longest %d, frames at the limit %d, line presses %d, answers %d\n", c.longest, c.framesAtLimit,
                c.linePresses, c.answers);
    // The run reached the states worth reaching.
    EXPECT_EQ(fuzz.coverage.longest, EXPRESSION_CAPACITY);
    EXPECT_GT(fuzz.coverage.framesAtLimit, 100);
    EXPECT_GT(fuzz.coverage.linePresses, 100);
    EXPECT_GT(fuzz.coverage.answers, 10);
    EXPECT_TRUE(fuzz.coverage.panelSeen[0] && fuzz.coverage.panelSeen[1] && fuzz.coverage.panelSeen[2]);
}

}  // namespace
