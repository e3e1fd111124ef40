/*
 * Pointer hold: the box around the mouse, from the areas the pointer shows
 * through.
 */
#include "shell/pointer_hold.h"

#include "ui/layout.h"

#include <cmath>

namespace {

// Open on all four sides; its edges are sums computed as the hover tests
// compute them (x + width), so a box edge taken from an area is that area's.
struct Box {
    float left, top, right, bottom;
};

Box BoxOf(Rectangle area)
{
    return Box{area.x, area.y, area.x + area.width, area.y + area.height};
}

bool Inside(const Box &box, Vector2 point)
{
    return point.x > box.left && point.y > box.top && box.right > point.x && box.bottom > point.y;
}

bool Overlap(const Box &a, const Box &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

float Extent(const Box &box)
{
    return (box.right - box.left) * (box.bottom - box.top);
}

// The box cut along one edge of `away` so that they no longer meet, on the
// mouse's side and keeping the most; false when every cut leaves the mouse
// on the edge.
bool CutAway(Box *box, const Box &away, Vector2 mouse)
{
    if (!Overlap(*box, away)) return true;
    Box cuts[4] = {*box, *box, *box, *box};
    cuts[0].right = away.left;
    cuts[1].left = away.right;
    cuts[2].bottom = away.top;
    cuts[3].top = away.bottom;
    const Box *best = nullptr;
    for (const Box &cut : cuts) {
        if (Inside(cut, mouse) && (best == nullptr || Extent(cut) > Extent(*best))) best = &cut;
    }
    if (best == nullptr) return false;
    *box = *best;
    return true;
}

// x + width, computed again, may round past the right edge: the width comes
// down until it does not, so the area never reaches beyond the box.
float WidthWithin(float left, float right)
{
    float width = right - left;
    while (width > 0.0f && left + width > right) width = std::nextafter(width, 0.0f);
    return width;
}

Rectangle RectangleOf(LayoutBox box)
{
    return Rectangle{static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.width),
                     static_cast<float>(box.height)};
}

}  // namespace

int PointerSensitiveAreas(const CalculatorState &state, Rectangle areas[POINTER_AREA_CAPACITY])
{
    int count = 0;
    // The rows the clipboard's and the caret's clicks hit; the result's counts
    // even without a result to copy: a needless edge costs a frame, never a picture.
    const DisplayLayout display = DisplayLayoutOfState(&state);
    areas[count++] = RectangleOf(display.resultRow);
    areas[count++] = RectangleOf(display.expressionRow);
    // A swatch looks the same hovered or not; only a button changes its fill.
    if (state.showKeypad) {
        const LowerGridLayout grid = LayOutLowerGrid(state.screenWidth, state.screenHeight);
        for (int index = 0; index < GRID_CELL_COUNT; ++index) areas[count++] = grid.cells[index];
    }
    return count;
}

Rectangle PointerHoldArea(const CalculatorState &state)
{
    Rectangle areas[POINTER_AREA_CAPACITY];
    const int count = PointerSensitiveAreas(state, areas);
    return PointerHoldArea(state, areas, count);
}

Rectangle PointerHoldArea(const CalculatorState &state, const Rectangle *areas, int count)
{
    const Vector2 mouse = state.mouse;
    const Rectangle none{0.0f, 0.0f, 0.0f, 0.0f};
    // The window and a pixel beyond each side, where the pointer may still be reported.
    Box box{-1.0f, -1.0f, static_cast<float>(state.screenWidth) + 1.0f, static_cast<float>(state.screenHeight) + 1.0f};
    for (int i = 0; i < count; ++i) {
        if (!PointInCell(mouse, areas[i])) continue;
        const Box area = BoxOf(areas[i]);
        box = Box{std::fmax(box.left, area.left), std::fmax(box.top, area.top), std::fmin(box.right, area.right),
                  std::fmin(box.bottom, area.bottom)};
    }
    for (int i = 0; i < count; ++i) {
        if (PointInCell(mouse, areas[i])) continue;
        if (!CutAway(&box, BoxOf(areas[i]), mouse)) return none;
    }
    if (!Inside(box, mouse)) return none;
    const Rectangle hold{box.left, box.top, WidthWithin(box.left, box.right), WidthWithin(box.top, box.bottom)};
    if (!PointInCell(mouse, hold)) return none;
    return hold;
}
