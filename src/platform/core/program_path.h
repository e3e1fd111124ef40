/*
 * Program path: a file at a path relative to the program's own folder, the
 * same in the build tree as where it is installed (the window backend's
 * module and the accessibility module are found this way).
 */
#ifndef CALC_PLATFORM_PROGRAM_PATH_H
#define CALC_PLATFORM_PROGRAM_PATH_H

// The program's folder joined to relativePath, NUL-terminated; false when
// the program's own path is not known or the result does not fit.
bool PathBesideProgram(const char *relativePath, char *path, int capacity);

#endif
