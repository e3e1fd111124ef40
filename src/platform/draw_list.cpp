/*
 * The draw list: recording a frame's quads and clears, and comparing frames.
 */
#include "draw_list.h"

#include <cstring>

// Records a frame as a vertex array plus an ordered list of operations, each a clear or a run of
// triangles under one clip. DrawListReset starts a frame, DrawListSetClip sets the clip that later
// operations copy, and rectangles reach DrawListAddQuad through AddSolid. DrawListsEqual then
// tells whether two recorded frames match. Its memcmp would also read padding bytes, hence this
// check on the vertex size.
static_assert(sizeof(DrawVertex) == 28, "DrawVertex must have no padding: frames compare bytewise");

namespace {

// Two inactive clips are equal whatever rectangle they still carry.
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
    // A clear has no vertices, so its colour decides; triangle colours sit in the vertices, which
    // DrawListsEqual compares.
    if (a.kind == DRAW_OP_CLEAR) return ColorsEqual(a.color, b.color);
    return a.firstVertex == b.firstVertex && a.vertexCount == b.vertexCount;
}

// The triangle operation new vertices go into: the last one, unless the clip changed.
DrawOp *TrianglesOp(DrawList *list)
{
    if (!list->ops.empty()) {
        DrawOp &last = list->ops.back();
        if (last.kind == DRAW_OP_TRIANGLES && ClipsEqual(last.clip, list->clip)) return &last;
    }
    DrawOp op{};
    op.kind = DRAW_OP_TRIANGLES;
    op.clip = list->clip;
    op.firstVertex = static_cast<int>(list->vertices.size());
    op.vertexCount = 0;
    list->ops.push_back(op);
    // The pointer holds only until the next push to ops.
    return &list->ops.back();
}

void AddSolid(DrawList *list, AtlasTexel solid, long long x, long long y, long long width,
              long long height, Color color)
{
    // Outlines of height 1 or 2 ask for side columns of height -1 or 0, which end here.
    if (width <= 0 || height <= 0) return;
    const int16_t box[4] = {solid.u, solid.v, solid.u, solid.v};
    // Half a texel in is the centre, and all four corners share it, so the whole quad samples the
    // one solid texel.
    const float u = static_cast<float>(solid.u) + 0.5f;
    const float v = static_cast<float>(solid.v) + 0.5f;
    DrawListAddQuad(list, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
                    static_cast<float>(y + height), u, v, u, v, box, color);
}

}  // namespace

void DrawListReset(DrawList *list, int viewWidth, int viewHeight)
{
    list->vertices.clear();
    list->ops.clear();
    list->clip = DrawClip{false, 0, 0, 0, 0};
    list->viewWidth = viewWidth;
    list->viewHeight = viewHeight;
}

void DrawListClear(DrawList *list, Color color)
{
    // A clear also ends the current triangle run: quads added after it open a new operation, which
    // keeps the drawing order.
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
    // op stays valid while the corners are added, as they grow vertices and not ops.
    DrawOp *op = TrianglesOp(list);
    auto corner = [&](float x, float y, float u, float v) {
        DrawVertex vertex{};
        vertex.x = x;
        vertex.y = y;
        vertex.u = u;
        vertex.v = v;
        std::memcpy(vertex.box, box, sizeof vertex.box);
        vertex.color[0] = color.r;
        vertex.color[1] = color.g;
        vertex.color[2] = color.b;
        vertex.color[3] = color.a;
        list->vertices.push_back(vertex);
    };
    // Two triangles that share the diagonal from top right to bottom left, six vertices without an
    // index buffer.
    corner(x0, y0, u0, v0);
    corner(x1, y0, u1, v0);
    corner(x0, y1, u0, v1);
    corner(x1, y0, u1, v0);
    corner(x1, y1, u1, v1);
    corner(x0, y1, u0, v1);
    op->vertexCount += 6;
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
    // Widened before adding, so that a far edge such as x + width cannot overflow an int.
    const long long left = x, top = y, w = width, h = height;
    AddSolid(list, solid, left, top, w, 1, color);
    // With height 1 the bottom row would be the top row again, and a translucent colour would
    // blend twice; width 1 is the same case for the right column.
    if (h > 1) AddSolid(list, solid, left, top + h - 1, w, 1, color);
    AddSolid(list, solid, left, top + 1, 1, h - 2, color);
    if (w > 1) AddSolid(list, solid, left + w - 1, top + 1, 1, h - 2, color);
}

bool DrawListsEqual(const DrawList &a, const DrawList &b)
{
    if (a.viewWidth != b.viewWidth || a.viewHeight != b.viewHeight) return false;
    if (a.ops.size() != b.ops.size() || a.vertices.size() != b.vertices.size()) return false;
    for (size_t i = 0; i < a.ops.size(); ++i) {
        if (!OpsEqual(a.ops[i], b.ops[i])) return false;
    }
    // Vertex counts already match here, and the empty case returns before memcmp could be given
    // null pointers.
    return a.vertices.empty() ||
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(DrawVertex)) == 0;
}
