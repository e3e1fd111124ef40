/*
 * Xcursor files: a header ("Xcur", its length, a version, the number of
 * table entries), a table of (type, subtype, position) entries, and at each
 * image entry's position a chunk: its header's length, type, subtype (the
 * nominal size), version, then width, height, hotspot, delay and the
 * pixels. Every number is a little-endian 32-bit word.
 */
#include "wayland_cursor_file.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns a cursor name and a wanted size into one decoded image. The search walks the theme's
// folders and then, depth first, the themes it inherits, until a regular file of that name turns
// up. That file is mapped read-only and parsed in two passes over its table: one picks the nominal
// size, the other decodes the first usable image of that size. Offsets and counts read from the
// file are checked against its length before they are followed, and the pixels are copied out, so
// the result outlives the mapping.
constexpr uint32_t FILE_MAGIC = 0x72756358u;  // "Xcur"
constexpr uint32_t IMAGE_TYPE = 0xfffd0002u;
constexpr size_t FILE_HEADER_BYTES = 16;
constexpr size_t TABLE_ENTRY_BYTES = 12;
constexpr size_t IMAGE_HEADER_BYTES = 36;
constexpr uint32_t LARGEST_SIDE = 1024;
constexpr int INHERIT_DEPTH = 8;

uint32_t Word(const unsigned char *at)
{
    // Built byte by byte, so the word needs no alignment and reads the same on any host. The casts
    // come before the shifts because a byte of 0x80 or more shifted by 24 would not fit a signed
    // int.
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

// The table's entries that are images, each checked to lie inside the bytes.
bool ImageEntry(const unsigned char *bytes, size_t length, size_t entry, uint32_t *size, size_t *position)
{
    const unsigned char *at = bytes + FILE_HEADER_BYTES + entry * TABLE_ENTRY_BYTES;
    if (Word(at) != IMAGE_TYPE) return false;
    *size = Word(at + 4);
    *position = Word(at + 8);
    // The position is compared first, so the unsigned subtraction cannot wrap. Passing means
    // ReadImage can read all 36 header bytes.
    return *position <= length && length - *position >= IMAGE_HEADER_BYTES;
}

// Widened to 64 bits since a nominal size from the file may exceed an int, and capped at 1 << 20
// so the result fits one.
int Distance(uint32_t a, int b)
{
    const long long d = static_cast<long long>(a) - b;
    return static_cast<int>(d < 0 ? -d : d > 1 << 20 ? 1 << 20 : d);
}

// Needs a position that ImageEntry accepted. The image is written only after every check has
// passed, so a false return leaves it as it was.
bool ReadImage(const unsigned char *bytes, size_t length, size_t position, CursorImage *image)
{
    const unsigned char *chunk = bytes + position;
    if (Word(chunk) < IMAGE_HEADER_BYTES || Word(chunk + 4) != IMAGE_TYPE) return false;
    const uint32_t width = Word(chunk + 16), height = Word(chunk + 20);
    const uint32_t hotX = Word(chunk + 24), hotY = Word(chunk + 28);
    if (width == 0 || height == 0 || width > LARGEST_SIDE || height > LARGEST_SIDE || hotX > width || hotY > height) {
        return false;
    }
    const size_t pixels = static_cast<size_t>(width) * height;
    // The pixels start after the header length the chunk itself states, which may be more than 36.
    const size_t start = position + Word(chunk);
    // Dividing the bytes left, rather than multiplying the pixel count, keeps the comparison from
    // overflowing.
    if (start > length || (length - start) / 4 < pixels) return false;
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->hotspotX = static_cast<int>(hotX);
    image->hotspotY = static_cast<int>(hotY);
    image->pixels.resize(pixels);
    for (size_t i = 0; i < pixels; ++i) image->pixels[i] = Word(bytes + start + i * 4);
    return true;
}

bool IsFile(const std::string &path)
{
    // stat follows symbolic links, so a cursor name that links to another file counts as a file.
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The themes named on the index's Inherits line.
std::vector<std::string> Inherited(const std::string &index)
{
    std::vector<std::string> themes;
    const int fd = open(index.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return themes;
    char text[4096];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return themes;
    text[got] = '\0';
    for (char *line = std::strtok(text, "\n"); line != nullptr; line = std::strtok(nullptr, "\n")) {
        if (std::strncmp(line, "Inherits", 8) != 0) continue;
        const char *equals = std::strchr(line, '=');
        if (equals == nullptr) continue;
        std::string name;
        // The terminating null is handled as a separator too, so the last name is stored before
        // the loop ends. Empty names are dropped: "Inherits=a, b" gives a and b, with nothing for
        // the gap between comma and blank.
        for (const char *c = equals + 1;; ++c) {
            if (*c == '\0' || *c == ',' || *c == ';' || *c == ':' || *c == ' ' || *c == '\t' || *c == '\r') {
                if (!name.empty()) themes.push_back(name);
                name.clear();
                if (*c == '\0') break;
            } else {
                name += *c;
            }
        }
    }
    return themes;
}

std::string FindIn(const std::vector<std::string> &folders, const std::string &theme, const std::string &name, int depth)
{
    // The depth limit ends the recursion when themes inherit each other in a circle.
    if (theme.empty() || depth > INHERIT_DEPTH) return "";
    for (const std::string &folder : folders) {
        const std::string file = folder + "/" + theme + "/cursors/" + name;
        if (IsFile(file)) return file;
    }
    // Parents are tried only after every folder has been searched for the theme itself, so its own
    // cursor wins over an inherited one wherever it lies.
    for (const std::string &folder : folders) {
        for (const std::string &parent : Inherited(folder + "/" + theme + "/index.theme")) {
            if (parent == theme) continue;
            const std::string file = FindIn(folders, parent, name, depth + 1);
            if (!file.empty()) return file;
        }
    }
    return "";
}

}  // namespace

bool ParseCursorFile(const unsigned char *bytes, size_t length, int size, CursorImage *image)
{
    if (length < FILE_HEADER_BYTES || Word(bytes) != FILE_MAGIC) return false;
    const size_t headerBytes = Word(bytes + 4);
    const size_t entries = Word(bytes + 12);
    // Bounds the table by the bytes present: a 100-byte file has room for (100 - 16) / 12 = 7
    // entries.
    if (headerBytes != FILE_HEADER_BYTES || entries > (length - FILE_HEADER_BYTES) / TABLE_ENTRY_BYTES) return false;
    bool found = false;
    uint32_t best = 0;
    for (size_t entry = 0; entry < entries; ++entry) {
        uint32_t nominal = 0;
        size_t position = 0;
        if (!ImageEntry(bytes, length, entry, &nominal, &position)) continue;
        // The strict comparison keeps the earlier entry on a tie: for size 40 among 24, 32 and 48,
        // the best goes from 24 to 32 and stays there, as 48 is also 8 away.
        if (!found || Distance(nominal, size) < Distance(best, size)) best = nominal;
        found = true;
    }
    // Several entries may share the chosen size; a malformed one is passed over for the next, but
    // no other size is tried.
    for (size_t entry = 0; found && entry < entries; ++entry) {
        uint32_t nominal = 0;
        size_t position = 0;
        if (ImageEntry(bytes, length, entry, &nominal, &position) && nominal == best &&
            ReadImage(bytes, length, position, image)) {
            return true;
        }
    }
    return false;
}

std::string FindCursorFile(const std::vector<std::string> &folders, const std::string &theme, const std::string &name)
{
    return FindIn(folders, theme, name, 0);
}

std::vector<std::string> CursorSearchPath()
{
    const char *path = std::getenv("XCURSOR_PATH");
    const std::string list = path != nullptr && *path != '\0'
                                 ? path
                                 : "~/.local/share/icons:~/.icons:/usr/share/icons:/usr/share/pixmaps";
    const char *home = std::getenv("HOME");
    std::vector<std::string> folders;
    size_t start = 0;
    // With "a:b" the start goes 0, 2, then 4, past the length of 3, which ends the loop. An empty
    // part, as after a trailing colon, is dropped below.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string folder = list.substr(start, end - start);
        // Without HOME a "~/" folder becomes empty and is skipped.
        if (folder.rfind("~/", 0) == 0) folder = home != nullptr ? std::string(home) + folder.substr(1) : "";
        if (!folder.empty()) folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

bool LoadThemeCursor(const char *name, int size, CursorImage *image)
{
    const char *theme = std::getenv("XCURSOR_THEME");
    const std::string file = FindCursorFile(CursorSearchPath(), theme != nullptr && *theme != '\0' ? theme : "default", name);
    if (file.empty()) return false;
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info{};
    // An empty file is turned away here, since mmap refuses a length of zero.
    if (fstat(fd, &info) != 0 || info.st_size <= 0) {
        close(fd);
        return false;
    }
    const size_t length = static_cast<size_t>(info.st_size);
    void *bytes = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (bytes == MAP_FAILED) return false;
    const bool parsed = ParseCursorFile(static_cast<const unsigned char *>(bytes), length, size, image);
    munmap(bytes, length);
    return parsed;
}
