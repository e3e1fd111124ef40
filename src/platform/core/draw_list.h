/*
 * The draw list: one frame's drawing, recorded as quads and operations.
 *
 * Every draw call of a frame adds to the list; EndDrawing has the frame
 * shown only when it differs from the list that was presented last (or the
 * window needs a repaint), and then only the box around the draws that
 * differ. The list holds window pixels: a rectangle's quad covers exactly
 * the pixel centres it fills.
 */
#ifndef CALC_DRAW_LIST_H
#define CALC_DRAW_LIST_H

#include "raylib.h"

#include <cstdint>
#include <vector>

// One axis-aligned quad: window pixels from (x0, y0) to (x1, y1), sampling
// the glyph atlas from texel (u0, v0) to (u1, v1), clamped to the inclusive
// texel box, in one colour.
struct DrawQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    int16_t box[4];  // left, top, right, bottom texel, inclusive
    uint8_t color[4];
};

struct DrawClip {
    bool active;
    int x, y, width, height;
};

enum DrawOpKind {
    DRAW_OP_CLEAR,
    DRAW_OP_QUADS,
};

struct DrawOp {
    DrawOpKind kind;
    DrawClip clip;
    Color color;        // DRAW_OP_CLEAR
    int firstQuad;      // DRAW_OP_QUADS
    int quadCount;      // DRAW_OP_QUADS
};

// Where a solid quad samples the atlas (a texel that is always set).
struct AtlasTexel {
    int16_t u, v;
};

struct DrawList {
    std::vector<DrawQuad> quads;
    std::vector<DrawOp> ops;
    DrawClip clip;
    int viewWidth, viewHeight;
};

// Empties the list for a frame drawn into a view of the given size.
void DrawListReset(DrawList *list, int viewWidth, int viewHeight);

void DrawListClear(DrawList *list, Color color);
void DrawListSetClip(DrawList *list, DrawClip clip);

// A quad from (x0, y0) to (x1, y1) sampling texels (u0, v0) to (u1, v1),
// clamped to the inclusive texel box.
void DrawListAddQuad(DrawList *list, float x0, float y0, float x1, float y1, float u0, float v0,
                     float u1, float v1, const int16_t box[4], Color color);

// The pixels [x, x+w) x [y, y+h); nothing when w or h is 0 or less.
void DrawListAddRectangle(DrawList *list, AtlasTexel solid, int x, int y, int width, int height,
                          Color color);

// The rectangle's edge pixels, each pixel covered once.
void DrawListAddRectangleLines(DrawList *list, AtlasTexel solid, int x, int y, int width,
                               int height, Color color);

// Same view, same operations, same quads: the same pixels.
bool DrawListsEqual(const DrawList &a, const DrawList &b);

// A box of view pixels, [x, x+width) x [y, y+height); empty when width or height is 0.
struct DrawRegion {
    int x, y, width, height;
};

// The view pixels where rendering next could differ from rendering last: the
// bounding box of the draws that differ, each cut to its clip. Draws shared at
// the start and at the end of both lists count as the same; in between, draws
// paired one for one count where they differ, else all of them do. A clear
// that differs covers all its clip lets through (the whole view unclipped).
DrawRegion DrawListsDifference(const DrawList &next, const DrawList &last);

#endif
