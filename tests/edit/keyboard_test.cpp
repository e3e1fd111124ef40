/*
 * Keyboard input through whole frames: typed characters and the "log"
 * completion, editing keys, auto-repeat, and the panel switches.
 */
#include "edit/keyboard.h"

#include "shell/frame_loop.h"
#include "edit_fixture.h"

#include <ostream>
#include <vector>

namespace {

// Typed text, key presses and key repeats are queued on the recording layer, one call to RunFrame
// takes them in, and the tests look at the expression, caret, edit time, result and panel flags.
// Within a frame, typed characters act before keys. Presses act in the order they came, while
// repeats of different keys act in a fixed order of their own. The clock is set before a frame, so
// lastEditTime shows whether that frame counted as an edit.
constexpr double NOW = 2.5;

// Has no character twice: the 's' of "ans" is already there from "sqr". The total of 31 checked
// below depends on that.
constexpr char ALLOWED[] = "0123456789 +-*/.()!^sqrloganPIE";

TEST(IsAllowedCharTest, AcceptsExactlyTheCalculatorAlphabet)
{
    int allowed = 0;
    for (int codepoint = -1; codepoint <= 0x3000; ++codepoint) {
        // Zero is shut out because strchr would match the string's own terminator. The upper bound
        // is needed because strchr converts its argument to char, so that 256 + 'g' could pass for
        // 'g'.
        const bool inSet = codepoint > 0 && codepoint < 128 && std::strchr(ALLOWED, codepoint) != nullptr;
        EXPECT_EQ(IsAllowedChar(codepoint), inSet) << "codepoint " << codepoint;
        if (IsAllowedChar(codepoint)) ++allowed;
    }
    EXPECT_EQ(allowed, 31);
    EXPECT_FALSE(IsAllowedChar(0x10FFFF));
    EXPECT_FALSE(IsAllowedChar(256 + 'g'));  // no truncation to a byte
}

// Frame queues its three kinds of input before the one call to RunFrame, so a test that needs
// input spread over time calls it several times.
class KeyboardTest : public EditTest {
protected:
    // One whole frame with the given typed text and pressed keys.
    void Frame(const char *typed, std::vector<int> keys = {}, std::vector<int> repeats = {})
    {
        RecordSetTime(NOW);
        RecordQueueText(typed);
        for (int key : keys) RecordQueueKey(key);
        for (int key : repeats) RecordQueueKeyRepeat(key);
        RunFrame(&state);
    }
};

// The typed text goes in during a single frame, so a row also shows how its characters affect one
// another.
struct TypingCase {
    const char *start;
    int cursor;
    const char *typed;
    const char *expected;
    int expectedCursor;
};

void PrintTo(const TypingCase &c, std::ostream *os)
{
    *os << '"' << c.start << "\" at " << c.cursor << ", typed \"" << c.typed << '"';
}

using TypingTest = CaseTable<KeyboardTest, TypingCase>;

TEST_P(TypingTest, InsertsAllowedCharactersAtTheCaret)
{
    const TypingCase &c = GetParam();
    SetExpression(&state, c.start, c.cursor);
    Frame(c.typed);
    EXPECT_EQ(Expression(state), c.expected);
    EXPECT_EQ(state.cursor, c.expectedCursor);
    EXPECT_EQ(state.lastEditTime, NOW);
}

// In "lo2" with the caret at 2, the 'g' completes "log", the parentheses follow, and the caret
// stops between them at 4, ahead of the '2'. In the "log(" row the typed "(" lands at that same
// place, which gives "log(()" and 5.
INSTANTIATE_TEST_SUITE_P(Rows, TypingTest, ::testing::Values(
    TypingCase{"", 0, "log", "log()", 4},
    TypingCase{"lo2", 2, "g", "log()2", 4},
    TypingCase{"2", 1, "g", "2g", 2},            // no "log" before the caret
    TypingCase{"", 0, "log(", "log(()", 5},      // the typed "(" goes in at the caret, inside
    TypingCase{"12", 1, " ", "1 2", 2},
    TypingCase{"", 0, "2+3=", "2+3", 3},         // "=" is not typed
    TypingCase{"", 0, "sqr(2)^PI*E!", "sqr(2)^PI*E!", 12},
    TypingCase{"", 0, "ans/1.5-0", "ans/1.5-0", 9}));

// Characters that are not allowed leave no trace, not even in the edit time.
TEST_F(KeyboardTest, IgnoresCharactersOutsideTheAlphabet)
{
    SetExpression(&state, "12", 1);
    state.lastEditTime = 1.0;
    RecordSetTime(NOW);
    // Includes allowed letters in the wrong case, control characters, and code points that would
    // become a 'g' or another byte if cut to eight bits.
    const int ignored[] = {'e', 'p', 'i', 'S', 'L', 'G', '=', 'x', '\t', 127, 128, 0xE9, 0x20AC, 256 + 'g', 0x10FFFF};
    for (int codepoint : ignored) {
        RecordQueueChar(codepoint);
    }
    RunFrame(&state);
    EXPECT_EQ(Expression(state), "12");
    EXPECT_EQ(state.cursor, 1);
    EXPECT_EQ(state.lastEditTime, 1.0);
}

// The filler length leaves out the "lo" that the test appends, so the expression starts two
// characters longer than the row says.
struct TypingLimitCase {
    int fillerLength;
    const char *typed;
    const char *expectedTail;
    int expectedCursor;
};

void PrintTo(const TypingLimitCase &c, std::ostream *os)
{
    *os << c.fillerLength << " + \"lo\", typed \"" << c.typed << '"';
}

using TypingLimitTest = CaseTable<KeyboardTest, TypingLimitCase>;

// The completion's parentheses go in one at a time; a refused character
// still counts as an edit.
TEST_P(TypingLimitTest, CompletionAndCharactersStopAtTheLimit)
{
    const TypingLimitCase &c = GetParam();
    const std::string start = Filler(c.fillerLength) + "lo";
    SetExpression(&state, start, static_cast<int>(start.size()));
    Frame(c.typed);
    const std::string text = Expression(state);
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_EQ(text.substr(start.size()), c.expectedTail);
    EXPECT_EQ(state.cursor, c.expectedCursor);
    EXPECT_EQ(state.lastEditTime, NOW);
}

// Filler 995 means 997 at the start; 'g', "(" and ")" bring it to 1000, with the caret before the
// ")" at 999. With 996 only the "(" still fits, and the caret ends after it at 1000.
INSTANTIATE_TEST_SUITE_P(Rows, TypingLimitTest, ::testing::Values(
    TypingLimitCase{995, "g", "g()", 999},
    TypingLimitCase{996, "g", "g(", 1000},  // 999 once the g is in: only the "("
    TypingLimitCase{997, "g", "g", 1000},   // 1000 once the g is in: neither
    TypingLimitCase{998, "g", "", 1000},    // the g itself is refused
    TypingLimitCase{998, "1", "", 1000}));

TEST_F(KeyboardTest, FullBurstOfTypedCharactersGoesInInOrder)
{
    std::string burst;
    const char pattern[] = "0123456789 +-*/.()!^sqrloanPIE";  // no g, so no completion
    // The size less one leaves out the terminator, so the 30 characters repeat without a NUL that
    // would cut the queued text short.
    for (int i = 0; i < 256; ++i) burst += pattern[i % (sizeof pattern - 1)];
    Frame(burst.c_str());
    EXPECT_EQ(Expression(state), burst);
    EXPECT_EQ(state.cursor, 256);
}

// The edits flag is separate from the expected text because a key such as Backspace at the start
// changes no text yet still sets the edit time.
struct KeyCase {
    const char *start;
    int cursor;
    int key;
    const char *expected;
    int expectedCursor;
    bool edits;  // sets lastEditTime
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << '"' << c.start << "\" at " << c.cursor << ", key " << c.key;
}

using EditingKeyTest = CaseTable<KeyboardTest, KeyCase>;

TEST_P(EditingKeyTest, ActsOnTheExpression)
{
    const KeyCase &c = GetParam();
    SetExpression(&state, c.start, c.cursor);
    state.lastEditTime = 1.0;
    Frame("", {c.key});
    EXPECT_EQ(Expression(state), c.expected);
    EXPECT_EQ(state.cursor, c.expectedCursor);
    EXPECT_EQ(state.lastEditTime, c.edits ? NOW : 1.0);
}

// Enter belongs with the rows that do not edit: it may evaluate, but text, caret and edit time
// stay. Left Control clears while Right Control does nothing.
INSTANTIATE_TEST_SUITE_P(Rows, EditingKeyTest, ::testing::Values(
    KeyCase{"2PI", 3, KEY_BACKSPACE, "2", 1, true},
    KeyCase{"2PI", 0, KEY_BACKSPACE, "2PI", 0, true},
    KeyCase{"sqr2", 0, KEY_DELETE, "2", 0, true},
    KeyCase{"log(2)", 0, KEY_DELETE, "2)", 0, true},
    KeyCase{"sqr2", 1, KEY_DELETE, "sr2", 1, true},
    KeyCase{"12", 2, KEY_DELETE, "12", 2, true},   // at the end only the edit time changes
    KeyCase{"log(", 4, KEY_LEFT, "log(", 0, true},
    KeyCase{"log(", 0, KEY_RIGHT, "log(", 4, true},
    KeyCase{"12+3", 2, KEY_LEFT_CONTROL, "", 0, true},
    KeyCase{"12+3", 2, KEY_RIGHT_CONTROL, "12+3", 2, false},
    KeyCase{"12+3", 2, KEY_KP_ENTER, "12+3", 2, false},
    KeyCase{"12+3", 2, KEY_UP, "12+3", 2, false},
    KeyCase{"12+3", 2, KEY_SPACE, "12+3", 2, false},  // a space is typed, not pressed
    KeyCase{"12+3", 2, KEY_ENTER, "12+3", 2, false}));

TEST_F(KeyboardTest, EnterEvaluatesWhatWasTypedInTheSameFrame)
{
    // The result is 5 only if the typed characters are in the expression before Enter acts.
    Frame("2+3", {KEY_ENTER});
    EXPECT_STREQ(state.resultText, "5");
    EXPECT_STREQ(state.answerText, "5");
    EXPECT_EQ(Expression(state), "2+3");
}

TEST_F(KeyboardTest, HeldEnterEvaluatesOnce)
{
    std::strcpy(state.answerText, "5");
    SetExpression(&state, "ans+1", 5);
    Frame("", {KEY_ENTER});
    Frame("", {}, {KEY_ENTER});
    Frame("", {}, {KEY_ENTER});
    // The answer starts at 5, so one evaluation gives 6; had the repeats counted as well, the
    // result would have risen to 7 and 8.
    EXPECT_STREQ(state.resultText, "6");
}

struct RepeatCase {
    int key;
    const char *start;
    int cursor;
    const char *expected;
    int expectedCursor;
};

void PrintTo(const RepeatCase &c, std::ostream *os)
{
    *os << "key " << c.key << " on \"" << c.start << "\" at " << c.cursor;
}

using AutoRepeatTest = CaseTable<KeyboardTest, RepeatCase>;

// Press, a frame with a repeat, a frame into which two repeats came, a frame
// without: the key acts four times, the second of the two repeats in the
// frame after theirs, so no repeat is lost.
TEST_P(AutoRepeatTest, ActsOnPressAndOncePerRepeatReceived)
{
    const RepeatCase &c = GetParam();
    SetExpression(&state, c.start, c.cursor);
    Frame("", {c.key});
    Frame("", {}, {c.key});
    Frame("", {}, {c.key, c.key});
    // Brings no input of its own; it is here for the second repeat left over from the frame
    // before.
    Frame("");
    EXPECT_EQ(Expression(state), c.expected);
    EXPECT_EQ(state.cursor, c.expectedCursor);
}

// Four Backspaces cut "123456" to "12". Right over "PIsqr1" goes from 0 to 2, 5 and 6, and the
// fourth step stays at the end.
INSTANTIATE_TEST_SUITE_P(Rows, AutoRepeatTest, ::testing::Values(
    RepeatCase{KEY_BACKSPACE, "123456", 6, "12", 2},
    RepeatCase{KEY_DELETE, "123456", 0, "56", 0},
    RepeatCase{KEY_LEFT, "123456", 6, "123456", 2},
    RepeatCase{KEY_RIGHT, "123456", 0, "123456", 4},
    RepeatCase{KEY_RIGHT, "PIsqr1", 0, "PIsqr1", 6},
    RepeatCase{KEY_TAB, "123456", 3, "123456", 3}));

TEST_F(KeyboardTest, RepeatsOfDifferentKeysEachActInOneFrame)
{
    SetExpression(&state, "123456", 3);
    // Queued in another order than the one they act in. Backspace gives "12456" at 2, Left moves
    // to 1, and Delete removes the '2'. In the queued order the text would have ended as "1356".
    Frame("", {}, {KEY_DELETE, KEY_LEFT, KEY_BACKSPACE});
    // Backspace, then Left, then Delete.
    EXPECT_EQ(Expression(state), "1456");
    EXPECT_EQ(state.cursor, 1);
    EXPECT_EQ(state.lastEditTime, NOW);
}

enum Panel { PANEL_KEYPAD, PANEL_THEMES, PANEL_HELP };

Panel Shown(const CalculatorState &state)
{
    // The flags add up as 0 or 1 each, so the sum is 1 only if exactly one panel is shown. A
    // failure is reported, but the function still returns a panel.
    EXPECT_EQ(state.showKeypad + state.showThemes + state.showHelp, 1);
    if (state.showThemes) return PANEL_THEMES;
    if (state.showHelp) return PANEL_HELP;
    return PANEL_KEYPAD;
}

struct PanelCase {
    std::vector<int> keys;
    Panel expected;
};

void PrintTo(const PanelCase &c, std::ostream *os)
{
    if (c.keys.empty()) *os << "no key";
    // Only Tab and F1 occur in the rows, so any key other than Tab is printed as F1.
    for (size_t i = 0; i < c.keys.size(); ++i) *os << (i > 0 ? " " : "") << (c.keys[i] == KEY_TAB ? "Tab" : "F1");
}

using PanelSwitchTest = CaseTable<KeyboardTest, PanelCase>;

TEST_P(PanelSwitchTest, TabAndF1MoveBetweenThePanels)
{
    const PanelCase &c = GetParam();
    SetExpression(&state, "1+2", 1);
    // Each key gets its own frame, so a switch has taken full effect before the next key comes.
    for (int key : c.keys) Frame("", {key});
    EXPECT_EQ(Shown(state), c.expected);
    EXPECT_EQ(Expression(state), "1+2");
    EXPECT_EQ(state.cursor, 1);
    // Still the start value although the clock reads NOW, which shows that switching panels is not
    // an edit.
    EXPECT_EQ(state.lastEditTime, 0.0);
}

// A panel's own key leads back to the keypad, and the other key leads straight to the other panel.
// Nothing remembers the panel before, as Tab, F1, F1 shows.
INSTANTIATE_TEST_SUITE_P(Rows, PanelSwitchTest, ::testing::Values(
    PanelCase{{}, PANEL_KEYPAD},
    PanelCase{{KEY_TAB}, PANEL_THEMES},
    PanelCase{{KEY_TAB, KEY_TAB}, PANEL_KEYPAD},
    PanelCase{{KEY_F1}, PANEL_HELP},
    PanelCase{{KEY_F1, KEY_F1}, PANEL_KEYPAD},
    PanelCase{{KEY_TAB, KEY_F1}, PANEL_HELP},
    PanelCase{{KEY_TAB, KEY_F1, KEY_F1}, PANEL_KEYPAD},  // not back to the themes
    PanelCase{{KEY_F1, KEY_TAB}, PANEL_THEMES},
    PanelCase{{KEY_F1, KEY_TAB, KEY_TAB}, PANEL_KEYPAD}));

TEST_F(KeyboardTest, KeysOfOneFrameActInOrder)
{
    SetExpression(&state, "12", 2);
    // The '3' makes "123" with the caret at 3, Left moves to 2, and Backspace removes the '2',
    // leaving "13" at 1. With Backspace first the text would be "12". Tab, F1 and Tab then pass
    // through themes and help back to themes.
    Frame("3", {KEY_LEFT, KEY_BACKSPACE, KEY_TAB, KEY_F1, KEY_TAB});
    EXPECT_EQ(Expression(state), "13");
    EXPECT_EQ(state.cursor, 1);
    EXPECT_EQ(Shown(state), PANEL_THEMES);
}

}  // namespace
