/*
 * The object tree a screen reader sees: fixed nodes, created once, and what
 * each shows of a view (name, role, states, box).
 *
 *   0 application "Calculator"
 *   1   frame "Calculator"
 *   2     entry "Expression"        (its description is the current result)
 *   3     status bar "Result"
 *   4     panel "Keypad"            5..34 the buttons, in action-code order
 *  35     panel "Themes"           36..65 the swatches
 *  66     panel "Help"             67..74 the help lines
 *
 * The entry is the first child of the keypad while the keypad shows, and the
 * frame's first child while another panel does: a screen reader names the
 * containers that differ between the old focus and the new, so the focus
 * coming back from the theme picker or the help page to the entry is heard
 * as "Keypad" and then the entry.
 */
#ifndef CALC_A11Y_TREE_H
#define CALC_A11Y_TREE_H

#include "a11y_module.h"

#include <cstdint>

enum NodeKind {
    NODE_APPLICATION,
    NODE_FRAME,
    NODE_ENTRY,
    NODE_STATUS,
    NODE_PANEL,
    NODE_BUTTON,
    NODE_SWATCH,
    NODE_HELP_LINE,
};

constexpr int NODE_APP = 0;
constexpr int NODE_FRAME_ID = 1;
constexpr int NODE_ENTRY_ID = 2;
constexpr int NODE_STATUS_ID = 3;
constexpr int NODE_KEYPAD = 4;
constexpr int NODE_THEMES = NODE_KEYPAD + 1 + A11Y_CELL_COUNT;
constexpr int NODE_HELP = NODE_THEMES + 1 + A11Y_CELL_COUNT;
constexpr int NODE_COUNT = NODE_HELP + 1 + A11Y_HELP_LINE_COUNT;

struct TreeNode {
    NodeKind kind;
    int parent;         // -1 for the application; the entry's follows the view (NodeParent)
    int indexInParent;  // among the children other than the entry
    int firstChild;     // children follow one another, but the frame's (see NodeChild)
    int childCount;     // the children other than the entry
    int panel;          // A11yPanel of a panel and its children, else -1
    int cell;           // a button's, swatch's or help line's index, else -1
};

const TreeNode &NodeAt(int id);

// The entry's parent in the view: the keypad while it shows, else the frame.
int EntryParent(const A11yView &view);

// The node's parent (-1 for the application), its index there, its number
// of children and its child at index (-1 when there is none), in the view.
int NodeParent(const A11yView &view, int id);
int NodeIndexInParent(const A11yView &view, int id);
int NodeChildCount(const A11yView &view, int id);
int NodeChild(const A11yView &view, int id, int index);

// The panel node that shows the given A11yPanel.
int PanelNode(int panel);

// The node of a button, swatch or help line in the panel.
int CellNode(int panel, int cell);

// The AT-SPI role number.
uint32_t NodeRole(int id);
const char *NodeRoleName(int id);

// The name a screen reader says; may use the buffer.
const char *NodeName(const A11yView &view, int id, char *buffer, int capacity);

// The entry's is the result; that of resultHolder (a swatch or help line
// with the focus, or -1) is the result heard while it had the focus.
const char *NodeDescription(const A11yView &view, int id, int resultHolder);

// A keypad button's keyboard key, or "" where it has none.
const char *ButtonKeyBinding(int code);

// The AT-SPI state set, two words of 32 bits.
void NodeStates(const A11yView &view, int id, uint32_t states[2]);

// Whether the node shows on the screen now.
bool NodeShowing(const A11yView &view, int id);

// The node's box in window pixels.
A11yBox NodeBox(const A11yView &view, int id);

#endif
