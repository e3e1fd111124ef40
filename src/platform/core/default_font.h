/*
 * The default font: a 10-pixel-high bitmap font for ASCII 32 to 126.
 *
 * Text at size s is drawn with every glyph scaled by s / 10, and a letter
 * spacing of s / 10 (in integers) between glyphs; a size below 10 counts as 10.
 * A character outside 32..126 is drawn and measured as '?'.
 */
#ifndef CALC_DEFAULT_FONT_H
#define CALC_DEFAULT_FONT_H

#include <cstdint>

constexpr int DEFAULT_FONT_BASE_SIZE = 10;
constexpr int DEFAULT_FONT_FIRST_CHAR = 32;
constexpr int DEFAULT_FONT_LAST_CHAR = 126;
constexpr int DEFAULT_FONT_GLYPH_COUNT = DEFAULT_FONT_LAST_CHAR - DEFAULT_FONT_FIRST_CHAR + 1;

// The character that is drawn for a byte of text: itself, or '?' outside 32..126.
int DefaultFontShownChar(unsigned char c);

// Advance width of a character at the base size, in pixels: the width of its glyph.
int DefaultFontAdvance(unsigned char c);

// The size text is drawn at: sizes below the base size count as the base size.
int DefaultFontEffectiveSize(int fontSize);

// Letter spacing between glyphs at a size, in pixels.
int DefaultFontSpacing(int fontSize);

// Row `row` (0 at the top, 0..9) of a glyph's bitmap: bit (width - 1 - col) is
// column col, so the leftmost column is the highest bit of the glyph's width.
uint16_t DefaultFontGlyphRow(unsigned char c, int row);

#endif
