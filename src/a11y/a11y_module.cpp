/*
 * The accessibility module, loaded by the calculator with dlopen only when an
 * accessibility bus may be up: it asks the session bus whether assistive
 * technologies are wanted (org.a11y.Status), follows the answer while the
 * calculator runs, and while it is yes serves the object tree on the
 * accessibility bus and sends the frame's changes there.
 *
 * Every call is asynchronous and every bus is read only from the frame wait
 * (collect, dispatch), so the calculator's one thread never blocks here. No
 * service is started on anyone's behalf: the questions go out without
 * auto-start, and a bus or a registry that is missing only means nothing is
 * registered. A bus that goes away is dropped; the calculator never hears of it.
 */
#include "a11y_bus_watch.h"
#include "a11y_limits.h"
#include "a11y_service.h"

#include <cstring>
#include <ctime>

ModuleState module;

namespace {

constexpr const char *A11Y_BUS_NAME = "org.a11y.Bus";
constexpr const char *A11Y_BUS_PATH = "/org/a11y/bus";
constexpr const char *STATUS_INTERFACE = "org.a11y.Status";
constexpr const char *REGISTRY_NAME = "org.a11y.atspi.Registry";
constexpr const char *ROOT_PATH = "/org/a11y/atspi/accessible/root";

// What Collect gave the frame wait, so that Dispatch knows which bus each is.
struct CollectedSource {
    sd_bus *bus;
    double deadline;
};
CollectedSource collected[WAIT_SOURCE_CAPACITY];

void AskStatus();
void UpdateRegistration();

void CloseBus(sd_bus **bus)
{
    if (*bus == nullptr) return;
    sd_bus_close(*bus);
    sd_bus_unref(*bus);
    *bus = nullptr;
}

void Disconnect()
{
    DropHeldEvents();
    CloseBus(&module.accessible);
    ForgetRegistration();
}

// Asks without starting the service when nobody owns the name.
int NewCall(sd_bus *bus, sd_bus_message **call, const char *destination, const char *path, const char *interface,
            const char *member)
{
    const int r = sd_bus_message_new_method_call(bus, call, destination, path, interface, member);
    if (r >= 0) sd_bus_message_set_auto_start(*call, 0);
    return r;
}

int OnEmbedded(sd_bus_message *reply, void *, sd_bus_error *)
{
    const char *name = nullptr, *path = nullptr;
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "(so)", &name, &path) < 0) {
        Disconnect();
        return 0;
    }
    std::strncpy(module.parentName, name, BUS_NAME_SIZE - 1);
    std::strncpy(module.parentPath, path, BUS_NAME_SIZE - 1);
    module.registered = true;
    module.haveView = false;
    module.resultHolder = -1;
    return 0;
}

}  // namespace

void ForgetRegistration()
{
    module.registered = false;
    module.parentName[0] = module.parentPath[0] = '\0';
}

// The accessibility bus starts its registry when it is not running yet, as
// it does for every toolkit.
void AskToBeEmbedded(sd_bus *bus)
{
    const char *unique = nullptr;
    sd_bus_message *call = nullptr;
    const bool ok = sd_bus_get_unique_name(bus, &unique) >= 0 &&
                    sd_bus_message_new_method_call(bus, &call, REGISTRY_NAME, ROOT_PATH, "org.a11y.atspi.Socket", "Embed") >= 0 &&
                    sd_bus_message_append(call, "(so)", unique, ROOT_PATH) >= 0 &&
                    sd_bus_call_async(bus, nullptr, call, OnEmbedded, nullptr, 0) >= 0;
    sd_bus_message_unref(call);
    if (!ok) Disconnect();
}

namespace {

// Our unique name is known once the bus has answered its Hello, which comes
// before the answer to anything asked after it: then the registry is asked
// to take our application in.
int OnConnected(sd_bus_message *reply, void *, sd_bus_error *)
{
    if (sd_bus_message_is_method_error(reply, nullptr)) {
        Disconnect();
        return 0;
    }
    AskToBeEmbedded(sd_bus_message_get_bus(reply));
    return 0;
}

// Connects to the accessibility bus and puts the objects there.
void Connect(const char *address)
{
    sd_bus *bus = nullptr;
    sd_bus_message *call = nullptr;
    bool ok = sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
              sd_bus_start(bus) >= 0 && AddObjects(bus) && WatchRegistry(bus) &&
              NewCall(bus, &call, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId") >= 0 &&
              sd_bus_call_async(bus, nullptr, call, OnConnected, nullptr, 0) >= 0;
    sd_bus_message_unref(call);
    if (!ok) {
        if (bus != nullptr) sd_bus_unref(bus);
        return;
    }
    module.accessible = bus;
}

int OnAddress(sd_bus_message *reply, void *, sd_bus_error *)
{
    const char *address = nullptr;
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "s", &address) < 0) return 0;
    if (module.accessible == nullptr && (module.isEnabled || module.screenReaderEnabled)) Connect(address);
    return 0;
}

