/*
 * The software renderer's rules on small draw lists: which pixels a quad at
 * fractional edges covers, which texel a glyph pixel takes at fractional
 * scales, clips (empty ones too), rendering a region only, and the 8-bit
 * blend that rounds each product on its own.
 */
#include "soft_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t SENTINEL = 0x12345678u;  // no pixel the renderer writes has this alpha
constexpr Color WHITE = {255, 255, 255, 255};

uint32_t Pixel(int r, int g, int b)
{
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// A canvas whose rows are padded past its width, filled with the sentinel.
struct TestCanvas {
    int width, height, stride;
    std::vector<uint32_t> pixels;

    TestCanvas(int w, int h, int padding = 3)
        : width(w), height(h), stride(w + padding), pixels(static_cast<size_t>((w + padding) * h), SENTINEL)
    {
    }
    PixelCanvas View()
    {
        return PixelCanvas{pixels.data(), width, height, stride};
    }
    uint32_t At(int x, int y) const
    {
        return pixels[static_cast<size_t>(y * stride + x)];
    }
    void Render(const DrawList &list, const GlyphAtlas &atlas, DrawRegion region)
    {
        RasterizeDrawList(list, atlas, View(), region);
    }
    void Render(const DrawList &list, const GlyphAtlas &atlas)
    {
        Render(list, atlas, DrawRegion{0, 0, width, height});
    }
};

class SoftRenderer : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        BuildGlyphAtlas(&atlas);
    }

    // A quad of the atlas's solid texel.
    static void AddSolidQuad(DrawList *list, float x0, float y0, float x1, float y1, Color color)
    {
        const int16_t box[4] = {atlas.solid.u, atlas.solid.v, atlas.solid.u, atlas.solid.v};
        const float u = atlas.solid.u + 0.5f, v = atlas.solid.v + 0.5f;
        DrawListAddQuad(list, x0, y0, x1, y1, u, v, u, v, box, color);
    }

    static inline GlyphAtlas atlas;
};

struct EdgeCase {
    float from, to;
    int first, last;  // covered pixels, inclusive; last < first: none
};

// A centre on the left or top edge is inside, on the right or bottom edge outside.
TEST_F(SoftRenderer, QuadCoversThePixelsWhoseCentresItHolds)
{
    const EdgeCase cases[] = {
        {1.0f, 3.0f, 1, 2},  {1.5f, 3.5f, 1, 2},  {1.4f, 3.6f, 1, 3}, {1.6f, 3.4f, 2, 2},
        {2.5f, 2.5f, 0, -1}, {2.4f, 2.6f, 2, 2},  {2.6f, 3.4f, 0, -1}, {-4.0f, 0.5f, 0, -1},
        {-4.0f, 0.51f, 0, 0}, {6.5f, 20.0f, 6, 7}, {0.0f, 8.0f, 0, 7}, {7.5f, 8.0f, 7, 7},
    };
    for (const EdgeCase &c : cases) {
        for (bool vertical : {false, true}) {
            SCOPED_TRACE(testing::Message() << (vertical ? "rows " : "columns ") << c.from << " to " << c.to);
            TestCanvas canvas(8, 8);
            DrawList list;
            DrawListReset(&list, 8, 8);
            if (vertical) {
                AddSolidQuad(&list, 0.0f, c.from, 1.0f, c.to, WHITE);
            } else {
                AddSolidQuad(&list, c.from, 0.0f, c.to, 1.0f, WHITE);
            }
            canvas.Render(list, atlas);
            for (int i = 0; i < 8; ++i) {
                const uint32_t got = vertical ? canvas.At(0, i) : canvas.At(i, 0);
                EXPECT_EQ(got, i >= c.first && i <= c.last ? Pixel(255, 255, 255) : SENTINEL) << "pixel " << i;
            }
        }
    }
}

// Bit `col` of a glyph's row, the leftmost column in the highest bit.
bool GlyphInk(char c, int col, int row)
{
    const int width = DefaultFontAdvance(static_cast<unsigned char>(c));
    return ((DefaultFontGlyphRow(static_cast<unsigned char>(c), row) >> (width - 1 - col)) & 1u) != 0;
}

