/*
 * Assistive status watch: while no assistive technology is wanted, the
 * calculator keeps nothing of the accessibility module loaded and learns of
 * a change through one socket of its own on the session bus: a small D-Bus
 * client that asks for the org.a11y.Status changes of the bus launcher
 * (PropertiesChanged on /org/a11y/bus) and for the launcher's name owner,
 * and asks the two settings once itself. The calculator asks it before the
 * module is ever loaded, so with the setting off nothing of the module (nor
 * libsystemd) is mapped; a setting on loads the module, which then asks
 * properly, and a change heard is asked about again. No D-Bus library is
 * needed for it.
 */
#ifndef CALC_ASSISTIVE_STATUS_WATCH_H
#define CALC_ASSISTIVE_STATUS_WATCH_H

// In the order of what matters more, when a read brings several.
enum StatusWatchNews {
    STATUS_WATCH_QUIET,    // nothing that matters yet: no answer, or a setting off, or no launcher
    STATUS_WATCH_CHANGED,  // a setting or the launcher changed: to be asked again
    STATUS_WATCH_ON,       // a setting answered on
    STATUS_WATCH_GONE,     // the session bus went away or spoke nonsense
};

// Connects to the session bus (DBUS_SESSION_BUS_ADDRESS, or else the
// socket $XDG_RUNTIME_DIR/bus, as sd-bus finds it) and sends
// everything the watch asks, without waiting for any answer; false when
// there is no session bus to connect to.
bool StartStatusWatch();

// Whether there is a session bus to connect to, as StartStatusWatch finds it.
bool SessionBusNamed();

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
