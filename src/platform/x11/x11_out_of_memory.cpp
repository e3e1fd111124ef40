/*
 * Xlib's own allocations that fail, told as every other failed allocation.
 */
#include "x11_out_of_memory.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <new>

#include <sys/mman.h>

namespace {

XIOErrorHandler previous = nullptr;

void EndAsOutOfMemory()
{
    if (const std::new_handler handler = std::get_new_handler()) handler();
}

int OnIOError(Display *display)
{
    if (errno == ENOMEM) EndAsOutOfMemory();
    return previous != nullptr ? previous(display) : 0;
}

}  // namespace

void RouteX11OutOfMemory()
{
    const XIOErrorHandler before = XSetIOErrorHandler(OnIOError);
    if (before != OnIOError) previous = before;
}

// A mapping of that size, made and given back untouched: under an address
// space limit it fails exactly when the library's own mappings and heap
// growth of that much would.
void RequireX11Headroom(size_t bytes)
{
    void *room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) {
        EndAsOutOfMemory();
        return;
    }
    munmap(room, bytes);
}