struct GlyphCase {
    char glyph;
    float x, y, scale;
    int overhang;  // texels the quad samples past each side of its box
};

// Each pixel shows the bitmap bit under its centre; texels past the glyph's
// box repeat its edge, never its neighbour's.
TEST_F(SoftRenderer, GlyphPixelTakesTheTexelNearestItsCentre)
{
    const GlyphCase cases[] = {
        {'W', 3.4f, 2.0f, 1.4f, 0}, {'@', 1.8f, 0.6f, 2.4f, 0}, {'g', 0.2f, 3.0f, 4.6f, 0},
        {'M', 2.6f, 1.0f, 1.4f, 1}, {'%', 0.4f, 0.2f, 2.4f, 2},
    };
    for (const GlyphCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.glyph << "' at scale " << c.scale);
        const int width = DefaultFontAdvance(static_cast<unsigned char>(c.glyph));
        const int left = atlas.glyphLeft[c.glyph - DEFAULT_FONT_FIRST_CHAR];
        const int16_t box[4] = {static_cast<int16_t>(left), 0, static_cast<int16_t>(left + width - 1), 9};
        const int texels = width + 2 * c.overhang;
        const float x1 = c.x + static_cast<float>(texels) * c.scale;
        const float y1 = c.y + 10.0f * c.scale;
        DrawList list;
        DrawListReset(&list, 64, 64);
        DrawListAddQuad(&list, c.x, c.y, x1, y1, static_cast<float>(left - c.overhang), 0.0f,
                        static_cast<float>(left + width + c.overhang), 10.0f, box, WHITE);
        TestCanvas canvas(64, 64);
        canvas.Render(list, atlas);
        int inked = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                bool ink = false;
                if (cx >= c.x && cx < x1 && cy >= c.y && cy < y1) {
                    const int col = static_cast<int>(std::floor((cx - c.x) / c.scale)) - c.overhang;
                    const int row = static_cast<int>(std::floor((cy - c.y) / c.scale));
                    ink = GlyphInk(c.glyph, std::clamp(col, 0, width - 1), row);
                }
                inked += ink;
                ASSERT_EQ(canvas.At(x, y), ink ? Pixel(255, 255, 255) : SENTINEL) << "pixel " << x << ", " << y;
            }
        }
        EXPECT_GT(inked, 0);
    }
}

TEST_F(SoftRenderer, RectangleOnATexelWithoutInkDrawsNothing)
{
    DrawList list;
    DrawListReset(&list, 4, 4);
    DrawListAddRectangle(&list, AtlasTexel{0, 0}, 0, 0, 4, 4, WHITE);  // the space glyph's corner
    TestCanvas canvas(4, 4);
    canvas.Render(list, atlas);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.At(x, y), SENTINEL);
    }
}

struct ClipCase {
    DrawClip clip;
    int left, top, right, bottom;  // what it lets through, exclusive right and bottom
};

// A clear and a rectangle over the whole canvas, each under the clip.
TEST_F(SoftRenderer, ClipLetsThroughOnlyItsBoxAndAnEmptyClipNothing)
{
    const ClipCase cases[] = {
        {{false, 0, 0, 0, 0}, 0, 0, 10, 8},   {{true, 2, 1, 3, 4}, 2, 1, 5, 5},
        {{true, -3, -2, 6, 5}, 0, 0, 3, 3},  {{true, 7, 6, 20, 20}, 7, 6, 10, 8},
        {{true, 2, 1, 0, 4}, 0, 0, 0, 0},    {{true, 2, 1, 3, 0}, 0, 0, 0, 0},
        {{true, 2, 1, -3, 4}, 0, 0, 0, 0},   {{true, 12, 1, 3, 4}, 0, 0, 0, 0},
    };
    for (const ClipCase &c : cases) {
        for (bool clear : {true, false}) {
            SCOPED_TRACE(testing::Message() << (clear ? "clear" : "rectangle") << " clip " << c.clip.x << ", "
                                            << c.clip.y << ", " << c.clip.width << " x " << c.clip.height);
            DrawList list;
            DrawListReset(&list, 10, 8);
            DrawListSetClip(&list, c.clip);
            if (clear) {
                DrawListClear(&list, Color{10, 20, 30, 40});  // a clear ignores alpha
            } else {
                DrawListAddRectangle(&list, atlas.solid, -5, -5, 30, 30, Color{10, 20, 30, 255});
            }
            TestCanvas canvas(10, 8);
            canvas.Render(list, atlas);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 10; ++x) {
                    const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                    EXPECT_EQ(canvas.At(x, y), inside ? Pixel(10, 20, 30) : SENTINEL) << "pixel " << x << ", " << y;
                }
            }
        }
    }
}

