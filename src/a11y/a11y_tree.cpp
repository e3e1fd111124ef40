/*
 * The object tree: the fixed nodes and what each shows of a view.
 */
#include "a11y_tree.h"

#include "a11y_focus.h"

#include <cstdio>

namespace {

// AT-SPI's role and state numbers (AtspiRole, AtspiStateType).
constexpr uint32_t ROLE_APPLICATION = 75;
constexpr uint32_t ROLE_FRAME = 23;
constexpr uint32_t ROLE_ENTRY = 79;
constexpr uint32_t ROLE_STATUS_BAR = 54;
constexpr uint32_t ROLE_PANEL = 39;
constexpr uint32_t ROLE_PUSH_BUTTON = 43;
constexpr uint32_t ROLE_RADIO_BUTTON = 44;
constexpr uint32_t ROLE_LABEL = 29;

// Bit positions in a state set that spans two 32-bit words. Values from 32 up belong to the second
// word, so SetState has to split them.
enum StateBit : int {
    STATE_ACTIVE = 1,
    STATE_CHECKED = 4,
    STATE_EDITABLE = 7,
    STATE_ENABLED = 8,
    STATE_FOCUSABLE = 11,
    STATE_FOCUSED = 12,
    STATE_RESIZABLE = 21,
    STATE_SENSITIVE = 24,
    STATE_SHOWING = 25,
    STATE_SINGLE_LINE = 26,
    STATE_VISIBLE = 30,
    STATE_SELECTABLE_TEXT = 38,
    STATE_CHECKABLE = 41,
    STATE_READ_ONLY = 43,
};

// What a screen reader says for each keypad button, and its key, in action-code order.
struct ButtonWords {
    const char *name;
    const char *key;
};

// The row number is the cell number, which also picks the label and box in the view, so rows can't
// be reordered alone: "7" is row 10 and must stay there. A missing row would still compile and
// leave null pointers at the end.
constexpr ButtonWords BUTTON_WORDS[A11Y_CELL_COUNT] = {
    {"root", ""},
    {"logarithm", ""},
    {"pi", ""},
    {"clear", "Control_L"},
    {"off", "Escape"},
    {"power", "^"},
    {"caret left", "Left"},
    {"caret right", "Right"},
    {"delete left", "BackSpace"},
    {"factorial", "!"},
    {"7", "7"},
    {"8", "8"},
    {"9", "9"},
    {"open parenthesis", "("},
    {"close parenthesis", ")"},
    {"4", "4"},
    {"5", "5"},
    {"6", "6"},
    {"times", "*"},
    {"divided by", "/"},
    {"1", "1"},
    {"2", "2"},
    {"3", "3"},
    {"plus", "+"},
    {"minus", "-"},
    {"0", "0"},
    {"point", "."},
    {"exponent", "E"},
    {"answer", ""},
    {"equals", "Return"},
};

struct NodeTable {
    TreeNode nodes[NODE_COUNT];
};

// Lays out the part of the tree that is the same for every view. A panel's cells take the ids
// straight after the panel's own, which lets NodeChild and CellNode find them by addition; the
// node ids must leave that room.
NodeTable BuildTable()
{
    NodeTable table{};
    table.nodes[NODE_APP] = TreeNode{NODE_APPLICATION, -1, 0, NODE_FRAME_ID, 1, -1, -1};
    // The four children are the status bar and the three panels. The entry is left out because its
    // parent depends on the view; EntryParent and the functions using it add it in.
    table.nodes[NODE_FRAME_ID] = TreeNode{NODE_FRAME, NODE_APP, 0, NODE_STATUS_ID, 4, -1, -1};
    table.nodes[NODE_ENTRY_ID] = TreeNode{NODE_ENTRY, NODE_FRAME_ID, 0, -1, 0, -1, -1};
    table.nodes[NODE_STATUS_ID] = TreeNode{NODE_STATUS, NODE_FRAME_ID, 0, -1, 0, -1, -1};
    const int panels[A11Y_PANEL_COUNT] = {NODE_KEYPAD, NODE_THEMES, NODE_HELP};
    const NodeKind childKinds[A11Y_PANEL_COUNT] = {NODE_BUTTON, NODE_SWATCH, NODE_HELP_LINE};
    const int childCounts[A11Y_PANEL_COUNT] = {A11Y_CELL_COUNT, A11Y_CELL_COUNT, A11Y_HELP_LINE_COUNT};
    for (int panel = 0; panel < A11Y_PANEL_COUNT; ++panel) {
        const int id = panels[panel];
        // Index 0 in the frame is the status bar's, so the panels take 1 to 3, before any shift
        // for the entry.
        table.nodes[id] = TreeNode{NODE_PANEL, NODE_FRAME_ID, 1 + panel, id + 1, childCounts[panel], panel, -1};
        for (int cell = 0; cell < childCounts[panel]; ++cell) {
            table.nodes[id + 1 + cell] = TreeNode{childKinds[panel], id, cell, -1, 0, panel, cell};
        }
    }
    return table;
}

// Filled during static initialization, so a static initializer in another source file can't count
// on NodeAt.
const NodeTable TABLE = BuildTable();

// Adds one bit and keeps the others, so the caller must clear both words first. Bit 38 goes to
// word 38 / 32 = 1, at position 38 % 32 = 6.
void SetState(uint32_t states[2], int bit)
{
    states[bit / 32] |= 1u << (bit % 32);
}

// The box around both, for a panel that holds the entry too.
A11yBox Union(const A11yBox &a, const A11yBox &b)
{
    // Works on edges, then turns them back into a size: {0, 0, 100, 20} and {0, 30, 80, 50} give
    // right 100 and bottom 80, so {0, 0, 100, 80}.
    const int left = a.x < b.x ? a.x : b.x, top = a.y < b.y ? a.y : b.y;
    const int right = a.x + a.width > b.x + b.width ? a.x + a.width : b.x + b.width;
    const int bottom = a.y + a.height > b.y + b.height ? a.y + a.height : b.y + b.height;
    return A11yBox{left, top, right - left, bottom - top};
}

}  // namespace