void AskAddress()
{
    sd_bus_message *call = nullptr;
    if (NewCall(module.session, &call, A11Y_BUS_NAME, A11Y_BUS_PATH, A11Y_BUS_NAME, "GetAddress") >= 0) {
        sd_bus_call_async(module.session, nullptr, call, OnAddress, nullptr, 0);
    }
    sd_bus_message_unref(call);
}

void UpdateRegistration()
{
    const bool wanted = module.isEnabled || module.screenReaderEnabled;
    if (!wanted) {
        Disconnect();
        return;
    }
    if (module.accessible != nullptr) return;
    if (module.givenAddress[0] != '\0') Connect(module.givenAddress);
    else if (module.session != nullptr) AskAddress();
}

// Takes IsEnabled and ScreenReaderEnabled from an a{sv} of properties.
int ReadStatus(sd_bus_message *message)
{
    int r = sd_bus_message_enter_container(message, 'a', "{sv}");
    if (r < 0) return r;
    while ((r = sd_bus_message_enter_container(message, 'e', "sv")) > 0) {
        const char *name = nullptr;
        int value = 0;
        r = sd_bus_message_read(message, "s", &name);
        if (r >= 0 && (std::strcmp(name, "IsEnabled") == 0 || std::strcmp(name, "ScreenReaderEnabled") == 0)) {
            r = sd_bus_message_read(message, "v", "b", &value);
            if (r >= 0 && name[0] == 'I') module.isEnabled = value != 0;
            if (r >= 0 && name[0] == 'S') module.screenReaderEnabled = value != 0;
        } else if (r >= 0) {
            r = sd_bus_message_skip(message, "v");
        }
        if (r < 0) return r;
        r = sd_bus_message_exit_container(message);
        if (r < 0) return r;
    }
    if (r < 0) return r;
    return sd_bus_message_exit_container(message);
}

int OnStatus(sd_bus_message *reply, void *, sd_bus_error *)
{
    if (sd_bus_message_is_method_error(reply, nullptr)) {
        module.isEnabled = module.screenReaderEnabled = false;
    } else if (ReadStatus(reply) < 0) {
        return 0;
    }
    module.statusKnown = true;
    UpdateRegistration();
    return 0;
}

void AskStatus()
{
    sd_bus_message *call = nullptr;
    if (NewCall(module.session, &call, A11Y_BUS_NAME, A11Y_BUS_PATH, "org.freedesktop.DBus.Properties", "GetAll") >= 0 &&
        sd_bus_message_append(call, "s", STATUS_INTERFACE) >= 0) {
        sd_bus_call_async(module.session, nullptr, call, OnStatus, nullptr, 0);
    }
    sd_bus_message_unref(call);
}

int OnStatusChanged(sd_bus_message *signal, void *, sd_bus_error *)
{
    const char *interface = nullptr;
    if (sd_bus_message_read(signal, "s", &interface) < 0 || std::strcmp(interface, STATUS_INTERFACE) != 0) return 0;
    if (ReadStatus(signal) >= 0) UpdateRegistration();
    return 0;
}

// The accessibility bus's launcher came or went: ask again, or forget. A
// launcher that came anew runs a new bus (a new address, a new guid), which
// only it can name: the bus we have, or were given at load, is done with.
int OnBusOwner(sd_bus_message *signal, void *, sd_bus_error *)
{
    const char *name = nullptr, *before = nullptr, *after = nullptr;
    if (sd_bus_message_read(signal, "sss", &name, &before, &after) < 0) return 0;
    if (std::strcmp(name, A11Y_BUS_NAME) != 0) return 0;
    if (after[0] != '\0') {
        Disconnect();
        module.givenAddress[0] = '\0';
        AskStatus();
    } else if (module.givenAddress[0] == '\0') {
        module.isEnabled = module.screenReaderEnabled = false;
        Disconnect();
    }
    return 0;
}

