/*
 * Building the glyph atlas from the font's bitmaps, and laying out text on it.
 */
#include "glyph_atlas.h"

#include <cstring>

// Packs the font's glyph bitmaps left to right into one texture and turns strings into textured
// quads that sample it. BuildGlyphAtlas has to fill the atlas first, since DrawListAddText looks
// up each character's first column in glyphLeft. Both take widths from DefaultFontAdvance, so a
// quad spans the columns written for its glyph.
void BuildGlyphAtlas(GlyphAtlas *atlas)
{
    std::memset(atlas->texels, 0, sizeof atlas->texels);
    int left = 0;
    for (int i = 0; i < DEFAULT_FONT_GLYPH_COUNT; ++i) {
        const unsigned char c = static_cast<unsigned char>(DEFAULT_FONT_FIRST_CHAR + i);
        const int width = DefaultFontAdvance(c);
        atlas->glyphLeft[i] = static_cast<int16_t>(left);
        for (int row = 0; row < DEFAULT_FONT_BASE_SIZE; ++row) {
            const uint16_t bits = DefaultFontGlyphRow(c, row);
            for (int col = 0; col < width; ++col) {
                // The low width bits of a row hold the glyph, leftmost column highest: at width 5,
                // column 0 tests bit 4 and column 4 tests bit 0.
                if ((bits >> (width - 1 - col)) & 1u) atlas->texels[row][left + col] = 255;
            }
        }
        left += width + 1;  // an empty column between glyphs
    }
    atlas->solid = AtlasTexel{GLYPH_ATLAS_WIDTH - 1, GLYPH_ATLAS_HEIGHT - 1};
    atlas->texels[GLYPH_ATLAS_HEIGHT - 1][GLYPH_ATLAS_WIDTH - 1] = 255;
}

void DrawListAddText(DrawList *list, const GlyphAtlas &atlas, const char *text, int x, int y,
                     int fontSize, Color color)
{
    if (text == nullptr) return;
    const int size = DefaultFontEffectiveSize(fontSize);
    const float spacing = static_cast<float>(DefaultFontSpacing(fontSize));
    const float scale = static_cast<float>(size) / static_cast<float>(DEFAULT_FONT_BASE_SIZE);
    const float top = static_cast<float>(y);
    const float bottom = top + static_cast<float>(DEFAULT_FONT_BASE_SIZE) * scale;
    float penX = static_cast<float>(x);
    for (const char *p = text; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Characters outside the font's range become '?' here and inside DefaultFontAdvance alike,
        // so the index stays within glyphLeft and the width matches the glyph.
        const int shown = DefaultFontShownChar(c);
        const int width = DefaultFontAdvance(c);
        const float glyphWidth = static_cast<float>(width) * scale;
        if (shown != ' ') {
            const int16_t left = atlas.glyphLeft[shown - DEFAULT_FONT_FIRST_CHAR];
            // Texel bounds with both ends included: left 10 and width 5 give 10 to 14, while the
            // quad's u runs from 10 to 15.
            const int16_t box[4] = {left, 0, static_cast<int16_t>(left + width - 1),
                                    DEFAULT_FONT_BASE_SIZE - 1};
            DrawListAddQuad(list, penX, top, penX + glyphWidth, bottom, static_cast<float>(left), 0.0f,
                            static_cast<float>(left + width),
                            static_cast<float>(DEFAULT_FONT_BASE_SIZE), box, color);
        }
        penX += glyphWidth + spacing;
    }
}