// The id isn't checked. The -1 that NodeParent and NodeChild return for "none" must be caught
// before it gets here.
const TreeNode &NodeAt(int id)
{
    return TABLE.nodes[id];
}

// The entry moves in the tree: inside the keypad panel while that is shown, otherwise directly
// under the frame. Parent, index, count and child lookups all ask here, which keeps their answers
// in agreement.
int EntryParent(const A11yView &view)
{
    return view.panel == A11Y_PANEL_KEYPAD ? NODE_KEYPAD : NODE_FRAME_ID;
}

int NodeParent(const A11yView &view, int id)
{
    return id == NODE_ENTRY_ID ? EntryParent(view) : NodeAt(id).parent;
}

// The entry comes first under its parent and pushes the siblings up by one. With the themes shown
// it is in the frame, so the status bar goes from 0 to 1 and the themes panel from 2 to 3; the
// keypad's buttons then keep their table indices.
int NodeIndexInParent(const A11yView &view, int id)
{
    if (id == NODE_APP) return -1;
    if (id == NODE_ENTRY_ID) return 0;
    const int parent = NodeAt(id).parent;
    return NodeAt(id).indexInParent + (parent == EntryParent(view) ? 1 : 0);
}

int NodeChildCount(const A11yView &view, int id)
{
    return NodeAt(id).childCount + (id == EntryParent(view) ? 1 : 0);
}

// The inverse of NodeIndexInParent, with -1 for an index out of range. Leaves have a count of 0
// and return there, before their firstChild of -1 could be used.
int NodeChild(const A11yView &view, int id, int index)
{
    if (index < 0 || index >= NodeChildCount(view, id)) return -1;
    if (id == EntryParent(view)) {
        if (index == 0) return NODE_ENTRY_ID;
        // What remains is an index among the fixed children, as the table counts them.
        --index;
    }
    if (id != NODE_FRAME_ID) return NodeAt(id).firstChild + index;
    // The frame's children don't have consecutive ids, since each panel is followed by its cells,
    // so they are listed. The order must match the indices set in BuildTable.
    const int frameChildren[] = {NODE_STATUS_ID, NODE_KEYPAD, NODE_THEMES, NODE_HELP};
    return frameChildren[index];
}

// The panel must be in range, as it isn't checked. The order has to be the same as in BuildTable.
int PanelNode(int panel)
{
    const int panels[A11Y_PANEL_COUNT] = {NODE_KEYPAD, NODE_THEMES, NODE_HELP};
    return panels[panel];
}

int CellNode(int panel, int cell)
{
    return PanelNode(panel) + 1 + cell;
}

uint32_t NodeRole(int id)
{
    switch (NodeAt(id).kind) {
    case NODE_APPLICATION: return ROLE_APPLICATION;
    case NODE_FRAME: return ROLE_FRAME;
    case NODE_ENTRY: return ROLE_ENTRY;
    case NODE_STATUS: return ROLE_STATUS_BAR;
    case NODE_PANEL: return ROLE_PANEL;
    case NODE_BUTTON: return ROLE_PUSH_BUTTON;
    case NODE_SWATCH: return ROLE_RADIO_BUTTON;
    case NODE_HELP_LINE: return ROLE_LABEL;
    }
    return ROLE_PANEL;
}

// Must be kept in step with NodeRole, so that a node's number and its text name the same role.
const char *NodeRoleName(int id)
{
    switch (NodeAt(id).kind) {
    case NODE_APPLICATION: return "application";
    case NODE_FRAME: return "frame";
    case NODE_ENTRY: return "entry";
    case NODE_STATUS: return "status bar";
    case NODE_PANEL: return "panel";
    case NODE_BUTTON: return "push button";
    case NODE_SWATCH: return "radio button";
    case NODE_HELP_LINE: return "label";
    }
    return "panel";
}

