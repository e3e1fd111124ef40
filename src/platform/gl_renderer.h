/*
 * The OpenGL side of the window layer: one shader, one vertex buffer and the
 * glyph atlas; a draw list is rendered with one draw call per clip change.
 */
#ifndef CALC_GL_RENDERER_H
#define CALC_GL_RENDERER_H

#include "draw_list.h"
#include "gl_functions.h"
#include "glyph_atlas.h"

struct GlRenderer {
    GlFunctions gl;
    GLuint program;
    GLuint vertexArray;
    GLuint vertexBuffer;
    GLuint atlasTexture;
    GLint viewSizeLocation;
};

// Needs a current OpenGL 3.3 core context; false when anything is missing.
bool CreateGlRenderer(GlRenderer *renderer, GlLoader loader, const GlyphAtlas &atlas);
void DestroyGlRenderer(GlRenderer *renderer);

// Renders the list into the framebuffer (which may be scaled against the view),
// touching only the region's framebuffer pixels (counted from the top): inside
// it the result is that of rendering everything, outside it nothing changes.
void RenderDrawList(GlRenderer *renderer, const DrawList &list, int framebufferWidth,
                    int framebufferHeight, DrawRegion region);

#endif
