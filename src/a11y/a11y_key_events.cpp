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
 * The record's codes and modifiers go as signed integers: the interface's
 * description says "(uiuuisb)", but the registries of at-spi2-core 2.46 and
 * 2.56 refuse that and take "(uiiiisb)".
 */
#include "a11y_service.h"

#include <cstdint>

namespace {

constexpr const char *REGISTRY_NAME = "org.a11y.atspi.Registry";
constexpr const char *CONTROLLER_PATH = "/org/a11y/atspi/registry/deviceeventcontroller";
constexpr const char *CONTROLLER_INTERFACE = "org.a11y.atspi.DeviceEventController";
// AtspiEventType.
constexpr uint32_t KEY_PRESSED = 0;
constexpr uint32_t KEY_RELEASED = 1;

// Whether a listener consumed the key: the frame has acted on it already.
int IgnoreAnswer(sd_bus_message *, void *, sd_bus_error *)
{
    return 0;
}

}  // namespace

void SendKeyEvent(const A11yKey &key)
{
    if (!module.registered || module.accessible == nullptr) return;
    sd_bus_message *call = nullptr;
    int r = sd_bus_message_new_method_call(module.accessible, &call, REGISTRY_NAME, CONTROLLER_PATH,
                                           CONTROLLER_INTERFACE, "NotifyListenersSync");
    if (r >= 0) r = sd_bus_message_set_auto_start(call, 0);
    if (r >= 0) {
        r = sd_bus_message_append(call, "(uiiiisb)", key.pressed ? KEY_PRESSED : KEY_RELEASED,
                                  static_cast<int32_t>(key.keysym), static_cast<int32_t>(key.keycode),
                                  static_cast<int32_t>(key.modifiers), static_cast<int32_t>(key.time), key.text,
                                  key.isText ? 1 : 0);
    }
    if (r >= 0) sd_bus_call_async(module.accessible, nullptr, call, IgnoreAnswer, nullptr, 0);
    sd_bus_message_unref(call);
}
