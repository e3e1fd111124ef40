/*
 * Rendering draw lists with OpenGL 3.3 core.
 *
 * Positions are window pixels; the vertex shader maps them to the view. The
 * fragment shader fetches the atlas texel under the pixel centre (nearest
 * neighbour, clamped to the glyph's own box so an edge never picks up a
 * neighbour) and keeps the pixel only where the texel has ink. Every op is
 * scissored to its clip cut to the region being rendered.
 */
#include "gl_renderer.h"

#include <algorithm>
#include <cstddef>

namespace {

// Draws a list by running its operations in order through one shader program, each limited by a
// scissor box. CreateGlRenderer loads the functions, builds the program, vertex array, buffer and
// atlas texture, and leaves them bound. RenderDrawList counts on those bindings and sets only the
// viewport, view size, buffer contents and scissor, so other code using the same context must put
// back what it changes. A context must be current for creating, rendering and destroying alike.
const char *const VERTEX_SHADER = R"(#version 330 core
uniform vec2 viewSize;
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texel;
layout(location = 2) in ivec4 box;
layout(location = 3) in vec4 color;
out vec2 fragTexel;
flat out ivec4 fragBox;
out vec4 fragColor;
void main()
{
    fragTexel = texel;
    fragBox = box;
    fragColor = color;
    gl_Position = vec4(position.x / viewSize.x * 2.0 - 1.0, 1.0 - position.y / viewSize.y * 2.0, 0.0, 1.0);
}
)";

// An R8 texel of 255 reads as 1.0 and one of 0 as 0.0, so the 0.5 test splits ink from background.
// The box is inclusive: a coordinate of 17.0 with a right texel of 16 is clamped to 16.
const char *const FRAGMENT_SHADER = R"(#version 330 core
uniform sampler2D atlas;
in vec2 fragTexel;
flat in ivec4 fragBox;
in vec4 fragColor;
out vec4 outColor;
void main()
{
    ivec2 at = clamp(ivec2(floor(fragTexel)), fragBox.xy, fragBox.zw);
    if (texelFetch(atlas, at, 0).r < 0.5) discard;
    outColor = fragColor;
}
)";

// Returns 0 on failure, with the failed shader already deleted; GL never gives 0 to a real shader,
// so LinkProgram can test for it.
GLuint CompileShader(const GlFunctions &gl, GLenum kind, const char *source)
{
    const GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(const GlFunctions &gl)
{
    const GLuint vertex = CompileShader(gl, GL_VERTEX_SHADER, VERTEX_SHADER);
    const GLuint fragment = CompileShader(gl, GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    GLuint program = 0;
    if (vertex != 0 && fragment != 0) {
        program = gl.CreateProgram();
        gl.AttachShader(program, vertex);
        gl.AttachShader(program, fragment);
        gl.LinkProgram(program);
        GLint ok = GL_FALSE;
        gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            gl.DeleteProgram(program);
            program = 0;
        }
    }
    // Deleting a shader that is still attached only marks it: a linked program keeps it alive
    // until the program itself is deleted.
    if (vertex != 0) gl.DeleteShader(vertex);
    if (fragment != 0) gl.DeleteShader(fragment);
    return program;
}

void SetUpVertexArray(const GlFunctions &gl)
{
    const GLsizei stride = sizeof(DrawVertex);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void *>(offsetof(DrawVertex, x)));
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void *>(offsetof(DrawVertex, u)));
    // The shader declares `box` as ivec4, so it needs the integer variant; VertexAttribPointer
    // would hand over floats.
    gl.VertexAttribIPointer(2, 4, GL_SHORT, stride,
                            reinterpret_cast<const void *>(offsetof(DrawVertex, box)));
    // GL_TRUE normalises the bytes, so 255 arrives as 1.0, the same scale RenderDrawList uses for
    // clear colours.
    gl.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           reinterpret_cast<const void *>(offsetof(DrawVertex, color)));
    for (GLuint i = 0; i < 4; ++i) gl.EnableVertexAttribArray(i);
}

void UploadAtlas(const GlFunctions &gl, const GlyphAtlas &atlas)
{
    // Texel rows are packed without padding, while GL by default expects each row to start on a
    // multiple of 4 bytes.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, GLYPH_ATLAS_WIDTH, GLYPH_ATLAS_HEIGHT, 0, GL_RED,
                  GL_UNSIGNED_BYTE, atlas.texels);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

// A box of framebuffer pixels counted from the top.
struct PixelBox {
    int left, top, right, bottom;
};

// The op's clip in framebuffer pixels, cut to the region being rendered.
PixelBox ScissorBox(const DrawClip &clip, PixelBox region, float scaleX, float scaleY)
{
    if (!clip.active) return region;
    // An active clip without area hides everything, unlike an inactive one, which lets the whole
    // region through.
    if (clip.width <= 0 || clip.height <= 0) return PixelBox{0, 0, 0, 0};
    const int x = static_cast<int>(static_cast<float>(clip.x) * scaleX);
    const int y = static_cast<int>(static_cast<float>(clip.y) * scaleY);
    const int w = static_cast<int>(static_cast<float>(clip.width) * scaleX);
    const int h = static_cast<int>(static_cast<float>(clip.height) * scaleY);
    // At scale 2 a clip with x 10 and width 30 spans 20 to 80; a region ending at 60 cuts it to 20
    // to 60. Where clip and region do not meet, right can end up below left, which ApplyScissor
    // treats as empty.
    return PixelBox{std::max(region.left, x), std::max(region.top, y), std::min(region.right, x + w),
                    std::min(region.bottom, y + h)};
}