// Only a swatch's name is written to the buffer, cut to the capacity if need be; other names leave
// it untouched. Use the returned pointer, not the buffer, and only while both the buffer and the
// view last.
const char *NodeName(const A11yView &view, int id, char *buffer, int capacity)
{
    const TreeNode &node = NodeAt(id);
    switch (node.kind) {
    case NODE_APPLICATION:
    case NODE_FRAME: return "Calculator";
    case NODE_ENTRY: return "Expression";
    case NODE_STATUS: return "Result";
    case NODE_PANEL: {
        const char *names[A11Y_PANEL_COUNT] = {"Keypad", "Themes", "Help"};
        return names[node.panel];
    }
    case NODE_BUTTON: return BUTTON_WORDS[node.cell].name;
    // Cells count from 0 but the spoken number from 1: cell 0 is "theme 1".
    case NODE_SWATCH: std::snprintf(buffer, static_cast<size_t>(capacity), "theme %d", node.cell + 1); return buffer;
    case NODE_HELP_LINE: return view.helpText[node.cell];
    }
    return "";
}

// A resultHolder of -1 matches no node, which leaves the result on the entry alone.
const char *NodeDescription(const A11yView &view, int id, int resultHolder)
{
    const TreeNode &node = NodeAt(id);
    if (node.kind == NODE_ENTRY || id == resultHolder) return view.result;
    if (node.kind == NODE_BUTTON) return view.labels[node.cell];
    return "";
}

const char *ButtonKeyBinding(int code)
{
    return code >= 0 && code < A11Y_CELL_COUNT ? BUTTON_WORDS[code].key : "";
}

// Nodes outside the panels have panel -1 and count as showing in every view. A cell carries its
// panel's number, so it shows and hides with it.
bool NodeShowing(const A11yView &view, int id)
{
    const TreeNode &node = NodeAt(id);
    return node.panel < 0 || node.panel == view.panel;
}

// Overwrites both words, so the caller needn't clear them. The states depend on the view and must
// be worked out again when it changes.
void NodeStates(const A11yView &view, int id, uint32_t states[2])
{
    states[0] = states[1] = 0;
    const TreeNode &node = NodeAt(id);
    if (node.kind != NODE_APPLICATION) {
        SetState(states, STATE_ENABLED);
        SetState(states, STATE_SENSITIVE);
        if (NodeShowing(view, id)) {
            SetState(states, STATE_SHOWING);
            SetState(states, STATE_VISIBLE);
        }
    }
    switch (node.kind) {
    case NODE_FRAME:
        SetState(states, STATE_RESIZABLE);
        if (view.focused) SetState(states, STATE_ACTIVE);
        break;
    case NODE_ENTRY:
        SetState(states, STATE_EDITABLE);
        SetState(states, STATE_FOCUSABLE);
        SetState(states, STATE_SINGLE_LINE);
        SetState(states, STATE_SELECTABLE_TEXT);
        break;
    case NODE_STATUS:
    case NODE_HELP_LINE: SetState(states, STATE_READ_ONLY); break;
    case NODE_SWATCH:
        SetState(states, STATE_CHECKABLE);
        if (view.theme == node.cell) SetState(states, STATE_CHECKED);
        break;
    default: break;
    }
    // Swatches and help lines can take the focus only while their panel is shown, unlike the
    // entry, which is focusable in every view.
    if (node.kind == NODE_SWATCH || node.kind == NODE_HELP_LINE) {
        if (NodeShowing(view, id)) SetState(states, STATE_FOCUSABLE);
    }
    if (FocusNode(view) == id) SetState(states, STATE_FOCUSED);
}

// Boxes are relative to the window, whose corner is 0, 0. A node of a hidden panel gets a box too,
// so NodeShowing has to tell whether it is on screen.
A11yBox NodeBox(const A11yView &view, int id)
{
    const TreeNode &node = NodeAt(id);
    switch (node.kind) {
    case NODE_APPLICATION:
    case NODE_FRAME: return A11yBox{0, 0, view.windowWidth, view.windowHeight};
    case NODE_ENTRY: return view.entry;
    case NODE_STATUS: return view.status;
    // While the keypad holds the entry its box must cover both areas, or the entry would lie
    // outside its own parent.
    case NODE_PANEL: return id == EntryParent(view) ? Union(view.entry, view.lower) : view.lower;
    // A button and a swatch with the same cell number share one box, because the two panels use
    // the same grid.
    case NODE_BUTTON:
    case NODE_SWATCH: return view.cells[node.cell];
    case NODE_HELP_LINE: return view.helpLines[node.cell];
    }
    return A11yBox{};
}
