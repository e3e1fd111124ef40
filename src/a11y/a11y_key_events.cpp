/*
 * Key events: each key press and release goes to the registry's device
 * event controller as a toolkit's accessibility bridge reports it
 * (NotifyListenersSync), so that a screen reader that learns of keys from
 * the toolkit (Orca up to 46 on X11) echoes them, ties the text and caret
 * changes that follow to their key, and runs its own key commands.
 *
 * A toolkit waits for the registry's answer, which comes once every
 * listener has had the key; the frame never does. Instead the events the
 * key causes wait: while a key is unanswered, the events of the objects are
 * held back and go out in their order once the answer is in (or has been
 * waited for too long), so that a screen reader hears of the key before of
 * the caret it moved, however busy the machine. A listener's wish to
 * consume the key is not heard: the frame has acted on it already.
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
// How long the events wait at most for a key's answer (a registry that hangs).
constexpr uint64_t ANSWER_TIMEOUT_USEC = 500000;
constexpr int HELD_CAPACITY = 256;

struct HeldEvents {
    int unanswered;  // keys sent whose answer has not come
    sd_bus_message *messages[HELD_CAPACITY];
    int count;
};

HeldEvents held;

void SendHeld()
{
    for (int i = 0; i < held.count; ++i) {
        if (module.accessible != nullptr) sd_bus_send(module.accessible, held.messages[i], nullptr);
        sd_bus_message_unref(held.messages[i]);
    }
    held.count = 0;
}

// Answered, refused or timed out: the listeners have had the key.
int OnAnswer(sd_bus_message *, void *, sd_bus_error *)
{
    if (held.unanswered > 0) --held.unanswered;
    if (held.unanswered == 0) SendHeld();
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
    if (r >= 0) r = sd_bus_call_async(module.accessible, nullptr, call, OnAnswer, nullptr, ANSWER_TIMEOUT_USEC);
    if (r >= 0) ++held.unanswered;
    sd_bus_message_unref(call);
}

void SendAfterKeys(sd_bus_message *event)
{
    if (held.unanswered > 0 && held.count < HELD_CAPACITY) {
        held.messages[held.count++] = sd_bus_message_ref(event);
        return;
    }
    SendHeld();
    sd_bus_send(module.accessible, event, nullptr);
}

void DropHeldEvents()
{
    for (int i = 0; i < held.count; ++i) sd_bus_message_unref(held.messages[i]);
    held.count = 0;
    held.unanswered = 0;
}
