/*
 * The draw list without a window: which pixels its quads cover (pixel centres
 * inside a quad, as the rasterizer fills them), where text lands, when two
 * frames count as the same, and which pixels a changed frame must render again.
 */
#include "draw_list.h"
#include "glyph_atlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests build draw lists by hand and check them without rendering. Each starts a list with
// DrawListReset, adds clears, rectangles, outlines or text, then inspects the recorded quads and
// ops or hands two lists to a comparison. For shapes, Quads and Coverage count the quads over a
// pixel centre, so gaps and double coverage both show. For frame comparison, DrawSample and Render
// rebuild a fixed picture with one input altered, so any difference comes from that input. The
// clip set last applies to the draws after it, which makes the order of calls part of each
// picture.
constexpr Color WHITE_OPAQUE = {255, 255, 255, 255};
constexpr AtlasTexel SOLID = {1023, 15};

struct Quad {
    float x0, y0, x1, y1;
};

// Keeps corners alone: colour, texel and clip are dropped, so a coverage count made from this
// result ignores clipping. The shape tests set no clip for that reason.
std::vector<Quad> Quads(const DrawList &list)
{
    std::vector<Quad> quads;
    for (const DrawQuad &q : list.quads) quads.push_back(Quad{q.x0, q.y0, q.x1, q.y1});
    return quads;
}

// How many quads cover the centre of pixel (x, y).
int Coverage(const std::vector<Quad> &quads, int x, int y)
{
    const float cx = static_cast<float>(x) + 0.5f;
    const float cy = static_cast<float>(y) + 0.5f;
    int count = 0;
    for (const Quad &q : quads) {
        // The comparisons can be strict because whole-number edges never meet a centre at .5. A
        // rectangle at x 3 with width 1 spans 3 to 4 and takes in 3.5 but neither 2.5 nor 4.5.
        if (cx > q.x0 && cx < q.x1 && cy > q.y0 && cy < q.y1) ++count;
    }
    return count;
}

struct RectCase {
    int x, y, width, height;
};

// One-pixel sides and 2x2 leave an outline no interior, which is where corners could be counted
// twice. The case at -2,-3 starts outside the view, and the last three, with a zero or negative
// size, must cover nothing.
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
        // The scan starts at -5 to see pixels left of and above the view. The case at -2,-3 is
        // expected to cover those too, so adding a rectangle must not cut its quad to the view.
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
                // In a 1x6 case each pixel is both left and right edge, yet the expected count
                // stays 1. Blending a translucent colour twice there would show as a darker or
                // lighter spot.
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
    // 'A' takes 6 x 2.5 = 15 plus 2 spacing, reaching 24; the space adds 3 x 2.5 + 2 = 9.5, giving
    // 33.5; 'B' adds another 17, giving 50.5.
    const float expectedLeft[] = {7.0f, 33.5f, 50.5f};
    const float expectedWidth[] = {15.0f, 15.0f, 15.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(quads[i].x0, expectedLeft[i]) << i;
        EXPECT_FLOAT_EQ(quads[i].x1 - quads[i].x0, expectedWidth[i]) << i;
        EXPECT_FLOAT_EQ(quads[i].y0, 11.0f);
        EXPECT_FLOAT_EQ(quads[i].y1, 36.0f);
    }
    // The DEL byte samples the '?' glyph's box.
    const DrawQuad &del = list.quads[2];
    EXPECT_EQ(del.box[0], atlas.glyphLeft['?' - DEFAULT_FONT_FIRST_CHAR]);
    // The box holds its last column inclusively, hence the + 1 to get a width.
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
    // Two empty lists would also compare equal, so this makes sure that text was really drawn.
    EXPECT_FALSE(small.quads.empty());
    EXPECT_TRUE(DrawListsEqual(small, ten));
}

