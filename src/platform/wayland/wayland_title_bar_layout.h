/*
 * The title bar of our own, where the compositor draws no decorations: its
 * layout, what a point on it does, its look as a draw list, and the sizes a
 * configure gives the content. Plain arithmetic, tested without a compositor.
 *
 * Coordinates are logical pixels of the window's geometry: the bar's top-left
 * corner is (0, 0), the content lies under the bar, and an invisible margin
 * of TITLE_BAR_MARGIN pixels around the whole window resizes it. Every box is
 * half-open: [x, x + width) x [y, y + height).
 */
#ifndef CALC_WAYLAND_TITLE_BAR_LAYOUT_H
#define CALC_WAYLAND_TITLE_BAR_LAYOUT_H

#include "draw_list.h"
#include "glyph_atlas.h"

constexpr int TITLE_BAR_HEIGHT = 32;
constexpr int TITLE_BAR_BUTTON_WIDTH = 32;
constexpr int TITLE_BAR_MARGIN = 8;    // the invisible resize border outside the window
constexpr int TITLE_BAR_CORNER = 20;   // along an edge, this near a corner resizes the corner
constexpr int TITLE_BAR_FONT_SIZE = 20;
constexpr int TITLE_BAR_TEXT_LEFT = 10;

// The edges a resize moves, as bits of xdg_toplevel's resize_edge values.
constexpr unsigned TITLE_EDGE_TOP = 1;
constexpr unsigned TITLE_EDGE_BOTTOM = 2;
constexpr unsigned TITLE_EDGE_LEFT = 4;
constexpr unsigned TITLE_EDGE_RIGHT = 8;
constexpr unsigned TITLE_EDGES_ALL = TITLE_EDGE_TOP | TITLE_EDGE_BOTTOM | TITLE_EDGE_LEFT | TITLE_EDGE_RIGHT;

enum TitleBarPart {
    TITLE_PART_NONE,      // outside everything of the bar's (the content, or beyond the margin)
    TITLE_PART_MOVE,      // the bar away from its buttons
    TITLE_PART_CLOSE,
    TITLE_PART_MAXIMIZE,
    TITLE_PART_MINIMIZE,
    TITLE_PART_RESIZE,    // the margin: the hit's edges say which
};

struct TitleBox {
    int x, y, width, height;
};

// What the window allows, from the compositor's capabilities and the app's flags.
struct TitleBarAllows {
    bool maximize;
    bool minimize;
    bool resize;
};

struct TitleBarLayout {
    int width;           // the bar's, the content's width
    TitleBox close;      // a box of width 0 is not shown
    TitleBox maximize;
    TitleBox minimize;
    TitleBox title;      // where the title is drawn, cut to this box
};

// The buttons from the right end: close, maximize, minimize; those the
// window does not allow, or that leave no room beside close, are left out.
TitleBarLayout LayOutTitleBar(int width, TitleBarAllows allows);

struct TitleBarHit {
    TitleBarPart part;
    unsigned edges;      // TITLE_PART_RESIZE: the TITLE_EDGE_* bits
};

// What a point does. contentHeight is the content's height under the bar;
// fixedEdges are the edges that do not resize (tiled ones; all of them when
// maximized), and none does when the window is not resizable.
TitleBarHit HitTitleBar(const TitleBarLayout &layout, int contentHeight, double x, double y, TitleBarAllows allows,
                        unsigned fixedEdges);

// A cursor theme's name for the pointer over the hit.
const char *TitleBarCursorName(TitleBarHit hit);

struct TitleBarLook {
    bool active;           // the window has the compositor's focus
    bool maximized;        // the maximize button shows "restore"
    TitleBarPart hovered;  // the button under the pointer
    TitleBarPart pressed;  // the button the left button went down on, while it is still over it
};

// The bar's pixels at the scale into a list whose view is the bar's frame
// surface: the bar at (TITLE_BAR_MARGIN, TITLE_BAR_MARGIN) x scale, nothing
// drawn in the margin.
void DrawTitleBar(DrawList *list, const GlyphAtlas &atlas, const TitleBarLayout &layout, const char *title,
                  TitleBarLook look, int scale);

// The content's size from a configure of the window's geometry, the bar's
// height taken off when there is one; a 0 leaves the choice to the window,
// which takes `chosen`'s (its size before it was maximized, say), and the
// result is never below the minimum (0: none) nor below 1.
struct ContentSize {
    int width, height;
};
ContentSize ContentFromConfigure(int configuredWidth, int configuredHeight, ContentSize chosen, ContentSize minimum,
                                 bool barShown);

#endif
