/*
 * The title bar's layout, hit test, look and configure sizes.
 */
#include "wayland_title_bar_layout.h"

namespace {

constexpr int ICON_SIZE = 10;  // each button's glyph, centred in its box
constexpr int ICON_INSET = (TITLE_BAR_BUTTON_WIDTH - ICON_SIZE) / 2;

// The looks, fixed: a dark bar whose title dims when the window is not active.
constexpr Color FILL_ACTIVE = {36, 36, 40, 255};
constexpr Color FILL_INACTIVE = {60, 60, 64, 255};
constexpr Color INK_ACTIVE = {235, 235, 235, 255};
constexpr Color INK_INACTIVE = {150, 150, 150, 255};
constexpr Color BUTTON_HOVERED = {72, 72, 78, 255};
constexpr Color BUTTON_PRESSED = {96, 96, 102, 255};
constexpr Color CLOSE_HOVERED = {196, 43, 28, 255};
constexpr Color CLOSE_PRESSED = {150, 30, 20, 255};

bool Inside(const TitleBox &box, double x, double y)
{
    return box.width > 0 && x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
}

// The edges of the margin a point outside the window lies on, corners
// reaching TITLE_BAR_CORNER pixels along each edge.
unsigned MarginEdges(int width, int height, double x, double y)
{
    unsigned edges = 0;
    if (x < 0) edges |= TITLE_EDGE_LEFT;
    if (x >= width) edges |= TITLE_EDGE_RIGHT;
    if (y < 0) edges |= TITLE_EDGE_TOP;
    if (y >= height) edges |= TITLE_EDGE_BOTTOM;
    if ((edges & (TITLE_EDGE_LEFT | TITLE_EDGE_RIGHT)) != 0) {
        if (y < TITLE_BAR_CORNER) edges |= TITLE_EDGE_TOP;
        if (y >= height - TITLE_BAR_CORNER) edges |= TITLE_EDGE_BOTTOM;
    }
    if ((edges & (TITLE_EDGE_TOP | TITLE_EDGE_BOTTOM)) != 0) {
        if (x < TITLE_BAR_CORNER) edges |= TITLE_EDGE_LEFT;
        if (x >= width - TITLE_BAR_CORNER) edges |= TITLE_EDGE_RIGHT;
    }
    return edges;
}

// A box in logical pixels of the bar as buffer pixels of the frame surface.
void AddBox(DrawList *list, AtlasTexel solid, int scale, int x, int y, int width, int height, Color color)
{
    DrawListAddRectangle(list, solid, (TITLE_BAR_MARGIN + x) * scale, (TITLE_BAR_MARGIN + y) * scale, width * scale,
                         height * scale, color);
}

void AddOutline(DrawList *list, AtlasTexel solid, int scale, int x, int y, int size, Color color)
{
    AddBox(list, solid, scale, x, y, size, 2, color);
    AddBox(list, solid, scale, x, y + size - 1, size, 1, color);
    AddBox(list, solid, scale, x, y, 1, size, color);
    AddBox(list, solid, scale, x + size - 1, y, 1, size, color);
}

Color ButtonFill(TitleBarPart part, TitleBarLook look, Color fill)
{
    const bool close = part == TITLE_PART_CLOSE;
    if (look.pressed == part) return close ? CLOSE_PRESSED : BUTTON_PRESSED;
    if (look.hovered == part) return close ? CLOSE_HOVERED : BUTTON_HOVERED;
    return fill;
}

void DrawButton(DrawList *list, AtlasTexel solid, int scale, const TitleBox &box, TitleBarPart part,
                TitleBarLook look, Color fill, Color ink)
{
    if (box.width <= 0) return;
    const Color background = ButtonFill(part, look, fill);
    AddBox(list, solid, scale, box.x, box.y, box.width, box.height, background);
    const int left = box.x + ICON_INSET;
    const int top = box.y + ICON_INSET;
    switch (part) {
    case TITLE_PART_CLOSE:
        for (int i = 0; i < ICON_SIZE; ++i) {
            AddBox(list, solid, scale, left + i, top + i, i + 1 < ICON_SIZE ? 2 : 1, 1, ink);
            AddBox(list, solid, scale, left + ICON_SIZE - 1 - i - (i + 1 < ICON_SIZE ? 1 : 0), top + i,
                   i + 1 < ICON_SIZE ? 2 : 1, 1, ink);
        }
        break;
    case TITLE_PART_MAXIMIZE:
        if (look.maximized) {
            AddOutline(list, solid, scale, left + 2, top, ICON_SIZE - 2, ink);
            AddBox(list, solid, scale, left, top + 2, ICON_SIZE - 2, ICON_SIZE - 2, background);
            AddOutline(list, solid, scale, left, top + 2, ICON_SIZE - 2, ink);
        } else {
            AddOutline(list, solid, scale, left, top, ICON_SIZE, ink);
        }
        break;
    case TITLE_PART_MINIMIZE: AddBox(list, solid, scale, left, top + ICON_SIZE - 2, ICON_SIZE, 2, ink); break;
    default: break;
    }
}

}  // namespace

