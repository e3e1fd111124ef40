/*
 * Program path (program_path.h).
 */
#include "program_path.h"

#include <unistd.h>

#include <cstring>

// Reads the program's own link into path, cuts it after the last slash and appends relativePath
// there, so path may be overwritten even when the result is false.
bool PathBesideProgram(const char *relativePath, char *path, int capacity)
{
    // readlink writes no NUL, so one byte is held back for it.
    const ssize_t length = readlink("/proc/self/exe", path, static_cast<size_t>(capacity) - 1);
    if (length <= 0) return false;
    path[length] = '\0';
    char *slash = std::strrchr(path, '/');
    if (slash == nullptr) return false;
    slash[1] = '\0';
    const size_t used = static_cast<size_t>(slash + 1 - path);
    if (used + std::strlen(relativePath) + 1 > static_cast<size_t>(capacity)) return false;
    std::strcat(path, relativePath);
    return true;
}
