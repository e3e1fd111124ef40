/*
 * Xlib's own allocations that fail, told as every other failed allocation.
 */
#include "x11_out_of_memory.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <new>

namespace {

XIOErrorHandler previous = nullptr;

int OnIOError(Display *display)
{
    if (errno == ENOMEM) {
        if (const std::new_handler handler = std::get_new_handler()) handler();
    }
    return previous != nullptr ? previous(display) : 0;
}

}  // namespace

void RouteX11OutOfMemory()
{
    const XIOErrorHandler before = XSetIOErrorHandler(OnIOError);
    if (before != OnIOError) previous = before;
}
