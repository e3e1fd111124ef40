/*
 * The default font's glyph bitmaps, read from their designs.
 */
#include "default_font.h"
#include "default_font_glyphs.h"

// Packs one row of a glyph's text pattern into bits, 0 for a row out of range.
uint16_t DefaultFontGlyphRow(unsigned char c, int row)
{
    if (row < 0 || row >= DEFAULT_FONT_BASE_SIZE) return 0;
    // Substituting '?' first keeps the index within 0..94.
    const char *pattern = DEFAULT_FONT_GLYPHS[DefaultFontShownChar(c) - DEFAULT_FONT_FIRST_CHAR].rows[row];
    const int width = GlyphRowWidth(pattern);
    uint16_t bits = 0;
    for (int col = 0; col < width; ++col) {
        // At width 5, '#' in columns 0 and 4 gives 16 + 1 = 17.
        if (pattern[col] == '#') bits = static_cast<uint16_t>(bits | (1u << (width - 1 - col)));
    }
    return bits;
}
