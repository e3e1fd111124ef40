/*
 * Replays the fuzz corpus through the fuzz target without libFuzzer, so the
 * normal test run checks every seed with any compiler. Takes directories or
 * files; a failing input aborts inside the target.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// Reads a whole file and runs it; false when it cannot be read.
bool RunFile(const char *path)
{
    FILE *file = std::fopen(path, "rb");
    if (!file) return false;
    size_t capacity = 4096;
    size_t size = 0;
    uint8_t *data = static_cast<uint8_t *>(std::malloc(capacity));
    size_t got = 0;
    while (data && (got = std::fread(data + size, 1, capacity - size, file)) > 0) {
        size += got;
        if (size == capacity) {
            capacity *= 2;
            uint8_t *grown = static_cast<uint8_t *>(std::realloc(data, capacity));
            if (!grown) std::free(data);
            data = grown;
        }
    }
    bool readAll = data && !std::ferror(file);
    std::fclose(file);
    if (readAll) LLVMFuzzerTestOneInput(data, size);
    std::free(data);
    return readAll;
}

// Runs every regular file of a directory, or the path itself; returns the
// number of inputs run, -1 on a read failure.
long RunPath(const char *path)
{
    struct stat info;
    if (stat(path, &info) != 0) return -1;
    if (!S_ISDIR(info.st_mode)) return RunFile(path) ? 1 : -1;
    DIR *dir = opendir(path);
    if (!dir) return -1;
    long runs = 0;
    char child[4096];
    for (dirent *entry = readdir(dir); entry && runs >= 0; entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::snprintf(child, sizeof child, "%s/%s", path, entry->d_name);
        if (stat(child, &info) != 0 || !S_ISREG(info.st_mode)) continue;
        runs = RunFile(child) ? runs + 1 : -1;
    }
    closedir(dir);
    return runs;
}

}  // namespace

int main(int argc, char **argv)
{
    long total = 0;
    for (int i = 1; i < argc; i++) {
        long runs = RunPath(argv[i]);
        if (runs < 0) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        total += runs;
    }
    std::printf("replayed %ld inputs\n", total);
    // An empty corpus would check nothing.
    return total > 0 ? 0 : 1;
}
