/*
 * Key events: each key press and release goes to the registry's device
 * event controller as a toolkit's accessibility bridge reports it
 * (NotifyListenersSync), so that a screen reader that learns of keys from
 * the toolkit (Orca up to 46 on X11) echoes them, ties the text and caret
 * changes that follow to their key, and runs its own key commands. The
 * answer is not waited for: the key reaches the registry before the frame
 * acts on it, and a listener's wish to consume it is not heard, so the frame
 * never waits on a client.
 *
 * Registries disagree on the record's integer types: the interface says
 * "(uiuuisb)", while at-spi2-core 2.46 takes only signed codes and modifiers.
 * The signed record goes first; a registry that refuses it is sent the
 * other from then on, the refused key again included.
 */
#include "a11y_service.h"

#include <cstdint>

namespace {

constexpr const char *REGISTRY_NAME = "org.a11y.atspi.Registry";
constexpr const char *CONTROLLER_PATH = "/org/a11y/atspi/registry/deviceeventcontroller";
constexpr const char *CONTROLLER_INTERFACE = "org.a11y.atspi.DeviceEventController";
constexpr const char *INVALID_ARGS = "org.freedesktop.DBus.Error.InvalidArgs";
// AtspiEventType.
constexpr uint32_t KEY_PRESSED = 0;
constexpr uint32_t KEY_RELEASED = 1;
constexpr int RECENT_KEYS = 16;  // keys kept for sending again in the other record

struct KeyReports {
    bool unsignedRecord;   // the registry refused the signed one
    uint32_t sent;         // keys sent so far
    A11yKey recent[RECENT_KEYS];
};

KeyReports reports;

void Send(uint32_t number);

// A refusal of the signed record switches to the other one; any other answer
// (consumed or not) comes after the frame has acted on the key.
int OnAnswer(sd_bus_message *reply, void *userdata, sd_bus_error *)
{
    const uint32_t number = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(userdata));
    if (reports.unsignedRecord || !sd_bus_message_is_method_error(reply, INVALID_ARGS)) return 0;
    reports.unsignedRecord = true;
    if (reports.sent - number <= RECENT_KEYS) Send(number);
    return 0;
}

int AppendKey(sd_bus_message *call, const A11yKey &key)
{
    const uint32_t type = key.pressed ? KEY_PRESSED : KEY_RELEASED;
    const int32_t keysym = static_cast<int32_t>(key.keysym), time = static_cast<int32_t>(key.time);
    const int text = key.isText ? 1 : 0;
    if (reports.unsignedRecord) {
        return sd_bus_message_append(call, "(uiuuisb)", type, keysym, key.keycode, key.modifiers, time, key.text, text);
    }
    return sd_bus_message_append(call, "(uiiiisb)", type, keysym, static_cast<int32_t>(key.keycode),
                                 static_cast<int32_t>(key.modifiers), time, key.text, text);
}

void Send(uint32_t number)
{
    if (!module.registered || module.accessible == nullptr) return;
    sd_bus_message *call = nullptr;
    int r = sd_bus_message_new_method_call(module.accessible, &call, REGISTRY_NAME, CONTROLLER_PATH,
                                           CONTROLLER_INTERFACE, "NotifyListenersSync");
    if (r >= 0) r = sd_bus_message_set_auto_start(call, 0);
    if (r >= 0) r = AppendKey(call, reports.recent[number % RECENT_KEYS]);
    if (r >= 0) {
        void *userdata = reinterpret_cast<void *>(static_cast<uintptr_t>(number));
        sd_bus_call_async(module.accessible, nullptr, call, OnAnswer, userdata, 0);
    }
    sd_bus_message_unref(call);
}

}  // namespace

void SendKeyEvent(const A11yKey &key)
{
    const uint32_t number = reports.sent++;
    reports.recent[number % RECENT_KEYS] = key;
    Send(number);
}
