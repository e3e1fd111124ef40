/*
 * Bounded line reading: the bytes of a line are kept until it passes the
 * bound, then only its end is looked for.
 */
#include "line_reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

constexpr size_t FIRST_LINE_CAPACITY = 4096;

// Room for needed bytes; the capacity doubles so that a long line costs few
// copies, but never beyond what the bound allows.
bool Reserve(LineReader *reader, size_t needed, size_t limit)
{
    if (needed <= reader->lineCapacity) return true;
    size_t capacity = reader->lineCapacity ? reader->lineCapacity : FIRST_LINE_CAPACITY;
    while (capacity < needed) capacity = capacity > limit / 2 ? limit : capacity * 2;
    char *grown = static_cast<char *>(std::realloc(reader->line, capacity));
    if (!grown) {
        reader->error = ENOMEM;
        return false;
    }
    reader->line = grown;
    reader->lineCapacity = capacity;
    return true;
}

// Refills an empty block: its size, 0 at the end of the input, -1 on error.
ssize_t FillBlock(LineReader *reader)
{
    ssize_t got;
    do {
        got = read(reader->fd, reader->block, sizeof reader->block);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        reader->error = errno;
        return -1;
    }
    reader->blockStart = 0;
    reader->blockEnd = static_cast<size_t>(got);
    return got;
}

}  // namespace

void InitLineReader(LineReader *reader, int fd)
{
    reader->fd = fd;
    reader->blockStart = 0;
    reader->blockEnd = 0;
    reader->line = nullptr;
    reader->lineLength = 0;
    reader->lineCapacity = 0;
    reader->lineNumber = 0;
    reader->error = 0;
}

LineStatus ReadLine(LineReader *reader, size_t maxLength)
{
    reader->lineLength = 0;
    bool started = false;
    bool tooLong = false;
    bool ended = false;
    while (!ended) {
        if (reader->blockStart == reader->blockEnd) {
            ssize_t got = FillBlock(reader);
            if (got < 0) return LINE_FAILED;
            // The last line may lack its newline; it counts all the same.
            if (got == 0) {
                if (!started) return LINE_END;
                break;
            }
        }
        started = true;
        const char *start = reader->block + reader->blockStart;
        size_t available = reader->blockEnd - reader->blockStart;
        const char *newline = static_cast<const char *>(std::memchr(start, '\n', available));
        size_t chunk = newline ? static_cast<size_t>(newline - start) : available;
        ended = newline != nullptr;
        reader->blockStart += ended ? chunk + 1 : chunk;
        if (tooLong) continue;
        if (chunk > maxLength - reader->lineLength) {
            tooLong = true;
            continue;
        }
        if (!Reserve(reader, reader->lineLength + chunk + 1, maxLength + 1)) return LINE_FAILED;
        std::memcpy(reader->line + reader->lineLength, start, chunk);
        reader->lineLength += chunk;
    }
    reader->lineNumber++;
    if (tooLong) {
        reader->lineLength = 0;
        return LINE_TOO_LONG;
    }
    if (!Reserve(reader, reader->lineLength + 1, maxLength + 1)) return LINE_FAILED;
    reader->line[reader->lineLength] = '\0';
    return LINE_READ;
}

void FreeLineReader(LineReader *reader)
{
    std::free(reader->line);
    reader->line = nullptr;
    reader->lineCapacity = 0;
}
