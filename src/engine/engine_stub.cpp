// Placeholder until the engine lands: every evaluation reports an error.
#include "engine/engine.h"

#include <cstring>

bool EvaluateExpression(const char *, char *result, const char *)
{
    if (result) std::strcpy(result, "ERROR: Invalid input");
    return false;
}
