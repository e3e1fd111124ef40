/*
 * Loading the OpenGL entry points of the window layer.
 */
#include "gl_functions.h"

bool LoadGlFunctions(GlFunctions *gl, GlLoader loader)
{
    bool complete = true;
#define CALC_GL_LOAD(type, field, name)                             \
    gl->field = reinterpret_cast<type>(loader(#name));              \
    if (gl->field == nullptr) complete = false;
    CALC_GL_FUNCTION_LIST(CALC_GL_LOAD)
#undef CALC_GL_LOAD
    return complete;
}
