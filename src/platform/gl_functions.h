/*
 * OpenGL 3.3 core entry points of the window layer, loaded at run time.
 *
 * The layer calls OpenGL only through this table, filled from the context's
 * own loader once the context is current, so it depends on no GL extension
 * library and on no symbol that libGL may or may not export.
 */
#ifndef CALC_GL_FUNCTIONS_H
#define CALC_GL_FUNCTIONS_H

#include <GL/glcorearb.h>

// Lists the OpenGL entry points once, as rows of pointer type, field name and GL symbol, and
// builds the function table from them. GlFunctions expands the rows into its fields, and
// LoadGlFunctions expands the same rows into one loader call each, so declaration and loading
// cannot drift apart. A new entry point therefore needs just one new row. LoadGlFunctions goes on
// past a symbol that the loader returns as null but then reports failure, so a row makes its
// function a requirement for the whole renderer.
#define CALC_GL_FUNCTION_LIST(X)                                   \
    X(PFNGLGETSTRINGPROC, GetString, glGetString)                  \
    X(PFNGLVIEWPORTPROC, Viewport, glViewport)                     \
    X(PFNGLSCISSORPROC, Scissor, glScissor)                        \
    X(PFNGLENABLEPROC, Enable, glEnable)                           \
    X(PFNGLDISABLEPROC, Disable, glDisable)                        \
    X(PFNGLBLENDFUNCPROC, BlendFunc, glBlendFunc)                  \
    X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)               \
    X(PFNGLCLEARPROC, Clear, glClear)                              \
    X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)               \
    X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)            \
    X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)               \
    X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)            \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)   \
    X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)            \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)               \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)      \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)      \
    X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)         \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)         \
    X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)      \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)            \
    X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)         \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)      \
    X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)         \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, glBindAttribLocation) \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)            \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)         \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)      \
    X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)               \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation) \
    X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                  \
    X(PFNGLUNIFORM2FPROC, Uniform2f, glUniform2f)                  \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays) \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays) \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray) \
    X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)               \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)      \
    X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)               \
    X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)               \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer) \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer, glVertexAttribIPointer) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray)

// Holds bare pointers with no initialisers: they are indeterminate until the table is zeroed or
// loaded. CreateGlRenderer zeroes it first, and DestroyGlRenderer relies on null to tell which
// delete functions it can call.
struct GlFunctions {
// The symbol name is ignored here; it matters only when loading. The Viewport row, for example,
// becomes the field `PFNGLVIEWPORTPROC Viewport;`.
#define CALC_GL_FIELD(type, field, name) type field;
    // The rows form one logical line joined by backslashes, so each row but the last must end in
    // one, and a `//` comment inside the list would swallow the rows after it.
    CALC_GL_FUNCTION_LIST(CALC_GL_FIELD)
#undef CALC_GL_FIELD
};

using GlLoader = void (*(*)(const char *name))(void);

// Fills the table through the loader; false when any entry point is missing.
bool LoadGlFunctions(GlFunctions *gl, GlLoader loader);

#endif
