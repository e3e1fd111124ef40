/*
 * One pointer image read from the cursor theme's files (the Xcursor file
 * format), so that the window keeps the few shapes it shows rather than a
 * whole theme in memory. Found as the X cursor library finds it: the theme
 * (XCURSOR_THEME, else "default") in each folder of the search path
 * (XCURSOR_PATH, else the user's and the system's icon folders), then the
 * themes it inherits.
 */
#ifndef CALC_WAYLAND_CURSOR_FILE_H
#define CALC_WAYLAND_CURSOR_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CursorImage {
    int width, height;
    int hotspotX, hotspotY;
    std::vector<uint32_t> pixels;  // premultiplied ARGB, row by row
};

// The first image of the nominal size nearest `size` in the file's bytes;
// false when they hold no well-formed image.
bool ParseCursorFile(const unsigned char *bytes, size_t length, int size, CursorImage *image);

// The file of the cursor `name` in the theme, looked for in the folders
// (and in the themes the theme inherits); empty when there is none.
std::string FindCursorFile(const std::vector<std::string> &folders, const std::string &theme, const std::string &name);

// The folders of XCURSOR_PATH, else the usual ones, "~" made HOME.
std::vector<std::string> CursorSearchPath();

// The image of the cursor at the size, from the theme the environment names.
bool LoadThemeCursor(const char *name, int size, CursorImage *image);

#endif
