/*
 * Expression buffer editing: the primitives every edit is built from.
 */
#include "edit/edit_buffer.h"

#include <cstring>

// Opens a gap by shifting the tail, then fills it; a position equal to length appends.
bool InsertText(char *buffer, int length, const char *text, int count, int position)
{
    // Arguments outside the contract are refused rather than corrupting the buffer.
    if (count < 0 || position < 0 || position > length) return false;
    // With 998 characters held, 2 more fit and put the NUL at index 1000, the array's last; 3 more
    // are refused.
    if (length + count > EXPRESSION_CAPACITY) return false;
    // The tail, terminator included, moves right over itself.
    std::memmove(buffer + position + count, buffer + position, static_cast<size_t>(length - position + 1));
    std::memcpy(buffer + position, text, static_cast<size_t>(count));
    return true;
}

bool InsertAtCaret(CalculatorState *state, const char *text, int count, CaretPlacement caret)
{
    if (!InsertText(state->expression, state->expressionLength, text, count, state->cursor)) return false;
    state->expressionLength += count;
    if (caret == CARET_AFTER_TEXT) state->cursor += count;
    return true;
}

void DeleteChars(CalculatorState *state, int count, bool forward)
{
    if (count <= 0) return;
    int spanStart = 0;
    if (forward) {
        const int available = state->expressionLength - state->cursor;
        if (count > available) count = available;
        if (count <= 0) return;
        spanStart = state->cursor;
    } else {
        if (count > state->cursor) count = state->cursor;
        if (count <= 0) return;
        spanStart = state->cursor - count;
        // Moves only after spanStart was taken from the old caret; a forward deletion leaves the
        // caret where it is.
        state->cursor -= count;
    }
    const int spanEnd = spanStart + count;
    // The extra 1 carries the NUL along: deleting left at caret 3 in "12+3" moves 2 bytes from
    // index 3 to 2, leaving "123".
    std::memmove(state->expression + spanStart, state->expression + spanEnd,
                 static_cast<size_t>(state->expressionLength - spanEnd + 1));
    state->expressionLength -= count;
}

int TokenStepWidth(const CalculatorState *state, int position, bool forward)
{
    // Table order matters: at the start of "log(2", "log(" matches first and gives 4, where "log"
    // would give 3.
    for (const char *token : state->multiCharTokens) {
        const int length = static_cast<int>(std::strlen(token));
        int start = position;
        if (forward) {
            if (length > state->expressionLength - position) continue;
        } else {
            // Without this, start would be negative and the comparison would read before the
            // array.
            if (position < length) continue;
            start = position - length;
        }
        if (std::memcmp(state->expression + start, token, static_cast<size_t>(length)) == 0) return length;
    }
    // Also the answer at either end of the text, so CaretLeft and CaretRight check the bounds
    // first and DeleteChars clamps.
    return 1;
}
