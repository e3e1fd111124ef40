/*
 * Default font metrics: advance widths and MeasureText.
 *
 * Measuring needs no window, so the recording layer and the unit tests use the
 * same measure as the real window.
 */
#include "default_font.h"

#include "raylib.h"

namespace {

// Advance widths at the base size for the characters 32 (space) to 126 ('~').
constexpr unsigned char ADVANCE_WIDTHS[DEFAULT_FONT_GLYPH_COUNT] = {
    3, 1, 4, 6, 5, 7, 6, 2, 3, 3, 5, 5, 2, 4, 1, 7,  //  !"#$%&'()*+,-./
    5, 2, 5, 5, 5, 5, 5, 5, 5, 5, 1, 1, 3, 4, 3, 6,  // 0123456789:;<=>?
    7, 6, 6, 6, 6, 6, 6, 6, 6, 3, 5, 6, 5, 7, 6, 6,  // @ABCDEFGHIJKLMNO
    6, 6, 6, 6, 7, 6, 7, 7, 6, 6, 6, 2, 7, 2, 3, 5,  // PQRSTUVWXYZ[\]^_
    2, 5, 5, 5, 5, 5, 4, 5, 5, 1, 2, 5, 2, 5, 5, 5,  // `abcdefghijklmno
    5, 5, 5, 5, 4, 5, 5, 5, 5, 5, 5, 3, 1, 3, 4,     // pqrstuvwxyz{|}~
};

}  // namespace

int DefaultFontShownChar(unsigned char c)
{
    if (c < DEFAULT_FONT_FIRST_CHAR || c > DEFAULT_FONT_LAST_CHAR) return '?';
    return c;
}

int DefaultFontAdvance(unsigned char c)
{
    return ADVANCE_WIDTHS[DefaultFontShownChar(c) - DEFAULT_FONT_FIRST_CHAR];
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
