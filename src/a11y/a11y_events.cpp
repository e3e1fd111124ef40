/*
 * Events: what changed in a frame, as the AT-SPI signals a screen reader
 * listens to, in the order the changes happened: text, caret, result, panel,
 * theme, focus. A window that has the focus when the module registers is
 * told of as if the focus had just come.
 *
 * A new result is spoken as a change of the focused object's description,
 * which Orca 43 and 48 both speak, once: the entry's description is always
 * the result, and a swatch or help line with the focus takes the result on
 * as its description until the focus moves. (An announcement is spoken by
 * Orca 48 only.)
 */
#include "a11y_focus.h"
#include "a11y_service.h"
#include "a11y_tree.h"

#include <cstdio>
#include <cstring>

namespace {

// Paths built here must match what NodeOfPath in a11y_objects.cpp accepts, or a client could not
// ask back about the object an event came from. The application is named "root" and other nodes by
// decimal id, so id 7 gives /org/a11y/atspi/accessible/7.
void NodePath(int id, char *path, int capacity)
{
    if (id == NODE_APP) {
        std::snprintf(path, static_cast<size_t>(capacity), "/org/a11y/atspi/accessible/root");
    } else {
        std::snprintf(path, static_cast<size_t>(capacity), "/org/a11y/atspi/accessible/%d", id);
    }
}

// An event's any_data: a text, else a reference to a node (node >= 0), else the number 0.
struct EventData {
    const char *text;
    int node;
};

int AppendData(sd_bus_message *message, const EventData &data)
{
    if (data.text != nullptr) return sd_bus_message_append(message, "v", "s", data.text);
    if (data.node < 0) return sd_bus_message_append(message, "v", "i", 0);
    const char *name = "";
    sd_bus_get_unique_name(module.accessible, &name);
    char path[64];
    NodePath(data.node, path, sizeof path);
    return sd_bus_message_append(message, "v", "(so)", name, path);
}

// One AT-SPI event signal: (detail, detail1, detail2, any_data, properties).
void SendEvent(int id, const char *interface, const char *member, const char *detail, int detail1, int detail2,
               const EventData &data)
{
    if (module.accessible == nullptr) return;
    char path[64];
    NodePath(id, path, sizeof path);
    sd_bus_message *message = nullptr;
    if (sd_bus_message_new_signal(module.accessible, &message, path, interface, member) < 0) {
        return;
    }
    int r = sd_bus_message_append(message, "sii", detail, detail1, detail2);
    if (r >= 0) r = AppendData(message, data);
    if (r >= 0) r = sd_bus_message_append(message, "a{sv}", 0);
    if (r >= 0) SendAfterKeys(message);
    sd_bus_message_unref(message);
}

void SendObjectEvent(int id, const char *member, const char *detail, int detail1, int detail2, const char *text)
{
    SendEvent(id, "org.a11y.atspi.Event.Object", member, detail, detail1, detail2, EventData{text, -1});
}

void SendReferenceEvent(int id, const char *member, const char *detail, int detail1, int node)
{
    SendEvent(id, "org.a11y.atspi.Event.Object", member, detail, detail1, 0, EventData{nullptr, node});
}

void SendDescription(int id, const char *description)
{
    SendObjectEvent(id, "PropertyChange", "accessible-description", 0, 0, description);
}

// Which swatch or help line has the result as its description (-1: none).
void SetResultHolder(int id, const A11yView &view)
{
    if (module.resultHolder >= 0 && module.resultHolder != id) SendDescription(module.resultHolder, "");
    module.resultHolder = id;
    if (id >= 0) SendDescription(id, view.result);
}

// The result goes with the focus it was heard with.
void ForgetResultHolderAway(const A11yView &after)
{
    if (module.resultHolder >= 0 && module.resultHolder != FocusNode(after)) SetResultHolder(-1, after);
}

void SendFocused(int id, bool focused)
{
    if (id >= 0) SendObjectEvent(id, "StateChanged", "focused", focused ? 1 : 0, 0, nullptr);
}

// The window came to the front or left it: the frame is active, and the
// object with the accessible focus has it.
void SendWindowFocus(const A11yView &before, const A11yView &after)
{
    const bool focused = after.focused;
    ForgetResultHolderAway(after);
    if (!focused) SendFocused(FocusNode(before), false);
    SendEvent(NODE_FRAME_ID, "org.a11y.atspi.Event.Window", focused ? "Activate" : "Deactivate", "", 0, 0,
              EventData{"Calculator", -1});
    SendObjectEvent(NODE_FRAME_ID, "StateChanged", "active", focused ? 1 : 0, 0, nullptr);
    if (focused) SendFocused(FocusNode(after), true);
}

// Another panel or theme moved the accessible focus within the window.
void SendFocusMove(const A11yView &before, const A11yView &after)
{
    const int from = FocusNode(before), to = FocusNode(after);
    if (from == to) return;
    ForgetResultHolderAway(after);
    SendFocused(from, false);
    SendFocused(to, true);
}

// The deletion goes out before the insertion, because deletedAt counts in the old expression and
// insertedAt in the new one. If "12+3" becomes "12*3" with one character changed at 2, clients
// hear delete 2, 1, "+" and then insert 2, 1, "*".
void SendTextEvents(const A11yView &before, const A11yView &after, const A11yChanges &changes)
{
    // Both pieces share this buffer, which works because appending to a message copies the string.
    // It holds 1000 characters and the terminator, so neither length may exceed that.
    char piece[A11Y_EXPRESSION_SIZE];
    if (changes.deletedLength > 0) {
        std::memcpy(piece, before.expression + changes.deletedAt, static_cast<size_t>(changes.deletedLength));
        piece[changes.deletedLength] = '\0';
        SendObjectEvent(NODE_ENTRY_ID, "TextChanged", "delete", changes.deletedAt, changes.deletedLength, piece);
    }
    if (changes.insertedLength > 0) {
        std::memcpy(piece, after.expression + changes.insertedAt, static_cast<size_t>(changes.insertedLength));
        piece[changes.insertedLength] = '\0';
        SendObjectEvent(NODE_ENTRY_ID, "TextChanged", "insert", changes.insertedAt, changes.insertedLength, piece);
    }
}

void SendResultEvents(const A11yView &before, const A11yView &after)
{
    const int oldLength = static_cast<int>(std::strlen(before.result));
    const int newLength = static_cast<int>(std::strlen(after.result));
    if (oldLength > 0) SendObjectEvent(NODE_STATUS_ID, "TextChanged", "delete", 0, oldLength, before.result);
    if (newLength > 0) SendObjectEvent(NODE_STATUS_ID, "TextChanged", "insert", 0, newLength, after.result);
    SendDescription(NODE_ENTRY_ID, after.result);
    const int focus = FocusNode(after);
    SetResultHolder(newLength > 0 && focus >= 0 && focus != NODE_ENTRY_ID ? focus : -1, after);
}

// The panel and each of its own children (the entry shows with every
// panel), which clients may hold states of.
void SendShowing(int panelNode, bool shown)
{
    const TreeNode &panel = NodeAt(panelNode);
    for (int i = -1; i < panel.childCount; ++i) {
        const int id = i < 0 ? panelNode : panel.firstChild + i;
        SendObjectEvent(id, "StateChanged", "showing", shown ? 1 : 0, 0, nullptr);
        SendObjectEvent(id, "StateChanged", "visible", shown ? 1 : 0, 0, nullptr);
    }
}

// The entry goes from one parent to the other, the first child of each.
void SendEntryMove(int from, int to)
{
    SendReferenceEvent(from, "ChildrenChanged", "remove", 0, NODE_ENTRY_ID);
    SendReferenceEvent(to, "ChildrenChanged", "add", 0, NODE_ENTRY_ID);
    SendReferenceEvent(NODE_ENTRY_ID, "PropertyChange", "accessible-parent", 0, to);
}

// The lower panel shown: the entry leaves the keypad before it hides, and
// comes into it once it shows.
void SendPanelEvents(const A11yView &before, const A11yView &after)
{
    const int from = EntryParent(before), to = EntryParent(after);
    if (from != to && from == NODE_KEYPAD) SendEntryMove(from, to);
    SendShowing(PanelNode(before.panel), false);
    SendShowing(PanelNode(after.panel), true);
    if (from != to && to == NODE_KEYPAD) SendEntryMove(from, to);
}

}  // namespace

void SendChangeEvents(const A11yView &before, const A11yView &after, const A11yChanges &changes)
{
    if (changes.textChanged) SendTextEvents(before, after, changes);
    if (changes.caretMoved) SendObjectEvent(NODE_ENTRY_ID, "TextCaretMoved", "", after.caret, 0, nullptr);
    if (changes.resultChanged) SendResultEvents(before, after);
    if (changes.panelChanged) SendPanelEvents(before, after);
    if (changes.themeChanged) {
        if (before.theme >= 0) SendObjectEvent(CellNode(A11Y_PANEL_THEMES, before.theme), "StateChanged", "checked", 0, 0, nullptr);
        if (after.theme >= 0) SendObjectEvent(CellNode(A11Y_PANEL_THEMES, after.theme), "StateChanged", "checked", 1, 0, nullptr);
    }
    if (changes.focusChanged) SendWindowFocus(before, after);
    else if (changes.panelChanged || changes.themeChanged) SendFocusMove(before, after);
}

void SendFirstFocus(const A11yView &view)
{
    if (!view.focused) return;
    A11yView before = view;
    before.focused = false;
    SendWindowFocus(before, view);
}
