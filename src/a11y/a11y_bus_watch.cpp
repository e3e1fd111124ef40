/*
 * The registry's name on the accessibility bus, followed.
 */
#include "a11y_bus_watch.h"

#include "a11y_service.h"

#include <cstring>

namespace {

constexpr const char *REGISTRY_OWNER_MATCH =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
    "member='NameOwnerChanged',arg0='org.a11y.atspi.Registry'";

int OnRegistryOwner(sd_bus_message *signal, void *, sd_bus_error *)
{
    const char *name = nullptr, *before = nullptr, *after = nullptr;
    if (sd_bus_message_read(signal, "sss", &name, &before, &after) < 0) return 0;
    sd_bus *bus = sd_bus_message_get_bus(signal);
    if (bus != module.accessible || std::strcmp(name, "org.a11y.atspi.Registry") != 0) return 0;
    // The old registry's desktop is gone with it, whether or not a new one came.
    ForgetRegistration();
    if (after[0] != '\0') AskToBeEmbedded(bus);
    return 0;
}

}  // namespace

bool WatchRegistry(sd_bus *accessible)
{
    return sd_bus_add_match_async(accessible, nullptr, REGISTRY_OWNER_MATCH, OnRegistryOwner, nullptr, nullptr) >= 0;
}