// The frame the tests compare against: a clear, a clipped rectangle, an outline.
void DrawSample(DrawList *list, int viewWidth, Color fill, DrawClip clip)
{
    // The reset lets a caller reuse one list: the tests draw into b repeatedly and expect nothing
    // of the earlier frame to remain.
    DrawListReset(list, viewWidth, 100);
    DrawListClear(list, Color{0, 16, 90, 255});
    DrawListSetClip(list, clip);
    DrawListAddRectangle(list, SOLID, 5, 5, 10, 10, fill);
    // The outline spans 1 to 31, beyond the sample clip, so the clip has to be off before it is
    // added.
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
    // The fill reaches from 5 to 15, so one more clip row uncovers real pixels in row 12.
    DrawSample(&b, 100, Color{1, 2, 3, 255}, DrawClip{true, 0, 0, 12, 13});
    EXPECT_FALSE(DrawListsEqual(a, b)) << "clip";
    DrawSample(&b, 101, Color{1, 2, 3, 255}, clip);
    EXPECT_FALSE(DrawListsEqual(a, b)) << "view size";
    DrawSample(&b, 100, Color{1, 2, 3, 255}, clip);
    // From here b is extended rather than rebuilt, so the next check still compares against the
    // same sample plus one pixel.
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
    EXPECT_EQ(list.ops[1].kind, DRAW_OP_QUADS);
    EXPECT_TRUE(list.ops[1].clip.active);
    EXPECT_EQ(list.ops[1].quadCount, 1);
    EXPECT_EQ(list.ops[2].kind, DRAW_OP_QUADS);
    EXPECT_FALSE(list.ops[2].clip.active);
    // Four quads for the outline plus one for the rectangle added after DrawSample, both under the
    // same inactive clip.
    EXPECT_EQ(list.ops[2].quadCount, 5) << "the outline and the rectangle share one draw";

    // An active clip of zero size differs from no clip: the clear that follows must carry it, or
    // it would wipe the whole view.
    DrawListSetClip(&list, DrawClip{true, 0, 0, 0, 0});
    DrawListClear(&list, WHITE_OPAQUE);
    EXPECT_EQ(list.ops.back().kind, DRAW_OP_CLEAR);
    EXPECT_TRUE(list.ops.back().clip.active);
}

// A small screen whose parts the difference cases change one at a time.
struct Scene {
    int viewWidth = 100;
    Color clear = {0, 16, 90, 255};
    Color cell = {10, 20, 30, 255};
    DrawClip clip = {true, 50, 10, 20, 20};
    Color clipped = {40, 50, 60, 255};
    // The clipped fill later covers this same area, yet changing this colour is still expected to
    // report the clip. The comparison goes by draws, not by the final pixels.
    Color clippedClear = {70, 80, 90, 255};
    // Hiding the caret moves the later draws one place forward in the list. The expected region is
    // still the caret's box alone, so those draws must be matched despite the shift.
    bool caretShown = true;
    int caretX = 20;
    Color caret = WHITE_OPAQUE;
    const char *text = "0A";
    Color textColour = WHITE_OPAQUE;
    bool extraRectangle = false;
};

DrawList Render(const Scene &scene, const GlyphAtlas &atlas)
{
    DrawList list;
    DrawListReset(&list, scene.viewWidth, 80);
    DrawListClear(&list, scene.clear);
    DrawListAddRectangleLines(&list, SOLID, 10, 10, 30, 20, scene.cell);
    DrawListSetClip(&list, scene.clip);
    DrawListClear(&list, scene.clippedClear);
    // The fill spans 45 to 75 by 5 to 35 and overlaps the clip on all sides, so the visible part
    // is exactly the clip, even when a case widens it to 21.
    DrawListAddRectangle(&list, SOLID, 45, 5, 30, 30, scene.clipped);
    DrawListSetClip(&list, DrawClip{false, 0, 0, 0, 0});
    if (scene.caretShown) DrawListAddRectangle(&list, SOLID, scene.caretX, 40, 5, 20, scene.caret);
    // Shares the caret's colour, so recolouring changes two distant fills. Cut to the 100x80 view,
    // their joint box runs from 20,40 to 100,80, which is 80x40.
    DrawListAddRectangle(&list, SOLID, 95, 70, 20, 20, scene.caret);  // runs off the view
    DrawListAddText(&list, atlas, scene.text, 60, 50, 15, scene.textColour);
    if (scene.extraRectangle) DrawListAddRectangle(&list, SOLID, 0, 0, 1, 1, WHITE_OPAQUE);
    return list;
}

// The change functions capture nothing, which lets the lambdas in the table convert to plain
// function pointers.
struct DifferenceCase {
    const char *what;
    void (*change)(Scene *scene);
    DrawRegion want;
};

