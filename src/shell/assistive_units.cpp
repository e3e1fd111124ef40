/*
 * Assistive units: canvas pixels times 120 over the scale, each edge rounded
 * away from the box's inside, then moved by the canvas's place in the window.
 */
#include "shell/assistive_units.h"

#include <cstdint>

namespace {

constexpr int64_t DENOMINATOR = 120;

int64_t FloorDivide(int64_t a, int64_t b)
{
    const int64_t quotient = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

int64_t CeilingDivide(int64_t a, int64_t b)
{
    return -FloorDivide(-a, b);
}

int Clamped(int64_t value)
{
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

// One axis: the start rounded down, the end up; an empty extent keeps no length.
void ConvertExtent(int start, int length, int scale, int offset, int *newStart, int *newLength)
{
    const int64_t first = FloorDivide(int64_t{start} * DENOMINATOR, scale);
    const int64_t last = length > 0 ? CeilingDivide((int64_t{start} + length) * DENOMINATOR, scale) : first;
    *newStart = Clamped(first + offset);
    *newLength = Clamped(last - first);
}

}  // namespace

A11yBox BoxInWindowUnits(A11yBox box, AssistiveWindowUnits units)
{
    const int scale = units.scale > 0 ? units.scale : static_cast<int>(DENOMINATOR);
    A11yBox converted{};
    ConvertExtent(box.x, box.width, scale, units.offsetX, &converted.x, &converted.width);
    ConvertExtent(box.y, box.height, scale, units.offsetY, &converted.y, &converted.height);
    return converted;
}

void ViewInWindowUnits(A11yView *view, AssistiveWindowUnits units)
{
    const A11yBox canvas = BoxInWindowUnits(A11yBox{0, 0, view->windowWidth, view->windowHeight}, units);
    view->windowWidth = canvas.x + canvas.width;
    view->windowHeight = canvas.y + canvas.height;
    view->entry = BoxInWindowUnits(view->entry, units);
    view->status = BoxInWindowUnits(view->status, units);
    view->lower = BoxInWindowUnits(view->lower, units);
    for (A11yBox &cell : view->cells) cell = BoxInWindowUnits(cell, units);
    for (A11yBox &line : view->helpLines) line = BoxInWindowUnits(line, units);
}

bool SameUnits(AssistiveWindowUnits a, AssistiveWindowUnits b)
{
    return a.scale == b.scale && a.offsetX == b.offsetX && a.offsetY == b.offsetY;
}
