/*
 * Default font metrics: advance widths (the glyphs' widths) and MeasureText.
 *
 * Measuring needs no window, so the recording layer and the unit tests use the
 * same measure as the real window.
 */
#include "default_font.h"
#include "default_font_glyphs.h"

#include "raylib.h"

namespace {

struct AdvanceWidths {
    unsigned char width[DEFAULT_FONT_GLYPH_COUNT];
};

// The widths of the glyphs, taken from their designs when the program is compiled.
constexpr AdvanceWidths MeasureGlyphs()
{
    AdvanceWidths widths{};
    for (int i = 0; i < DEFAULT_FONT_GLYPH_COUNT; ++i) {
        widths.width[i] = static_cast<unsigned char>(GlyphRowWidth(DEFAULT_FONT_GLYPHS[i].rows[0]));
    }
    return widths;
}

// Advance widths at the base size for the characters 32 (space) to 126 ('~').
constexpr AdvanceWidths ADVANCE_WIDTHS = MeasureGlyphs();

}  // namespace

int DefaultFontShownChar(unsigned char c)
{
    if (c < DEFAULT_FONT_FIRST_CHAR || c > DEFAULT_FONT_LAST_CHAR) return '?';
    return c;
}

int DefaultFontAdvance(unsigned char c)
{
    return ADVANCE_WIDTHS.width[DefaultFontShownChar(c) - DEFAULT_FONT_FIRST_CHAR];
}

int DefaultFontEffectiveSize(int fontSize)
{
    return fontSize < DEFAULT_FONT_BASE_SIZE ? DEFAULT_FONT_BASE_SIZE : fontSize;
}

int DefaultFontSpacing(int fontSize)
{
    return DefaultFontEffectiveSize(fontSize) / DEFAULT_FONT_BASE_SIZE;
}

// Width = trunc(sum of advances x scale + (length - 1) x spacing), in float;
// the empty text measures minus the spacing.
int MeasureText(const char *text, int fontSize)
{
    const int size = DefaultFontEffectiveSize(fontSize);
    const int spacing = DefaultFontSpacing(fontSize);
    const float scale = static_cast<float>(size) / static_cast<float>(DEFAULT_FONT_BASE_SIZE);
    float advances = 0.0f;
    int length = 0;
    if (text != nullptr) {
        for (const char *p = text; *p != '\0'; ++p) {
            advances += static_cast<float>(DefaultFontAdvance(static_cast<unsigned char>(*p)));
            ++length;
        }
    }
    const float width = advances * scale + static_cast<float>((length - 1) * spacing);
    return static_cast<int>(width);
}
