/*
 * The X11 layer's short waits on its connection (the start size's frame,
 * the clipboard's hand-over at exit): each bounded by a deadline on the
 * monotonic clock, sleeping in poll() until the server writes or the time
 * is up.
 */
#ifndef CALC_X11_DEADLINE_H
#define CALC_X11_DEADLINE_H

#include <X11/Xlib.h>
#include <poll.h>

#include <ctime>

// Seconds on the monotonic clock, for deadlines.
inline double X11MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Sleeps until the connection has something to read or the deadline is
// reached; false, without sleeping, once the deadline has passed, and false
// on a connection that is gone (it would wake the poll at once, every time).
inline bool AwaitX11Input(Display *display, double deadline)
{
    const double left = deadline - X11MonotonicSeconds();
    if (left <= 0.0) return false;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    if (poll(&connection, 1, static_cast<int>(left * 1000.0) + 1) < 0) return true;
    return (connection.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

#endif
