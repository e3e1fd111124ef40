/*
 * Paste: one edit at the caret, all of the text or none of it, so that a
 * text such as "1,5" is never half taken as 15.
 */
#include "edit/paste.h"

#include "edit/edit_buffer.h"
#include "edit/keyboard.h"
#include "raylib.h"

#include <cstring>

namespace {

bool IsSurroundingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool AllTypable(const char *text, int length)
{
    for (int i = 0; i < length; ++i) {
        if (!IsAllowedChar(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace

bool PasteText(CalculatorState *state, const char *text)
{
    const char *begin = text;
    const char *end = text + std::strlen(text);
    while (begin < end && IsSurroundingSpace(*begin)) ++begin;
    while (end > begin && IsSurroundingSpace(end[-1])) --end;
    // Longer than the whole expression can be: refused before it is scanned.
    if (end - begin > EXPRESSION_CAPACITY) return false;
    const int count = static_cast<int>(end - begin);
    if (count == 0 || !AllTypable(begin, count)) return false;
    if (!InsertAtCaret(state, begin, count, CARET_AFTER_TEXT)) return false;
    state->lastEditTime = GetTime();
    return true;
}
