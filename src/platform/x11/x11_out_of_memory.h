/*
 * Xlib's own allocations that fail: Xlib takes one for a broken connection
 * (an I/O error with errno ENOMEM) and would end the program with its own
 * message. It goes to the program's out-of-memory handler instead (the one
 * std::set_new_handler installed), as every other failed allocation does.
 * Other parts of Xlib use an allocation they failed to get (its locale code
 * takes the length of a copy it could not make) and would end by a signal:
 * those are entered only with room to spare.
 */
#include <cstddef>

#ifndef CALC_X11_OUT_OF_MEMORY_H
#define CALC_X11_OUT_OF_MEMORY_H

// Installs the route before the connection opens; I/O errors of any other
// cause go on to the handler there was before.
void RouteX11OutOfMemory();

// Unless the address space has the bytes free, ends the run as a failed
// allocation does, before Xlib could fail one it does not check.
void RequireX11Headroom(size_t bytes);

#endif