// A frame with a clear, rectangles, outlines, text and a translucent line.
DrawList SampleFrame(const GlyphAtlas &atlas)
{
    DrawList list;
    DrawListReset(&list, 40, 30);
    DrawListClear(&list, Color{0, 16, 90, 255});
    DrawListAddRectangle(&list, atlas.solid, 3, 12, 30, 15, Color{20, 36, 110, 255});
    DrawListAddRectangleLines(&list, atlas.solid, 3, 12, 30, 15, Color{0, 0, 50, 255});
    DrawListSetClip(&list, DrawClip{true, 2, 1, 34, 10});
    DrawListAddText(&list, atlas, "7+8", 1, 2, 14, Color{240, 240, 240, 255});
    DrawListAddText(&list, atlas, "15", 20, 2, 14, Color{240, 240, 240, 180});
    DrawListSetClip(&list, DrawClip{false, 0, 0, 0, 0});
    DrawListAddText(&list, atlas, "=", 12, 14, 24, Color{240, 240, 240, 255});
    return list;
}

TEST_F(SoftRenderer, RegionIsRenderedAsInTheWholeFrameAndNothingElseIsTouched)
{
    const DrawList list = SampleFrame(atlas);
    TestCanvas whole(40, 30);
    whole.Render(list, atlas);
    const DrawRegion regions[] = {
        {0, 0, 40, 30}, {5, 3, 7, 9}, {21, 0, 1, 30}, {-10, -10, 15, 20}, {35, 25, 100, 100},
        {10, 10, 0, 5}, {10, 10, 5, -1}, {50, 0, 5, 5},
    };
    for (const DrawRegion &r : regions) {
        SCOPED_TRACE(testing::Message() << "region " << r.x << ", " << r.y << ", " << r.width << " x " << r.height);
        TestCanvas part(40, 30);
        part.Render(list, atlas, r);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                ASSERT_EQ(part.At(x, y), inside ? whole.At(x, y) : SENTINEL) << "pixel " << x << ", " << y;
            }
        }
        for (int y = 0; y < 30; ++y) {
            for (int x = 40; x < part.stride; ++x) ASSERT_EQ(part.At(x, y), SENTINEL) << "row padding touched";
        }
    }
}

// A wide frame, drawn in bands of rows: quads and glyphs whose top and
// bottom edges fall on every quarter pixel down the frame, translucent
// layers over them and a clip, all cut wherever a band ends.
DrawList TallFrame(const GlyphAtlas &atlas, int width, int height)
{
    DrawList list;
    DrawListReset(&list, width, height);
    DrawListClear(&list, Color{30, 30, 40, 255});
    const int16_t box[4] = {atlas.solid.u, atlas.solid.v, atlas.solid.u, atlas.solid.v};
    const float u = atlas.solid.u + 0.5f, v = atlas.solid.v + 0.5f;
    for (int i = 0; i < 4 * height; ++i) {
        const float top = 0.25f * static_cast<float>(i) - 0.5f;
        const float x = static_cast<float>((i * 37) % (width - 8));
        const Color color{static_cast<unsigned char>(i), 200, static_cast<unsigned char>(255 - i % 256),
                          static_cast<unsigned char>(i % 3 == 0 ? 140 : 255)};
        DrawListAddQuad(&list, x, top, x + 7.5f, top + 1.25f + static_cast<float>(i % 5), u, v, u, v, box, color);
    }
    DrawListAddRectangle(&list, atlas.solid, 100, 0, 900, height, Color{250, 120, 0, 90});
    DrawListSetClip(&list, DrawClip{true, 50, 7, width - 100, height - 30});
    for (int y = -10; y < height; y += 23) {
        DrawListAddText(&list, atlas, "0123456789+-*/", static_cast<int>(y * 3.3f) % 600, y, 10 + (y + 10) % 40,
                        Color{240, 240, 240, static_cast<unsigned char>(y % 2 == 0 ? 255 : 170)});
    }
    DrawListSetClip(&list, DrawClip{false, 0, 0, 0, 0});
    DrawListAddRectangleLines(&list, atlas.solid, 3, 3, width - 6, height - 6, Color{0, 0, 0, 255});
    return list;
}

