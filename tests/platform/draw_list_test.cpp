/*
 * The draw list without a window: which pixels its quads cover (pixel centres
 * inside a quad, as the rasterizer fills them), where text lands, and when two
 * frames count as the same.
 */
#include "draw_list.h"
#include "glyph_atlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr Color WHITE_OPAQUE = {255, 255, 255, 255};
constexpr AtlasTexel SOLID = {1023, 15};

struct Quad {
    float x0, y0, x1, y1;
};

std::vector<Quad> Quads(const DrawList &list)
{
    std::vector<Quad> quads;
    for (size_t i = 0; i + 5 < list.vertices.size(); i += 6) {
        quads.push_back(Quad{list.vertices[i].x, list.vertices[i].y, list.vertices[i + 4].x, list.vertices[i + 4].y});
    }
    return quads;
}

// How many quads cover the centre of pixel (x, y).
int Coverage(const std::vector<Quad> &quads, int x, int y)
{
    const float cx = static_cast<float>(x) + 0.5f;
    const float cy = static_cast<float>(y) + 0.5f;
    int count = 0;
    for (const Quad &q : quads) {
        if (cx > q.x0 && cx < q.x1 && cy > q.y0 && cy < q.y1) ++count;
    }
    return count;
}

struct RectCase {
    int x, y, width, height;
};

const RectCase RECT_CASES[] = {
    {3, 4, 1, 1}, {3, 4, 1, 6}, {3, 4, 6, 1}, {3, 4, 2, 2}, {3, 4, 7, 5}, {-2, -3, 6, 5},
    {3, 4, 0, 5}, {3, 4, 5, 0}, {3, 4, -3, 4},
};

