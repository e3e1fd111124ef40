/*
 * The designed glyph widths, for checking them against the advance widths.
 */
#ifndef CALC_DEFAULT_FONT_GLYPHS_H
#define CALC_DEFAULT_FONT_GLYPHS_H

// Width of a glyph's bitmap as designed, in pixels at the base size.
int DefaultFontGlyphWidth(unsigned char c);

#endif
