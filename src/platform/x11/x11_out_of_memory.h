/*
 * Xlib's own allocations that fail: Xlib takes one for a broken connection
 * (an I/O error with errno ENOMEM) and would end the program with its own
 * message. It goes to the program's out-of-memory handler instead (the one
 * std::set_new_handler installed), as every other failed allocation does.
 */
#ifndef CALC_X11_OUT_OF_MEMORY_H
#define CALC_X11_OUT_OF_MEMORY_H

// Installs the route before the connection opens; I/O errors of any other
// cause go on to the handler there was before.
void RouteX11OutOfMemory();

#endif
