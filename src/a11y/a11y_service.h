/*
 * The module's shared state and its parts: the buses and the registration
 * (a11y_module.cpp), the registry's name followed (a11y_bus_watch.cpp), the
 * objects served on the accessibility bus (a11y_objects.cpp) and the events
 * sent there (a11y_events.cpp).
 */
#ifndef CALC_A11Y_SERVICE_H
#define CALC_A11Y_SERVICE_H

#include "a11y_module.h"

#include <systemd/sd-bus.h>

constexpr int BUS_NAME_SIZE = 256;
constexpr int BUS_ADDRESS_SIZE = 1024;

struct ModuleState {
    const A11yHost *host;
    sd_bus *session;     // where org.a11y.Status is asked; null when there is none
    sd_bus *accessible;  // the accessibility bus while connected
    char givenAddress[BUS_ADDRESS_SIZE];  // the accessibility bus named by the calculator, or ""
    bool isEnabled, screenReaderEnabled;
    bool statusKnown;  // the launcher has answered, or said no by not being there
    bool registered;  // Embed answered: a registry knows us
    bool haveView;
    A11yView view;
    int resultHolder = -1;  // the swatch or help line with the focus whose description is the result, or -1
    char parentName[BUS_NAME_SIZE];  // the registry's desktop, our application's parent
    char parentPath[BUS_NAME_SIZE];
    int applicationId;
};

extern ModuleState module;

// Asks the registry on the accessibility bus to take our application in;
// the answer makes us registered. Drops the bus when the call cannot go out.
void AskToBeEmbedded(sd_bus *bus);

// No registry knows us any more: not registered, no parent.
void ForgetRegistration();

// Puts the objects on the accessibility bus; false when sd-bus refuses.
bool AddObjects(sd_bus *bus);

// Reports a key to the registry's device event controller, as a toolkit does.
void SendKeyEvent(const A11yKey &key);

// Sends an event of the objects, or holds it back until the keys sent
// before it have reached the registry's listeners.
void SendAfterKeys(sd_bus_message *event);

// The accessibility bus is gone: what was held back goes with it.
void DropHeldEvents();

// Sends the events for what changed between the module's view and the new one.
void SendChangeEvents(const A11yView &before, const A11yView &after, const A11yChanges &changes);

// The window's focus for the first view after registering, when it has it.
void SendFirstFocus(const A11yView &view);

#endif
