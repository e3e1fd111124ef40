/*
 * The default font without a window: MeasureText's figures, the glyph
 * bitmaps against the advance widths (which are the glyphs' widths, checked
 * when the font is compiled), and the atlas the window draws from.
 */
#include "default_font.h"
#include "glyph_atlas.h"
#include "raylib.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct MeasureCase {
    const char *text;
    int size;
    int width;
};

// The figures fit the advances scaled by size / 10 plus a gap of size / 10, in whole pixels,
// between neighbours. The 37 characters of help have advances adding up to 162: at 25 that is 405
// + 36 * 2 = 477, and at 42 it is 680.4 + 36 * 4, reported as 824. Empty text counts minus one
// gap, hence -9 at 90.
TEST(MeasureText, ReproducesTheLayoutFigures)
{
    const char *help = "<-/Backspace key - Delete to the left";
    const MeasureCase cases[] = {
        {"A", 90, 54},
        {help, 10, 198},
        {help, 25, 477},
        {help, 42, 824},
        {help, 52, 1022},
        {"", 90, -9},
        {"", 10, -1},
        {"A", 10, 6},
        {"AB", 10, 13},
        {"2+3", 20, 34},
    };
    for (const MeasureCase &c : cases) {
        EXPECT_EQ(MeasureText(c.text, c.size), c.width) << '"' << c.text << "\" at " << c.size;
    }
}

TEST(MeasureText, SizesBelowTenMeasureAsTen)
{
    // Zero and negative sizes are held to the same floor, so empty text still gives the -1 of size
    // 10.
    for (int size : {9, 5, 1, 0, -4}) {
        EXPECT_EQ(MeasureText("sqr(2)", size), MeasureText("sqr(2)", 10)) << size;
        EXPECT_EQ(MeasureText("", size), -1) << size;
    }
}

TEST(MeasureText, CharactersOutsideAsciiMeasureAsQuestionMark)
{
    // A control character, DEL and a byte above 127 each count as one character.
    EXPECT_EQ(MeasureText("\x01\x7f\xe9", 20), MeasureText("???", 20));
}

TEST(Glyphs, EachBitmapIsTenRowsOfItsAdvanceWidth)
{
    for (int c = DEFAULT_FONT_FIRST_CHAR; c <= DEFAULT_FONT_LAST_CHAR; ++c) {
        const unsigned char ch = static_cast<unsigned char>(c);
        const int width = DefaultFontAdvance(ch);
        int ink = 0;
        for (int row = 0; row < DEFAULT_FONT_BASE_SIZE; ++row) {
            const unsigned bits = DefaultFontGlyphRow(ch, row);
            // The lowest bit is the rightmost column, so a glyph 6 wide must stay below 64; a
            // higher bit would be ink outside its advance.
            EXPECT_LT(bits, 1u << width) << "char " << c << " row " << row;
            ink += __builtin_popcount(bits);
        }
        if (c == ' ') {
            EXPECT_EQ(ink, 0);
        } else {
            EXPECT_GT(ink, 0) << "char " << c << " has no ink";
        }
    }
}

// Two characters drawn alike could not be told apart on the screen.
TEST(Glyphs, NoTwoCharactersLookTheSame)
{
    // The advance is part of the key because rows are right-aligned: equal bits in a wider glyph
    // stand further from its left edge.
    std::set<std::pair<int, std::vector<unsigned>>> seen;
    for (int c = DEFAULT_FONT_FIRST_CHAR; c <= DEFAULT_FONT_LAST_CHAR; ++c) {
        const unsigned char ch = static_cast<unsigned char>(c);
        std::vector<unsigned> rows;
        for (int row = 0; row < DEFAULT_FONT_BASE_SIZE; ++row) rows.push_back(DefaultFontGlyphRow(ch, row));
        EXPECT_TRUE(seen.insert({DefaultFontAdvance(ch), rows}).second) << "char " << c << " repeats another";
    }
}

TEST(Glyphs, CharactersOutsideAsciiShowAsQuestionMark)
{
    for (int c : {0, 10, 31, 127, 200, 255}) {
        for (int row = 0; row < DEFAULT_FONT_BASE_SIZE; ++row) {
            EXPECT_EQ(DefaultFontGlyphRow(static_cast<unsigned char>(c), row), DefaultFontGlyphRow('?', row))
                << c;
        }
    }
}

TEST(GlyphAtlas, HoldsEveryGlyphApartAndOneSolidTexel)
{
    static GlyphAtlas atlas;
    BuildGlyphAtlas(&atlas);
    // One flag a column is enough, since every glyph is checked in the same rows, from 0 down.
    std::vector<bool> used(GLYPH_ATLAS_WIDTH, false);
    for (int c = DEFAULT_FONT_FIRST_CHAR; c <= DEFAULT_FONT_LAST_CHAR; ++c) {
        const unsigned char ch = static_cast<unsigned char>(c);
        const int left = atlas.glyphLeft[c - DEFAULT_FONT_FIRST_CHAR];
        const int width = DefaultFontAdvance(ch);
        // This has to stop the test, as a glyph past the edge would index beyond the end of used.
        ASSERT_LE(left + width, GLYPH_ATLAS_WIDTH);
        for (int col = 0; col < width; ++col) {
            EXPECT_FALSE(used[left + col]) << "char " << c << " overlaps another";
            used[left + col] = true;
            for (int row = 0; row < DEFAULT_FONT_BASE_SIZE; ++row) {
                // Column 0 is the highest bit: at width 6 it is shifted down by 5, and column 5 by
                // 0.
                const bool ink = (DefaultFontGlyphRow(ch, row) >> (width - 1 - col)) & 1u;
                EXPECT_EQ(atlas.texels[row][left + col], ink ? 255 : 0) << "char " << c;
            }
        }
    }
    EXPECT_EQ(atlas.texels[atlas.solid.v][atlas.solid.u], 255);
    // Needs used as the loop above filled it: the solid texel may share a glyph's column only
    // below the glyph rows.
    EXPECT_FALSE(atlas.solid.v < DEFAULT_FONT_BASE_SIZE && used[atlas.solid.u]);
}

}  // namespace
