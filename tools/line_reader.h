/*
 * Lines of a file descriptor with a bound on their length: a line longer
 * than MAX_LINE_LENGTH is read to its end but not kept, so memory stays
 * bounded whatever the input. Reads with read(2) as the data arrives, so a
 * line that another program writes into a pipe is answered at once.
 */
#ifndef CALC_TOOLS_LINE_READER_H
#define CALC_TOOLS_LINE_READER_H

#include <cstddef>

enum LineStatus {
    LINE_READ,      // line holds the line, NUL-terminated, without its newline
    LINE_TOO_LONG,  // the line was longer than the bound; line holds nothing
    LINE_END,       // the input ended before another line began
    LINE_FAILED,    // reading or growing the buffer failed; error holds errno
};

constexpr size_t LINE_READER_BLOCK_SIZE = 65536;

struct LineReader {
    int fd;
    char block[LINE_READER_BLOCK_SIZE];
    size_t blockStart;  // the unread bytes are block[blockStart, blockEnd)
    size_t blockEnd;
    char *line;  // malloc'd; grows only as far as the longest kept line
    size_t lineLength;
    size_t lineCapacity;
    size_t lineNumber;  // of the line last returned, counting from 1
    int error;
};

void InitLineReader(LineReader *reader, int fd);
LineStatus ReadLine(LineReader *reader, size_t maxLength);
void FreeLineReader(LineReader *reader);

#endif