// OpenGL counts scissor rows from the bottom; an empty box scissors everything.
void ApplyScissor(const GlFunctions &gl, PixelBox box, int framebufferHeight)
{
    // A negative size would be a GL error and leave the previous operation's scissor in force.
    if (box.right <= box.left || box.bottom <= box.top) {
        gl.Scissor(0, 0, 0, 0);
        return;
    }
    // In a framebuffer 600 high, a box from row 10 to row 30 gets the lower edge 600 - 30 = 570
    // and height 20.
    gl.Scissor(box.left, framebufferHeight - box.bottom, box.right - box.left, box.bottom - box.top);
}

}  // namespace

bool CreateGlRenderer(GlRenderer *renderer, GlLoader loader, const GlyphAtlas &atlas)
{
    *renderer = GlRenderer{};
    GlFunctions &gl = renderer->gl;
    if (!LoadGlFunctions(&gl, loader)) return false;
    renderer->program = LinkProgram(gl);
    if (renderer->program == 0) return false;
    gl.UseProgram(renderer->program);
    renderer->viewSizeLocation = gl.GetUniformLocation(renderer->program, "viewSize");
    // Uniforms go to the program in use, so this must follow UseProgram. The 0 stands for texture
    // unit GL_TEXTURE0, where the atlas is bound below.
    gl.Uniform1i(gl.GetUniformLocation(renderer->program, "atlas"), 0);

    gl.GenVertexArrays(1, &renderer->vertexArray);
    gl.BindVertexArray(renderer->vertexArray);
    gl.GenBuffers(1, &renderer->vertexBuffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, renderer->vertexBuffer);
    // Attribute pointers are recorded in the bound vertex array and refer to the buffer bound at
    // this moment, so both must be bound first.
    SetUpVertexArray(gl);

    gl.ActiveTexture(GL_TEXTURE0);
    gl.GenTextures(1, &renderer->atlasTexture);
    gl.BindTexture(GL_TEXTURE_2D, renderer->atlasTexture);
    UploadAtlas(gl, atlas);

    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_SCISSOR_TEST);
    return true;
}

// Works on a zeroed or partly created renderer, since each object is deleted only if it exists;
// the final reset makes a second call do nothing.
void DestroyGlRenderer(GlRenderer *renderer)
{
    const GlFunctions &gl = renderer->gl;
    if (gl.DeleteTextures != nullptr && renderer->atlasTexture != 0) gl.DeleteTextures(1, &renderer->atlasTexture);
    if (gl.DeleteBuffers != nullptr && renderer->vertexBuffer != 0) gl.DeleteBuffers(1, &renderer->vertexBuffer);
    if (gl.DeleteVertexArrays != nullptr && renderer->vertexArray != 0) gl.DeleteVertexArrays(1, &renderer->vertexArray);
    if (gl.DeleteProgram != nullptr && renderer->program != 0) gl.DeleteProgram(renderer->program);
    *renderer = GlRenderer{};
}

void RenderDrawList(GlRenderer *renderer, const DrawList &list, int framebufferWidth,
                    int framebufferHeight, DrawRegion region)
{
    const GlFunctions &gl = renderer->gl;
    // Also keeps the scale divisions below from dividing by zero.
    if (framebufferWidth <= 0 || framebufferHeight <= 0 || list.viewWidth <= 0 || list.viewHeight <= 0) return;
    const PixelBox box{std::max(region.x, 0), std::max(region.y, 0), std::min(region.x + region.width, framebufferWidth),
                       std::min(region.y + region.height, framebufferHeight)};
    if (box.right <= box.left || box.bottom <= box.top) return;
    // The scales serve only the clips, which are in view pixels. The region is already in
    // framebuffer pixels, and the viewport stretches the geometry.
    const float scaleX = static_cast<float>(framebufferWidth) / static_cast<float>(list.viewWidth);
    const float scaleY = static_cast<float>(framebufferHeight) / static_cast<float>(list.viewHeight);
    gl.Viewport(0, 0, framebufferWidth, framebufferHeight);
    gl.Uniform2f(renderer->viewSizeLocation, static_cast<float>(list.viewWidth),
                 static_cast<float>(list.viewHeight));
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(DrawVertex)),
                  list.vertices.empty() ? nullptr : list.vertices.data(), GL_STREAM_DRAW);
    for (const DrawOp &op : list.ops) {
        ApplyScissor(gl, ScissorBox(op.clip, box, scaleX, scaleY), framebufferHeight);
        if (op.kind == DRAW_OP_CLEAR) {
            gl.ClearColor(op.color.r / 255.0f, op.color.g / 255.0f, op.color.b / 255.0f, op.color.a / 255.0f);
            // Clear obeys the scissor but not blending, so it replaces the pixels even when its
            // colour is translucent.
            gl.Clear(GL_COLOR_BUFFER_BIT);
        } else if (op.vertexCount > 0) {
            gl.DrawArrays(GL_TRIANGLES, op.firstVertex, op.vertexCount);
        }
    }
}