constexpr DrawRegion WHOLE = {0, 0, 100, 80};
constexpr DrawRegion NOTHING = {0, 0, 0, 0};
constexpr Color OTHER = {1, 2, 3, 255};

const DifferenceCase DIFFERENCE_CASES[] = {
    {"nothing changed", [](Scene *) {}, NOTHING},
    {"an outline's colour: its box", [](Scene *s) { s->cell = OTHER; }, {10, 10, 30, 20}},
    {"a clipped fill: cut to the clip", [](Scene *s) { s->clipped = OTHER; }, {50, 10, 20, 20}},
    {"a moved fill: both places", [](Scene *s) { s->caretX = 30; }, {20, 40, 15, 20}},
    {"two fills: their bounding box, cut to the view", [](Scene *s) { s->caret = OTHER; }, {20, 40, 80, 40}},
    // At size 15 '0' (5 wide) spans [60, 67.5), then 'A' (6 wide) [68.5, 77.5); both 15 high.
    {"glyphs at fractional places: whole pixels", [](Scene *s) { s->textColour = OTHER; }, {60, 50, 18, 15}},
    {"another glyph of the same width", [](Scene *s) { s->text = "2A"; }, {60, 50, 8, 15}},
    {"a hidden fill: its box", [](Scene *s) { s->caretShown = false; }, {20, 40, 5, 20}},
    {"one more draw at the end: its box", [](Scene *s) { s->extraRectangle = true; }, {0, 0, 1, 1}},
    {"one more glyph: its box", [](Scene *s) { s->text = "0AB"; }, {78, 50, 10, 15}},
    {"a wider clip: the old and the new clip", [](Scene *s) { s->clip.width = 21; }, {50, 10, 21, 20}},
    {"a clear under a clip: the clip", [](Scene *s) { s->clippedClear = OTHER; }, {50, 10, 20, 20}},
    {"the clear colour: everything", [](Scene *s) { s->clear = OTHER; }, WHOLE},
    {"a hidden fill and a new clear colour", [](Scene *s) {
         // Removing a draw and recolouring the clear together must still give the full view, not
         // just the caret's box.
         s->caretShown = false;
         s->clear = OTHER;
     }, WHOLE},
};

TEST(DrawList, DifferenceIsTheBoxAroundChangedDraws)
{
    static GlyphAtlas atlas;
    BuildGlyphAtlas(&atlas);
    const DrawList last = Render(Scene{}, atlas);
    for (const DifferenceCase &c : DIFFERENCE_CASES) {
        Scene scene;
        c.change(&scene);
        // The new frame goes first and the previous one second.
        const DrawRegion got = DrawListsDifference(Render(scene, atlas), last);
        // Testing the wanted width is enough, as the table's regions are either empty or positive
        // in both directions. An empty result may have any position, so its coordinates are not
        // compared.
        EXPECT_EQ(got.width > 0 && got.height > 0, c.want.width > 0) << c.what;
        if (c.want.width == 0) continue;
        EXPECT_EQ(got.x, c.want.x) << c.what;
        EXPECT_EQ(got.y, c.want.y) << c.what;
        EXPECT_EQ(got.width, c.want.width) << c.what;
        EXPECT_EQ(got.height, c.want.height) << c.what;
    }
}

TEST(DrawList, DifferenceUnderAnEmptyClipOrOtherViewSize)
{
    static GlyphAtlas atlas;
    BuildGlyphAtlas(&atlas);
    Scene hidden;
    hidden.clip = DrawClip{true, 50, 10, 0, 20};
    Scene changed = hidden;
    changed.clipped = OTHER;
    const DrawRegion none = DrawListsDifference(Render(changed, atlas), Render(hidden, atlas));
    // Either side at zero or below counts as empty; the test does not fix which form an empty
    // region takes.
    EXPECT_TRUE(none.width <= 0 || none.height <= 0) << "a fill no clip lets through changes no pixel";

    Scene wider;
    wider.viewWidth = 120;
    const DrawRegion all = DrawListsDifference(Render(wider, atlas), Render(Scene{}, atlas));
    EXPECT_EQ(all.x, 0);
    EXPECT_EQ(all.y, 0);
    // With unequal view sizes the whole new view is expected, 120 wide as in the first argument,
    // although the last frame was 100 wide.
    EXPECT_EQ(all.width, 120);
    EXPECT_EQ(all.height, 80);
}

}  // namespace
