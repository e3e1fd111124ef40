/*
 * Expression buffer primitives: insertion at the limit and at the caret,
 * clamped deletion and token-wide steps.
 */
#include "edit/edit_buffer.h"

#include "edit_fixture.h"

#include <ostream>

namespace {

// The tests work from the bottom up: InsertText on a bare character buffer, then InsertAtCaret and
// DeleteChars, which also keep expressionLength and the caret right, and last TokenStepWidth,
// which only measures. InsertText is given length, count and position by its caller, so the tests
// pass them explicitly and check the terminator themselves. Text, caret and length must agree
// after each change, and an insertion beyond the limit must leave them as they were.
struct InsertCase {
    const char *start;
    const char *text;
    int count;
    int position;
    const char *expected;
};

void PrintTo(const InsertCase &c, std::ostream *os)
{
    *os << '"' << c.start << "\" + " << c.count << " of \"" << c.text << "\" at " << c.position;
}

using InsertTextTest = CaseTable<EditTest, InsertCase>;

TEST_P(InsertTextTest, InsertsExactlyCountCharactersAtThePosition)
{
    const InsertCase &c = GetParam();
    // The caret stays at 0 because InsertText goes by its position argument, not by the state's
    // caret.
    SetExpression(&state, c.start, 0);
    const int length = static_cast<int>(std::strlen(c.start));
    ASSERT_TRUE(InsertText(state.expression, length, c.text, c.count, c.position));
    // The terminator moved with the tail.
    EXPECT_STREQ(state.expression, c.expected);
    // Checks the end by index as well: in the row that takes 3 characters of "log(", the
    // terminator belongs at 2 + 3 = 5, not at 6.
    EXPECT_EQ(state.expression[length + c.count], '\0');
}

INSTANTIATE_TEST_SUITE_P(Rows, InsertTextTest, ::testing::Values(
    InsertCase{"12", "7", 1, 1, "172"},
    InsertCase{"12", "7", 1, 2, "127"},
    InsertCase{"12", "7", 1, 0, "712"},
    InsertCase{"", "sqr", 3, 0, "sqr"},
    InsertCase{"2)", "log(", 4, 0, "log(2)"},
    InsertCase{"12", "log(", 3, 1, "1log2"},  // only count characters are taken
    InsertCase{"12", "x", 0, 1, "12"}));

TEST_F(EditTest, InsertTextTakesTextThatIsNotTerminated)
{
    SetExpression(&state, "()", 0);
    // There is no terminator after the 's', so the insertion has to go by the count of 3; looking
    // for the end of the string would read past the array.
    const char unterminated[3] = {'a', 'n', 's'};
    ASSERT_TRUE(InsertText(state.expression, 2, unterminated, 3, 1));
    EXPECT_STREQ(state.expression, "(ans)");
}

struct LimitCase {
    int length;
    const char *text;
    bool accepted;
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.length << " + \"" << c.text << '"';
}

using InsertLimitTest = CaseTable<EditTest, LimitCase>;

// A total of exactly 1000 goes in; anything beyond is refused whole and the
// buffer keeps every byte.
TEST_P(InsertLimitTest, RefusesWholeInsertionPastTheLimit)
{
    const LimitCase &c = GetParam();
    SetExpression(&state, Filler(c.length), c.length / 2);
    // The whole buffer is kept, including the bytes after the terminator, so a refused insertion
    // that had already shifted the tail would be noticed.
    char before[sizeof state.expression];
    std::memcpy(before, state.expression, sizeof before);
    const int count = static_cast<int>(std::strlen(c.text));

    // Inserting in the middle means that an accepted text has to move a tail, up to 1000
    // characters in total.
    const bool inserted = InsertText(state.expression, c.length, c.text, count, c.length / 2);

    EXPECT_EQ(inserted, c.accepted);
    if (c.accepted) {
        EXPECT_EQ(std::strlen(state.expression), static_cast<size_t>(c.length + count));
        EXPECT_EQ(std::memcmp(state.expression + c.length / 2, c.text, static_cast<size_t>(count)), 0);
    } else {
        EXPECT_EQ(std::memcmp(state.expression, before, sizeof before), 0);
    }
}

// 997 + 3 is exactly 1000 and fits, while 997 + 4 would be 1001. An empty text is accepted even in
// a full buffer, because the total does not grow.
INSTANTIATE_TEST_SUITE_P(Rows, InsertLimitTest, ::testing::Values(
    LimitCase{1000, "1", false},
    LimitCase{997, "sqr", true},
    LimitCase{997, "log(", false},
    LimitCase{999, "1", true},
    LimitCase{999, "PI", false},
    LimitCase{1000, "", true}));

// The caret field chooses whether the caret ends after the new text or stays in front of it.
struct CaretInsertCase {
    const char *start;
    int cursor;
    const char *text;
    CaretPlacement caret;
    const char *expected;
    int expectedCursor;
};

void PrintTo(const CaretInsertCase &c, std::ostream *os)
{
    *os << '"' << c.text << "\" into \"" << c.start << "\" at " << c.cursor
        << (c.caret == CARET_AFTER_TEXT ? ", caret after it" : ", caret before it");
}

using InsertAtCaretTest = CaseTable<EditTest, CaretInsertCase>;

TEST_P(InsertAtCaretTest, KeepsLengthAndCaretUpToDate)
{
    const CaretInsertCase &c = GetParam();
    SetExpression(&state, c.start, c.cursor);
    ASSERT_TRUE(InsertAtCaret(&state, c.text, static_cast<int>(std::strlen(c.text)), c.caret));
    EXPECT_EQ(Expression(state), c.expected);
    EXPECT_EQ(state.cursor, c.expectedCursor);
}

// The first two rows show the two placements: "log(" moves the caret from 1 to 5, while ")" goes
// in to the right of a caret that stays at 1.
INSTANTIATE_TEST_SUITE_P(Rows, InsertAtCaretTest, ::testing::Values(
    CaretInsertCase{"12", 1, "log(", CARET_AFTER_TEXT, "1log(2", 5},
    CaretInsertCase{"12", 1, ")", CARET_BEFORE_TEXT, "1)2", 1},
    CaretInsertCase{"", 0, "ans", CARET_AFTER_TEXT, "ans", 3},
    CaretInsertCase{"12", 2, "", CARET_AFTER_TEXT, "12", 2}));

// Refused whole at the limit: the text, its length and the caret stay.
TEST_F(EditTest, InsertAtCaretPastTheLimitChangesNothing)
{
    // 998 + 3 would be 1001, so "sqr" is refused and no part of it goes in; 998 + 2 then fills the
    // buffer to exactly 1000, which shows that the refusal left it usable.
    SetExpression(&state, Filler(998), 500);
    const std::string before = Expression(state);
    EXPECT_FALSE(InsertAtCaret(&state, "sqr", 3, CARET_AFTER_TEXT));
    EXPECT_EQ(Expression(state), before);
    EXPECT_EQ(state.cursor, 500);
    EXPECT_TRUE(InsertAtCaret(&state, "PI", 2, CARET_BEFORE_TEXT));
    EXPECT_EQ(state.expressionLength, EXPRESSION_CAPACITY);
    EXPECT_EQ(state.cursor, 500);
}

// A count may be larger than what lies on the chosen side of the caret, or zero or negative.
struct DeleteCase {
    const char *start;
    int cursor;
    int count;
    bool forward;
    const char *expected;
    int expectedCursor;
};

void PrintTo(const DeleteCase &c, std::ostream *os)
{
    *os << '"' << c.start << "\" at " << c.cursor << (c.forward ? " forward " : " backward ") << c.count;
}

using DeleteCharsTest = CaseTable<EditTest, DeleteCase>;

TEST_P(DeleteCharsTest, DeletesClampedSpanOnOneSide)
{
    const DeleteCase &c = GetParam();
    SetExpression(&state, c.start, c.cursor);
    DeleteChars(&state, c.count, c.forward);
    EXPECT_EQ(Expression(state), c.expected);
    EXPECT_EQ(state.cursor, c.expectedCursor);
}

// Asked for 4 backward from 2, the function removes the two characters there are and the caret
// drops to 0. Forward deletion leaves the caret in place. A count of -3 deletes nothing and does
// not turn into a deletion the other way.
INSTANTIATE_TEST_SUITE_P(Rows, DeleteCharsTest, ::testing::Values(
    DeleteCase{"12345", 2, 4, false, "345", 0},  // clamped to the two left of the caret
    DeleteCase{"12345", 2, 2, true, "125", 2},
    DeleteCase{"12345", 2, 9, true, "12", 2},
    DeleteCase{"12345", 3, 1, false, "1245", 2},
    DeleteCase{"12345", 5, 5, false, "", 0},
    DeleteCase{"12345", 5, 1, true, "12345", 5},  // nothing right of the caret
    DeleteCase{"12345", 0, 1, false, "12345", 0},  // nothing left of it
    DeleteCase{"12345", 2, 0, false, "12345", 2},
    DeleteCase{"12345", 2, -3, true, "12345", 2},
    DeleteCase{"", 0, 1, true, "", 0}));

struct StepCase {
    const char *text;
    int position;
    bool forward;
    int expected;
};

void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << '"' << c.text << "\" at " << c.position << (c.forward ? " forward" : " backward");
}

