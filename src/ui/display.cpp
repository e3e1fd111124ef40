/*
 * Display panel: the expression line with its blinking caret and horizontal
 * scroll, and the result line right-aligned under it.
 *
 * DrawCursor runs first in the frame, so it places the caret with the metrics
 * DrawDisplay computed in the previous frame; DrawDisplay then uses the
 * charWidth DrawCursor has just measured. Integer divisions truncate toward
 * zero and every fractional factor is a single-precision product truncated
 * toward zero: these rules decide single pixels.
 */
#include "ui/display.h"

#include "engine/engine.h"
#include "raylib.h"
#include "ui/layout.h"

#include <cmath>
#include <cstring>

namespace {

// The text left of the caret, which may be the whole expression, and its NUL.
constexpr int PREFIX_BUFFER_SIZE = EXPRESSION_CAPACITY + 1;

// Odd half-seconds since the last edit hide the caret: a one-second blink that
// every edit restarts in its shown half. The truncation is done in double so
// that no clock value can overflow an int.
bool CaretHidden(double elapsed)
{
    const double halfSeconds = std::trunc(2.0 * elapsed);
    return std::fmod(halfSeconds, 2.0) != 0.0;
}

}  // namespace

// The phase changes where the truncated half-seconds do, at the next whole
// half-second since the last edit. The sum that gives that time may round a
// step or two off the first clock value that CaretHidden sees change, so the
// time is moved onto it: every earlier time then shows the phase of `now`
// (the truncation only grows with the time). Before the edit (a clock that
// went back) nothing is known.
double CaretPhaseHoldsUntil(double lastEditTime, double now)
{
    const double elapsed = now - lastEditTime;
    if (!(elapsed >= 0.0)) return now;
    const double next = std::trunc(2.0 * elapsed) + 1.0;
    const auto changed = [lastEditTime, next](double time) {
        return std::trunc(2.0 * (time - lastEditTime)) >= next;
    };
    double time = lastEditTime + next / 2.0;
    for (int step = 0; step < 64 && !changed(time); ++step) time = std::nextafter(time, HUGE_VAL);
    for (int step = 0; step < 64 && changed(std::nextafter(time, -HUGE_VAL)); ++step) {
        time = std::nextafter(time, -HUGE_VAL);
    }
    const bool first = changed(time) && !changed(std::nextafter(time, -HUGE_VAL));
    return first ? time : now;
}

namespace {

// The shortest prefix at least as wide as the area keeps its length, its last
// three characters replaced by "..."; a prefix of one or two characters
// becomes "." or "..". The result is not measured again: the clip cuts it.
void TruncateResult(char shown[RESULT_TEXT_SIZE], int fontSize, int areaWidth)
{
    char prefix[RESULT_TEXT_SIZE];
    const int length = static_cast<int>(std::strlen(shown));
    int count = length;
    for (int n = 1; n <= length; ++n) {
        std::memcpy(prefix, shown, static_cast<size_t>(n));
        prefix[n] = '\0';
        if (MeasureText(prefix, fontSize) >= areaWidth) {
            count = n;
            break;
        }
    }
    const int kept = count >= 3 ? count - 3 : 0;
    for (int i = kept; i < count; ++i) shown[i] = '.';
    shown[count] = '\0';
}

}  // namespace

void DrawCursor(CalculatorState *state)
{
    if (CaretHidden(GetTime() - state->lastEditTime)) return;

    char prefix[PREFIX_BUFFER_SIZE];
    std::memcpy(prefix, state->expression, static_cast<size_t>(state->cursor));
    prefix[state->cursor] = '\0';

    const int fontSize = state->fontSize;
    state->charWidth = MeasureText("A", fontSize);
    const int caretWidth = ScaledTrunc(0.1f, state->charWidth);
    // The empty prefix measures minus the letter spacing, so the caret stands in
    // the gap in front of the character after it, at 0 left of marginX.
    const int caretX = state->marginX + MeasureText(prefix, fontSize) + caretWidth / 4;

    const int leftLimit = state->marginX;
    const int rightLimit = state->displayWidth - state->marginX;
    const int onScreen = caretX - state->scrollOffset;
    if (onScreen + caretWidth > rightLimit) {
        state->scrollOffset = caretX + caretWidth - rightLimit;
    } else if (onScreen < leftLimit) {
        state->scrollOffset = caretX - leftLimit;
    }
    // A shifted line never leaves room at its right end.
    const int textRight = MeasureText(state->expression, fontSize) + state->marginX;
    if (textRight - state->scrollOffset < rightLimit) state->scrollOffset = textRight - rightLimit;
    if (state->scrollOffset < 0) state->scrollOffset = 0;

    // Not clipped: the caret may stand in a margin.
    const int caretHeight = ScaledTrunc(0.9f, fontSize);
    DrawRectangle(caretX - state->scrollOffset, state->marginY, caretWidth, caretHeight,
                  state->textColor);
}

void DrawDisplay(CalculatorState *state)
{
    const DisplayLayout layout = LayOutDisplay(state->screenWidth, state->screenHeight, state->charWidth);
    state->displayWidth = layout.displayWidth;
    state->fontSize = layout.fontSize;
    state->marginX = layout.marginX;
    state->marginY = layout.marginY;

    const int fontSize = layout.fontSize;
    const LayoutBox area = layout.textArea;
    // An empty or inverted text area shows neither line and opens no clip.
    if (area.width <= 0 || area.height <= 0) return;

    const Color resultColor = IsErrorText(state->resultText) ? state->errorColor : state->resultColor;
    char shown[RESULT_TEXT_SIZE];
    std::memcpy(shown, state->resultText, sizeof shown);
    shown[RESULT_TEXT_SIZE - 1] = '\0';
    if (MeasureText(state->resultText, fontSize) > area.width) TruncateResult(shown, fontSize, area.width);

    BeginScissorMode(area.x, area.y, area.width, area.height);
    DrawText(state->expression, layout.expressionLine.x - state->scrollOffset, layout.expressionLine.y, fontSize,
             state->textColor);
    const LayoutBox resultLine = layout.resultLine;
    DrawText(shown, resultLine.x + resultLine.width - MeasureText(shown, fontSize), resultLine.y, fontSize, resultColor);
    EndScissorMode();
}