bool WatchSession()
{
    if (sd_bus_open_user(&module.session) < 0) {
        module.session = nullptr;
        return false;
    }
    const bool ok =
        sd_bus_match_signal_async(module.session, nullptr, nullptr, A11Y_BUS_PATH, "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged", OnStatusChanged, nullptr, nullptr) >= 0 &&
        sd_bus_match_signal_async(module.session, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "NameOwnerChanged", OnBusOwner, nullptr, nullptr) >= 0;
    if (!ok) CloseBus(&module.session);
    return ok;
}

//----------------------------------------------------------------------------------
// The module's side of the interface
//----------------------------------------------------------------------------------
bool Start(const A11yHost *host, const char *accessibilityBus)
{
    module.host = host;
    if (accessibilityBus != nullptr) std::strncpy(module.givenAddress, accessibilityBus, BUS_ADDRESS_SIZE - 1);
    if (WatchSession()) {
        AskStatus();
        return true;
    }
    // No session bus to ask: a bus named outright is taken as wanted.
    if (module.givenAddress[0] == '\0') return false;
    module.isEnabled = true;
    UpdateRegistration();
    return module.accessible != nullptr;
}

bool Registered()
{
    return module.registered;
}

// Only what the launcher said counts: a bus named outright with no session
// bus to ask is wanted, and never off.
bool Off()
{
    return module.statusKnown && module.session != nullptr && !module.isEnabled && !module.screenReaderEnabled;
}

void Update(const A11yView *view, const A11yChanges *changes)
{
    const bool first = !module.haveView;
    if (changes != nullptr && !first) SendChangeEvents(module.view, *view, *changes);
    module.view = *view;
    module.haveView = true;
    // Objects answer from the view before any event about it goes out.
    if (first) SendFirstFocus(*view);
}

double BusDeadline(sd_bus *bus)
{
    uint64_t at = 0;
    if (sd_bus_get_timeout(bus, &at) < 0 || at == UINT64_MAX) return 0.0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t nowUsec = static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
    const double seconds = at > nowUsec ? static_cast<double>(at - nowUsec) / 1e6 : 0.0;
    const double deadline = module.host->now() + seconds;
    return deadline > 0.0 ? deadline : 1e-9;
}

int Collect(WaitSource *sources, int capacity)
{
    int count = 0;
    sd_bus *buses[2] = {module.session, module.accessible};
    for (sd_bus *bus : buses) {
        if (bus == nullptr || count == capacity) continue;
        const int fd = sd_bus_get_fd(bus);
        const int events = sd_bus_get_events(bus);
        if (fd < 0 || events < 0) continue;
        const double deadline = BusDeadline(bus);
        sources[count] = WaitSource{fd, static_cast<short>(events), deadline};
        collected[count++] = CollectedSource{bus, deadline};
    }
    return count;
}

// Processes what came on a bus, as far as the wait's budget of messages
// goes; false when the connection is gone. What is left stays in sd-bus's
// queue, whose timeout is then 0, so the next wait comes straight back for
// it (after a frame, when input is waiting). A handler may drop the bus
// itself (the registry refused us), which ends the rounds; the caller holds
// a reference meanwhile.
bool ProcessBus(sd_bus *bus, int *budget)
{
    while (*budget > 0) {
        if (bus != module.session && bus != module.accessible) return true;
        const int r = sd_bus_process(bus, nullptr);
        if (r < 0) return false;
        if (r == 0) break;
        --*budget;
    }
    return true;
}

// A bus is processed only when its socket is ready or its deadline is due:
// a frame in which nothing came costs no system call here.
void Dispatch(const short *revents, int count)
{
    const double now = module.host->now();
    ForgetWindowPlacement();
    int budget = MESSAGES_PER_WAIT;
    for (int i = 0; i < count; ++i) {
        sd_bus *bus = collected[i].bus;
        // A handler may have dropped a bus already.
        if (bus != module.session && bus != module.accessible) continue;
        const bool due = collected[i].deadline > 0.0 && collected[i].deadline <= now;
        if (revents[i] == 0 && !due) continue;
        sd_bus_ref(bus);
        if (!ProcessBus(bus, &budget)) {
            if (bus == module.accessible) Disconnect();
            if (bus == module.session) CloseBus(&module.session);
        }
        sd_bus_unref(bus);
    }
}

void Stop()
{
    Disconnect();
    CloseBus(&module.session);
    module = ModuleState{};
}

void Key(const A11yKey *key)
{
    SendKeyEvent(*key);
}

const A11yModule MODULE = {CALC_A11Y_ABI_VERSION, Start, Registered, Update, Collect, Dispatch, Stop, Off, Key};

}  // namespace

extern "C" __attribute__((visibility("default"))) const A11yModule *CalcA11yModuleEntry()
{
    return &MODULE;
}
