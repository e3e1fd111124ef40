/*
 * The registry's comings and goings on the accessibility bus: a registry
 * that restarts (at-spi2-registryd started anew, by activation or by hand)
 * knows nothing of us, so once it holds its name again the application is
 * embedded again, as the toolkits' bridges do; while no registry runs, we
 * are not registered and no views are wanted.
 */
#ifndef CALC_A11Y_BUS_WATCH_H
#define CALC_A11Y_BUS_WATCH_H

#include <systemd/sd-bus.h>

// Asks the accessibility bus for the registry's NameOwnerChanged; false
// when sd-bus refuses.
bool WatchRegistry(sd_bus *accessible);

#endif