TEST(DrawList, RectangleFillsExactlyItsPixels)
{
    for (const RectCase &r : RECT_CASES) {
        DrawList list;
        DrawListReset(&list, 20, 20);
        DrawListAddRectangle(&list, SOLID, r.x, r.y, r.width, r.height, WHITE_OPAQUE);
        const std::vector<Quad> quads = Quads(list);
        for (int y = -5; y < 16; ++y) {
            for (int x = -5; x < 16; ++x) {
                const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                EXPECT_EQ(Coverage(quads, x, y), inside ? 1 : 0)
                    << "rect " << r.x << "," << r.y << " " << r.width << "x" << r.height << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(DrawList, OutlineCoversEachEdgePixelOnce)
{
    for (const RectCase &r : RECT_CASES) {
        DrawList list;
        DrawListReset(&list, 20, 20);
        DrawListAddRectangleLines(&list, SOLID, r.x, r.y, r.width, r.height, WHITE_OPAQUE);
        const std::vector<Quad> quads = Quads(list);
        for (int y = -5; y < 16; ++y) {
            for (int x = -5; x < 16; ++x) {
                const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                const bool edge = inside && (x == r.x || x == r.x + r.width - 1 || y == r.y || y == r.y + r.height - 1);
                EXPECT_EQ(Coverage(quads, x, y), edge ? 1 : 0)
                    << "outline " << r.x << "," << r.y << " " << r.width << "x" << r.height << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(DrawList, TextAdvancesByScaledWidthPlusSpacing)
{
    static GlyphAtlas atlas;
    BuildGlyphAtlas(&atlas);
    DrawList list;
    DrawListReset(&list, 500, 500);
    // At 25 the scale is 2.5 and the spacing 2: 'A' (6) at 7, the space (3) only
    // advances, 'B' (6) at 7 + 17 + 9.5, and a DEL byte draws as '?'.
    DrawListAddText(&list, atlas, "A B\x7f", 7, 11, 25, WHITE_OPAQUE);
    const std::vector<Quad> quads = Quads(list);
    ASSERT_EQ(quads.size(), 3u);
    const float expectedLeft[] = {7.0f, 33.5f, 50.5f};
    const float expectedWidth[] = {15.0f, 15.0f, 15.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(quads[i].x0, expectedLeft[i]) << i;
        EXPECT_FLOAT_EQ(quads[i].x1 - quads[i].x0, expectedWidth[i]) << i;
        EXPECT_FLOAT_EQ(quads[i].y0, 11.0f);
        EXPECT_FLOAT_EQ(quads[i].y1, 36.0f);
    }
    // The DEL byte samples the '?' glyph's box.
    const DrawVertex &del = list.vertices[12];
    EXPECT_EQ(del.box[0], atlas.glyphLeft['?' - DEFAULT_FONT_FIRST_CHAR]);
    EXPECT_EQ(del.box[2] - del.box[0] + 1, DefaultFontAdvance('?'));
}

TEST(DrawList, SizesBelowTenDrawAtTen)
{
    static GlyphAtlas atlas;
    BuildGlyphAtlas(&atlas);
    DrawList small, ten;
    DrawListReset(&small, 100, 100);
    DrawListReset(&ten, 100, 100);
    DrawListAddText(&small, atlas, "log(2)", 3, 4, 4, WHITE_OPAQUE);
    DrawListAddText(&ten, atlas, "log(2)", 3, 4, 10, WHITE_OPAQUE);
    EXPECT_FALSE(small.vertices.empty());
    EXPECT_TRUE(DrawListsEqual(small, ten));
}

// The frame the tests compare against: a clear, a clipped rectangle, an outline.
void DrawSample(DrawList *list, int viewWidth, Color fill, DrawClip clip)
{
    DrawListReset(list, viewWidth, 100);
    DrawListClear(list, Color{0, 16, 90, 255});
    DrawListSetClip(list, clip);
    DrawListAddRectangle(list, SOLID, 5, 5, 10, 10, fill);
    DrawListSetClip(list, DrawClip{false, 0, 0, 0, 0});
    DrawListAddRectangleLines(list, SOLID, 1, 1, 30, 30, WHITE_OPAQUE);
}

TEST(DrawList, FramesDifferWhenAnyPixelCould)
{
    const DrawClip clip = {true, 0, 0, 12, 12};
    DrawList a, b;
    DrawSample(&a, 100, Color{1, 2, 3, 255}, clip);
    DrawSample(&b, 100, Color{1, 2, 3, 255}, clip);
    EXPECT_TRUE(DrawListsEqual(a, b));
    DrawSample(&b, 100, Color{1, 2, 3, 254}, clip);
    EXPECT_FALSE(DrawListsEqual(a, b)) << "colour";
    DrawSample(&b, 100, Color{1, 2, 3, 255}, DrawClip{true, 0, 0, 12, 13});
    EXPECT_FALSE(DrawListsEqual(a, b)) << "clip";
    DrawSample(&b, 101, Color{1, 2, 3, 255}, clip);
    EXPECT_FALSE(DrawListsEqual(a, b)) << "view size";
    DrawSample(&b, 100, Color{1, 2, 3, 255}, clip);
    DrawListAddRectangle(&b, SOLID, 0, 0, 0, 0, WHITE_OPAQUE);
    EXPECT_TRUE(DrawListsEqual(a, b)) << "an empty rectangle draws nothing";
    DrawListAddRectangle(&b, SOLID, 0, 0, 1, 1, WHITE_OPAQUE);
    EXPECT_FALSE(DrawListsEqual(a, b)) << "one more pixel";
}

TEST(DrawList, ClipChangesSplitTheDrawsAndClearsKeepTheirClip)
{
    DrawList list;
    DrawSample(&list, 100, WHITE_OPAQUE, DrawClip{true, 2, 3, 4, 5});
    DrawListAddRectangle(&list, SOLID, 40, 40, 2, 2, WHITE_OPAQUE);
    ASSERT_EQ(list.ops.size(), 3u);
    EXPECT_EQ(list.ops[0].kind, DRAW_OP_CLEAR);
    EXPECT_FALSE(list.ops[0].clip.active);
    EXPECT_EQ(list.ops[1].kind, DRAW_OP_TRIANGLES);
    EXPECT_TRUE(list.ops[1].clip.active);
    EXPECT_EQ(list.ops[1].vertexCount, 6);
    EXPECT_EQ(list.ops[2].kind, DRAW_OP_TRIANGLES);
    EXPECT_FALSE(list.ops[2].clip.active);
    EXPECT_EQ(list.ops[2].vertexCount, 5 * 6) << "the outline and the rectangle share one draw";

    DrawListSetClip(&list, DrawClip{true, 0, 0, 0, 0});
    DrawListClear(&list, WHITE_OPAQUE);
    EXPECT_EQ(list.ops.back().kind, DRAW_OP_CLEAR);
    EXPECT_TRUE(list.ops.back().clip.active);
}

}  // namespace
