/*
 * A frame of the recording layer as the window layer would draw it: its
 * recorded calls, each under the scissor it was made in, turned into a draw
 * list over the glyph atlas.
 */
#ifndef CALC_TESTS_SUPPORT_RECORDED_DRAW_LIST_H
#define CALC_TESTS_SUPPORT_RECORDED_DRAW_LIST_H

#include "draw_list.h"
#include "glyph_atlas.h"
#include "raylib_record.h"

#include <vector>

inline void RecordedDrawList(const std::vector<DrawCall> &calls, const GlyphAtlas &atlas, int width, int height,
                             DrawList *list)
{
    DrawListReset(list, width, height);
    for (const DrawCall &call : calls) {
        const RecordedScissor &s = call.scissor;
        DrawListSetClip(list, DrawClip{s.active, s.x, s.y, s.width, s.height});
        switch (call.kind) {
        case DRAW_CLEAR: DrawListClear(list, call.color); break;
        case DRAW_RECTANGLE:
            DrawListAddRectangle(list, atlas.solid, call.x, call.y, call.width, call.height, call.color);
            break;
        case DRAW_RECTANGLE_LINES:
            DrawListAddRectangleLines(list, atlas.solid, call.x, call.y, call.width, call.height, call.color);
            break;
        case DRAW_TEXT: DrawListAddText(list, atlas, call.text.c_str(), call.x, call.y, call.fontSize, call.color); break;
        case DRAW_SCISSOR_BEGIN:
        case DRAW_SCISSOR_END: break;  // every call carries its own scissor
        }
    }
}

#endif