TEST_F(SoftRenderer, AWideFrameIsRenderedAsRowByRowAndColumnByColumn)
{
    constexpr int WIDTH = 4096, HEIGHT = 300;
    const DrawList list = TallFrame(atlas, WIDTH, HEIGHT);
    TestCanvas whole(WIDTH, HEIGHT);
    whole.Render(list, atlas);
    TestCanvas rows(WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) rows.Render(list, atlas, DrawRegion{0, y, WIDTH, 1});
    TestCanvas columns(WIDTH, HEIGHT);
    for (int x = 0; x < WIDTH; ++x) columns.Render(list, atlas, DrawRegion{x, 0, 1, HEIGHT});
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            ASSERT_EQ(whole.At(x, y), rows.At(x, y)) << "row by row, pixel " << x << ", " << y;
            ASSERT_EQ(whole.At(x, y), columns.At(x, y)) << "column by column, pixel " << x << ", " << y;
        }
    }
}

struct BlendCase {
    uint8_t source, alpha, under, expected;
};

// A texel of some glyph that has ink, and the glyph's box around it.
void InkedTexel(const GlyphAtlas &atlas, int *u, int *v)
{
    for (*v = 0; *v < GLYPH_ATLAS_HEIGHT; ++*v) {
        for (*u = 0; *u < GLYPH_ATLAS_WIDTH - 2; ++*u) {
            if (atlas.texels[*v][*u] >= 128) return;
        }
    }
}

TEST_F(SoftRenderer, TranslucentColourBlendsRoundingEachProductOnItsOwn)
{
    // Each product x * y / 255 is rounded on its own, then the two are summed.
    const BlendCase cases[] = {
        {240, 180, 90, 195},  // the result text over the start theme; exact rounding would give 196
        {20, 180, 90, 40},    {240, 180, 16, 174}, {0, 2, 191, 189}, {1, 1, 128, 127},
        {255, 254, 0, 254},   {200, 0, 77, 77},    {200, 255, 77, 200}, {255, 128, 255, 255},
    };
    int u, v;
    InkedTexel(atlas, &u, &v);
    const int16_t box[4] = {static_cast<int16_t>(u), static_cast<int16_t>(v), static_cast<int16_t>(u + 1),
                            static_cast<int16_t>(v)};
    for (const BlendCase &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.source) << " at alpha " << int(c.alpha) << " over " << int(c.under));
        const Color color{c.source, c.source, c.source, c.alpha};
        DrawList list;
        DrawListReset(&list, 2, 1);
        DrawListClear(&list, Color{c.under, c.under, c.under, 255});
        AddSolidQuad(&list, 0.0f, 0.0f, 1.0f, 1.0f, color);
        // The same colour on a glyph's inked texel.
        DrawListAddQuad(&list, 1.0f, 0.0f, 2.0f, 1.0f, static_cast<float>(u), static_cast<float>(v),
                        static_cast<float>(u + 1), static_cast<float>(v + 1), box, color);
        TestCanvas canvas(2, 1);
        canvas.Render(list, atlas);
        EXPECT_EQ(canvas.At(0, 0), Pixel(c.expected, c.expected, c.expected)) << "rectangle";
        EXPECT_EQ(canvas.At(1, 0), Pixel(c.expected, c.expected, c.expected)) << "glyph";
    }
}

}  // namespace