TitleBarLayout LayOutTitleBar(int width, TitleBarAllows allows)
{
    TitleBarLayout layout{};
    layout.width = width;
    int right = width;
    // Close always, while the bar is wide enough for it; the others only
    // where a strip of title is left beside them.
    auto place = [&](TitleBox *box, bool wanted, int keep) {
        if (!wanted || right - TITLE_BAR_BUTTON_WIDTH < keep) return;
        right -= TITLE_BAR_BUTTON_WIDTH;
        *box = TitleBox{right, 0, TITLE_BAR_BUTTON_WIDTH, TITLE_BAR_HEIGHT};
    };
    place(&layout.close, true, 0);
    place(&layout.maximize, allows.maximize && allows.resize, TITLE_BAR_BUTTON_WIDTH);
    place(&layout.minimize, allows.minimize, TITLE_BAR_BUTTON_WIDTH);
    layout.title = TitleBox{0, 0, right, TITLE_BAR_HEIGHT};
    return layout;
}

TitleBarHit HitTitleBar(const TitleBarLayout &layout, int contentHeight, double x, double y, TitleBarAllows allows,
                        unsigned fixedEdges)
{
    const int height = TITLE_BAR_HEIGHT + contentHeight;
    const bool inWindow = x >= 0 && x < layout.width && y >= 0 && y < height;
    if (inWindow) {
        if (y >= TITLE_BAR_HEIGHT) return TitleBarHit{TITLE_PART_NONE, 0};
        if (Inside(layout.close, x, y)) return TitleBarHit{TITLE_PART_CLOSE, 0};
        if (Inside(layout.maximize, x, y)) return TitleBarHit{TITLE_PART_MAXIMIZE, 0};
        if (Inside(layout.minimize, x, y)) return TitleBarHit{TITLE_PART_MINIMIZE, 0};
        return TitleBarHit{TITLE_PART_MOVE, 0};
    }
    const bool inMargin = x >= -TITLE_BAR_MARGIN && x < layout.width + TITLE_BAR_MARGIN && y >= -TITLE_BAR_MARGIN &&
                          y < height + TITLE_BAR_MARGIN;
    if (!inMargin || !allows.resize) return TitleBarHit{TITLE_PART_NONE, 0};
    const unsigned edges = MarginEdges(layout.width, height, x, y) & ~fixedEdges;
    if (edges == 0) return TitleBarHit{TITLE_PART_NONE, 0};
    return TitleBarHit{TITLE_PART_RESIZE, edges};
}

const char *TitleBarCursorName(TitleBarHit hit)
{
    if (hit.part != TITLE_PART_RESIZE) return "left_ptr";
    switch (hit.edges) {
    case TITLE_EDGE_TOP: return "top_side";
    case TITLE_EDGE_BOTTOM: return "bottom_side";
    case TITLE_EDGE_LEFT: return "left_side";
    case TITLE_EDGE_RIGHT: return "right_side";
    case TITLE_EDGE_TOP | TITLE_EDGE_LEFT: return "top_left_corner";
    case TITLE_EDGE_TOP | TITLE_EDGE_RIGHT: return "top_right_corner";
    case TITLE_EDGE_BOTTOM | TITLE_EDGE_LEFT: return "bottom_left_corner";
    case TITLE_EDGE_BOTTOM | TITLE_EDGE_RIGHT: return "bottom_right_corner";
    default: return "left_ptr";
    }
}

void DrawTitleBar(DrawList *list, const GlyphAtlas &atlas, const TitleBarLayout &layout, const char *title,
                  TitleBarLook look, int scale)
{
    const Color fill = look.active ? FILL_ACTIVE : FILL_INACTIVE;
    const Color ink = look.active ? INK_ACTIVE : INK_INACTIVE;
    const int origin = TITLE_BAR_MARGIN * scale;
    DrawListSetClip(list, DrawClip{true, origin, origin, layout.width * scale, TITLE_BAR_HEIGHT * scale});
    DrawListClear(list, fill);
    const TitleBox &box = layout.title;
    DrawListSetClip(list, DrawClip{true, origin + box.x * scale, origin + box.y * scale, box.width * scale,
                                   box.height * scale});
    DrawListAddText(list, atlas, title, origin + TITLE_BAR_TEXT_LEFT * scale,
                    origin + (TITLE_BAR_HEIGHT - TITLE_BAR_FONT_SIZE) / 2 * scale, TITLE_BAR_FONT_SIZE * scale, ink);
    DrawListSetClip(list, DrawClip{true, origin, origin, layout.width * scale, TITLE_BAR_HEIGHT * scale});
    DrawButton(list, atlas.solid, scale, layout.minimize, TITLE_PART_MINIMIZE, look, fill, ink);
    DrawButton(list, atlas.solid, scale, layout.maximize, TITLE_PART_MAXIMIZE, look, fill, ink);
    DrawButton(list, atlas.solid, scale, layout.close, TITLE_PART_CLOSE, look, fill, ink);
    DrawListSetClip(list, DrawClip{false, 0, 0, 0, 0});
}

ContentSize ContentFromConfigure(int configuredWidth, int configuredHeight, ContentSize chosen, ContentSize minimum,
                                 bool barShown)
{
    ContentSize size = chosen;
    if (configuredWidth > 0) size.width = configuredWidth;
    if (configuredHeight > 0) size.height = barShown ? configuredHeight - TITLE_BAR_HEIGHT : configuredHeight;
    if (size.width < minimum.width) size.width = minimum.width;
    if (size.height < minimum.height) size.height = minimum.height;
    if (size.width < 1) size.width = 1;
    if (size.height < 1) size.height = 1;
    return size;
}
