/*
 * The draw list: recording a frame's quads and clears, and comparing frames.
 */
#include "draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

static_assert(sizeof(DrawQuad) == 44, "DrawQuad must have no padding: frames compare bytewise");

namespace {

bool ClipsEqual(const DrawClip &a, const DrawClip &b)
{
    if (a.active != b.active) return false;
    if (!a.active) return true;
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool ColorsEqual(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool OpsEqual(const DrawOp &a, const DrawOp &b)
{
    if (a.kind != b.kind || !ClipsEqual(a.clip, b.clip)) return false;
    if (a.kind == DRAW_OP_CLEAR) return ColorsEqual(a.color, b.color);
    return a.firstQuad == b.firstQuad && a.quadCount == b.quadCount;
}

// The operation new quads go into: the last one, unless the clip changed.
DrawOp *QuadsOp(DrawList *list)
{
    if (!list->ops.empty()) {
        DrawOp &last = list->ops.back();
        if (last.kind == DRAW_OP_QUADS && ClipsEqual(last.clip, list->clip)) return &last;
    }
    DrawOp op{};
    op.kind = DRAW_OP_QUADS;
    op.clip = list->clip;
    op.firstQuad = static_cast<int>(list->quads.size());
    op.quadCount = 0;
    list->ops.push_back(op);
    return &list->ops.back();
}

void AddSolid(DrawList *list, AtlasTexel solid, long long x, long long y, long long width,
              long long height, Color color)
{
    if (width <= 0 || height <= 0) return;
    const int16_t box[4] = {solid.u, solid.v, solid.u, solid.v};
    const float u = static_cast<float>(solid.u) + 0.5f;
    const float v = static_cast<float>(solid.v) + 0.5f;
    DrawListAddQuad(list, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
                    static_cast<float>(y + height), u, v, u, v, box, color);
}

// A growing box of pixels in float, so far-off quads need no integer care.
struct Bounds {
    bool any;
    float left, top, right, bottom;
};

void Include(Bounds *bounds, float left, float top, float right, float bottom)
{
    if (left >= right || top >= bottom) return;
    if (!bounds->any) {
        *bounds = Bounds{true, left, top, right, bottom};
        return;
    }
    bounds->left = std::min(bounds->left, left);
    bounds->top = std::min(bounds->top, top);
    bounds->right = std::max(bounds->right, right);
    bounds->bottom = std::max(bounds->bottom, bottom);
}

// The whole pixels a quad can touch, cut to the clip it is drawn under.
void IncludeQuad(Bounds *bounds, const DrawQuad &quad, const DrawClip &clip)
{
    float left = std::floor(std::min(quad.x0, quad.x1));
    float top = std::floor(std::min(quad.y0, quad.y1));
    float right = std::ceil(std::max(quad.x0, quad.x1));
    float bottom = std::ceil(std::max(quad.y0, quad.y1));
    if (clip.active) {
        if (clip.width <= 0 || clip.height <= 0) return;
        left = std::max(left, static_cast<float>(clip.x));
        top = std::max(top, static_cast<float>(clip.y));
        right = std::min(right, static_cast<float>(clip.x) + static_cast<float>(clip.width));
        bottom = std::min(bottom, static_cast<float>(clip.y) + static_cast<float>(clip.height));
    }
    Include(bounds, left, top, right, bottom);
}

DrawRegion WholeView(const DrawList &list)
{
    return DrawRegion{0, 0, std::max(list.viewWidth, 0), std::max(list.viewHeight, 0)};
}

// One draw of a frame: a clear, or one quad, with the clip it is drawn under.
struct DrawItem {
    const DrawOp *op;
    const DrawQuad *quad;  // null for a clear
};

std::vector<DrawItem> Items(const DrawList &list)
{
    std::vector<DrawItem> items;
    items.reserve(list.ops.size() + list.quads.size());
    for (const DrawOp &op : list.ops) {
        if (op.kind == DRAW_OP_CLEAR) {
            items.push_back(DrawItem{&op, nullptr});
            continue;
        }
        for (int i = op.firstQuad; i < op.firstQuad + op.quadCount; ++i) {
            items.push_back(DrawItem{&op, &list.quads[static_cast<size_t>(i)]});
        }
    }
    return items;
}

bool ItemsEqual(const DrawItem &a, const DrawItem &b)
{
    if ((a.quad == nullptr) != (b.quad == nullptr) || !ClipsEqual(a.op->clip, b.op->clip)) return false;
    if (a.quad == nullptr) return ColorsEqual(a.op->color, b.op->color);
    return std::memcmp(a.quad, b.quad, sizeof(DrawQuad)) == 0;
}

// The pixels a draw can touch: a quad's box, or all a clear's clip lets through.
void IncludeItem(Bounds *bounds, const DrawItem &item, const DrawList &list)
{
    if (item.quad != nullptr) {
        IncludeQuad(bounds, *item.quad, item.op->clip);
        return;
    }
    const DrawClip &clip = item.op->clip;
    if (!clip.active) {
        Include(bounds, 0.0f, 0.0f, static_cast<float>(list.viewWidth), static_cast<float>(list.viewHeight));
    } else if (clip.width > 0 && clip.height > 0) {
        Include(bounds, static_cast<float>(clip.x), static_cast<float>(clip.y),
                static_cast<float>(clip.x) + static_cast<float>(clip.width),
                static_cast<float>(clip.y) + static_cast<float>(clip.height));
    }
}

// The bounds cut to the view, in whole pixels.
DrawRegion RegionInView(const Bounds &bounds, const DrawList &list)
{
    if (!bounds.any) return DrawRegion{0, 0, 0, 0};
    const float width = static_cast<float>(std::max(list.viewWidth, 0));
    const float height = static_cast<float>(std::max(list.viewHeight, 0));
    const int left = static_cast<int>(std::clamp(bounds.left, 0.0f, width));
    const int top = static_cast<int>(std::clamp(bounds.top, 0.0f, height));
    const int right = static_cast<int>(std::clamp(bounds.right, 0.0f, width));
    const int bottom = static_cast<int>(std::clamp(bounds.bottom, 0.0f, height));
    if (right <= left || bottom <= top) return DrawRegion{0, 0, 0, 0};
    return DrawRegion{left, top, right - left, bottom - top};
}

}  // namespace

void DrawListReset(DrawList *list, int viewWidth, int viewHeight)
{
    list->quads.clear();
    list->ops.clear();
    list->clip = DrawClip{false, 0, 0, 0, 0};
    list->viewWidth = viewWidth;
    list->viewHeight = viewHeight;
}

void DrawListClear(DrawList *list, Color color)
{
    DrawOp op{};
    op.kind = DRAW_OP_CLEAR;
    op.clip = list->clip;
    op.color = color;
    list->ops.push_back(op);
}

void DrawListSetClip(DrawList *list, DrawClip clip)
{
    list->clip = clip;
}

void DrawListAddQuad(DrawList *list, float x0, float y0, float x1, float y1, float u0, float v0,
                     float u1, float v1, const int16_t box[4], Color color)
{
    DrawOp *op = QuadsOp(list);
    DrawQuad quad{x0, y0, x1, y1, u0, v0, u1, v1, {box[0], box[1], box[2], box[3]}, {color.r, color.g, color.b, color.a}};
    list->quads.push_back(quad);
    op->quadCount += 1;
}

void DrawListAddRectangle(DrawList *list, AtlasTexel solid, int x, int y, int width, int height,
                          Color color)
{
    AddSolid(list, solid, x, y, width, height, color);
}

// Top and bottom rows span the full width; the side columns fill only the rows
// between them, so a translucent outline blends no pixel twice.
void DrawListAddRectangleLines(DrawList *list, AtlasTexel solid, int x, int y, int width,
                               int height, Color color)
{
    if (width <= 0 || height <= 0) return;
    const long long left = x, top = y, w = width, h = height;
    AddSolid(list, solid, left, top, w, 1, color);
    if (h > 1) AddSolid(list, solid, left, top + h - 1, w, 1, color);
    AddSolid(list, solid, left, top + 1, 1, h - 2, color);
    if (w > 1) AddSolid(list, solid, left + w - 1, top + 1, 1, h - 2, color);
}

bool DrawListsEqual(const DrawList &a, const DrawList &b)
{
    if (a.viewWidth != b.viewWidth || a.viewHeight != b.viewHeight) return false;
    if (a.ops.size() != b.ops.size() || a.quads.size() != b.quads.size()) return false;
    for (size_t i = 0; i < a.ops.size(); ++i) {
        if (!OpsEqual(a.ops[i], b.ops[i])) return false;
    }
    return a.quads.empty() || std::memcmp(a.quads.data(), b.quads.data(), a.quads.size() * sizeof(DrawQuad)) == 0;
}

DrawRegion DrawListsDifference(const DrawList &next, const DrawList &last)
{
    if (next.viewWidth != last.viewWidth || next.viewHeight != last.viewHeight) return WholeView(next);
    const std::vector<DrawItem> now = Items(next);
    const std::vector<DrawItem> before = Items(last);
    // What both frames share at their start and at their end draws the same
    // pixels; only the draws in between can make a difference.
    size_t head = 0;
    while (head < now.size() && head < before.size() && ItemsEqual(now[head], before[head])) ++head;
    size_t tail = 0;
    while (tail < now.size() - head && tail < before.size() - head &&
           ItemsEqual(now[now.size() - 1 - tail], before[before.size() - 1 - tail])) {
        ++tail;
    }
    const size_t nowEnd = now.size() - tail, beforeEnd = before.size() - tail;
    Bounds bounds{};
    // Draws swapped one for one count only where they differ (a box filled in
    // another colour); otherwise every draw in between counts (a quad added or
    // taken away).
    const bool paired = nowEnd - head == beforeEnd - head;
    for (size_t i = head; i < nowEnd; ++i) {
        if (paired && ItemsEqual(now[i], before[i])) continue;
        IncludeItem(&bounds, now[i], next);
        if (paired) IncludeItem(&bounds, before[i], last);
    }
    if (!paired) {
        for (size_t i = head; i < beforeEnd; ++i) IncludeItem(&bounds, before[i], last);
    }
    return RegionInView(bounds, next);
}
