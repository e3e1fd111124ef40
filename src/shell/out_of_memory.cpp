/*
 * Running out of memory: the one line the user is told, and status 1.
 */
#include "shell/out_of_memory.h"

#include <new>

#include <unistd.h>

namespace {

// Nothing here may allocate: the line goes straight to the descriptor.
void SayOutOfMemory()
{
    constexpr char LINE[] = "Calculator: out of memory\n";
    const ssize_t written = write(STDERR_FILENO, LINE, sizeof LINE - 1);
    (void)written;
    _exit(1);
}

}  // namespace

void EndRunOnOutOfMemory()
{
    std::set_new_handler(SayOutOfMemory);
}
