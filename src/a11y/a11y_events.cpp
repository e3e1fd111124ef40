/*
 * Events: what changed in a frame, as the AT-SPI signals a screen reader
 * listens to, in the order the changes happened: text, caret, result, panel,
 * theme, focus. A window that has the focus when the module registers is
 * told of as if the focus had just come.
 */
#include "a11y_focus.h"
#include "a11y_service.h"
#include "a11y_tree.h"

#include <cstdio>
#include <cstring>

namespace {

// AtspiLive: a new result waits for the screen reader to finish speaking.
constexpr int LIVE_POLITE = 1;

void NodePath(int id, char *path, int capacity)
{
    if (id == NODE_APP) {
        std::snprintf(path, static_cast<size_t>(capacity), "/org/a11y/atspi/accessible/root");
    } else {
        std::snprintf(path, static_cast<size_t>(capacity), "/org/a11y/atspi/accessible/%d", id);
    }
}

// One AT-SPI event signal: (detail, detail1, detail2, any_data, properties).
void SendEvent(int id, const char *interface, const char *member, const char *detail, int detail1, int detail2,
               const char *text)
{
    if (module.accessible == nullptr) return;
    char path[64];
    NodePath(id, path, sizeof path);
    sd_bus_message *message = nullptr;
    if (sd_bus_message_new_signal(module.accessible, &message, path, interface, member) < 0) {
        return;
    }
    int r = sd_bus_message_append(message, "sii", detail, detail1, detail2);
    if (r >= 0) r = text != nullptr ? sd_bus_message_append(message, "v", "s", text)
                                   : sd_bus_message_append(message, "v", "i", 0);
    if (r >= 0) r = sd_bus_message_append(message, "a{sv}", 0);
    if (r >= 0) SendAfterKeys(message);
    sd_bus_message_unref(message);
}

void SendObjectEvent(int id, const char *member, const char *detail, int detail1, int detail2, const char *text)
{
    SendEvent(id, "org.a11y.atspi.Event.Object", member, detail, detail1, detail2, text);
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
    if (!focused) SendFocused(FocusNode(before), false);
    SendEvent(NODE_FRAME_ID, "org.a11y.atspi.Event.Window", focused ? "Activate" : "Deactivate", "", 0, 0, "Calculator");
    SendObjectEvent(NODE_FRAME_ID, "StateChanged", "active", focused ? 1 : 0, 0, nullptr);
    if (focused) SendFocused(FocusNode(after), true);
}

// Another panel or theme moved the accessible focus within the window.
void SendFocusMove(const A11yView &before, const A11yView &after)
{
    const int from = FocusNode(before), to = FocusNode(after);
    if (from == to) return;
    SendFocused(from, false);
    SendFocused(to, true);
}

void SendTextEvents(const A11yView &before, const A11yView &after, const A11yChanges &changes)
{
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
    // A screen reader speaks the entry's new description while the entry has
    // the focus, and some also an announcement: only one of them is made.
    SendObjectEvent(NODE_ENTRY_ID, "PropertyChange", "accessible-description", 0, 0, after.result);
    if (newLength > 0 && FocusNode(after) != NODE_ENTRY_ID) {
        SendObjectEvent(NODE_STATUS_ID, "Announcement", "", LIVE_POLITE, 0, after.result);
    }
}

// The panel and each of its children, which clients may hold states of.
void SendShowing(int panelNode, bool shown)
{
    const TreeNode &panel = NodeAt(panelNode);
    for (int i = -1; i < panel.childCount; ++i) {
        const int id = i < 0 ? panelNode : NodeChild(panelNode, i);
        SendObjectEvent(id, "StateChanged", "showing", shown ? 1 : 0, 0, nullptr);
        SendObjectEvent(id, "StateChanged", "visible", shown ? 1 : 0, 0, nullptr);
    }
}

}  // namespace

void SendChangeEvents(const A11yView &before, const A11yView &after, const A11yChanges &changes)
{
    if (changes.textChanged) SendTextEvents(before, after, changes);
    if (changes.caretMoved) SendObjectEvent(NODE_ENTRY_ID, "TextCaretMoved", "", after.caret, 0, nullptr);
    if (changes.resultChanged) SendResultEvents(before, after);
    if (changes.panelChanged) {
        SendShowing(PanelNode(before.panel), false);
        SendShowing(PanelNode(after.panel), true);
    }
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
