/*
 * Assistive status watch: while no assistive technology is wanted, the
 * calculator keeps nothing of the accessibility module loaded and learns of
 * a change through one socket of its own on the session bus: a small D-Bus
 * client that asks for the org.a11y.Status changes of the bus launcher
 * (PropertiesChanged on /org/a11y/bus) and for the launcher's name owner,
 * and asks the two settings once itself, in case they changed before the
 * watch began. Anything it hears says "look again": the module is loaded and
 * asks properly. No D-Bus library is needed for it.
 */
#ifndef CALC_ASSISTIVE_STATUS_WATCH_H
#define CALC_ASSISTIVE_STATUS_WATCH_H

enum StatusWatchNews {
    STATUS_WATCH_QUIET,    // nothing that matters yet
    STATUS_WATCH_CHANGED,  // a setting or the launcher changed, or a setting is on
    STATUS_WATCH_GONE,     // the session bus went away or spoke nonsense
};

// Connects to the session bus named in DBUS_SESSION_BUS_ADDRESS and sends
// everything the watch asks, without waiting for any answer; false when
// there is no session bus to connect to.
bool StartStatusWatch();

// The socket to poll for reading, or -1 when not watching.
int StatusWatchDescriptor();

// Reads what came, without blocking.
StatusWatchNews ReadStatusWatch();

void StopStatusWatch();

// The watch's part of the protocol, for a test: the messages it sends after
// the authentication, and what it makes of bytes read back.
int StatusWatchRequests(unsigned char *out, int capacity);
StatusWatchNews StatusWatchTakeBytes(const unsigned char *bytes, int count);

#endif