using TokenStepWidthTest = CaseTable<EditTest, StepCase>;

TEST_P(TokenStepWidthTest, WidthOfTheUnitNextToThePosition)
{
    const StepCase &c = GetParam();
    // The caret is left at 0 whatever the row's position, so the width has to come from the
    // position argument.
    SetExpression(&state, c.text, 0);
    EXPECT_EQ(TokenStepWidth(&state, c.position, c.forward), c.expected);
}

// The width at either end is 1, not 0, even where nothing lies on that side, so a caller must
// clamp before it moves or deletes. Backward from 3 in "PIE" gives 1, because only the 'E' touches
// the position and "PI" ends one earlier.
INSTANTIATE_TEST_SUITE_P(Rows, TokenStepWidthTest, ::testing::Values(
    StepCase{"log(2)", 4, false, 4},  // "log(" is tried before "log"
    StepCase{"log(2)", 0, true, 4},
    StepCase{"log2", 0, true, 3},
    StepCase{"log2", 3, false, 3},
    StepCase{"log", 0, true, 3},      // "log(" would not fit
    StepCase{"sqr", 2, true, 1},      // a token straddling the position is not seen
    StepCase{"sqr", 2, false, 1},
    StepCase{"sqr", 0, true, 3},
    StepCase{"2sqr", 4, false, 3},
    StepCase{"PIE", 0, true, 2},
    StepCase{"PIE", 3, false, 1},
    StepCase{"2PI", 3, false, 2},
    StepCase{"ans", 0, true, 3},
    StepCase{"ans", 3, true, 1},      // at the end
    StepCase{"ans", 0, false, 1},     // at the start
    StepCase{"Pi", 0, true, 1},       // case matters
    StepCase{"lo", 0, true, 1},
    StepCase{"", 0, true, 1},
    StepCase{"", 0, false, 1}));

}  // namespace
