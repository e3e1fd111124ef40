/*
 * The default font as one texture: every glyph's bitmap side by side, and one
 * solid texel that rectangles sample, so text and shapes share a single draw.
 */
#ifndef CALC_GLYPH_ATLAS_H
#define CALC_GLYPH_ATLAS_H

#include "default_font.h"
#include "draw_list.h"

#include <cstdint>

constexpr int GLYPH_ATLAS_WIDTH = 1024;
constexpr int GLYPH_ATLAS_HEIGHT = 16;

struct GlyphAtlas {
    uint8_t texels[GLYPH_ATLAS_HEIGHT][GLYPH_ATLAS_WIDTH];  // 255 where a glyph has ink
    int16_t glyphLeft[DEFAULT_FONT_GLYPH_COUNT];             // first column of each glyph
    AtlasTexel solid;
};

void BuildGlyphAtlas(GlyphAtlas *atlas);

// Text at (x, y): each glyph scaled by size / 10 at a float position,
// advancing by width x scale + spacing; spaces only advance.
void DrawListAddText(DrawList *list, const GlyphAtlas &atlas, const char *text, int x, int y,
                     int fontSize, Color color);

#endif
