// The object tree as a client walks it, in each lower panel: parents,
// indexes and children agree both ways; the entry sits in the keypad only
// while the keypad shows; the result is the description of the entry and of
// the swatch or help line that holds it, nobody else's.
#include "a11y_focus.h"
#include "a11y_tree.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

A11yView ViewOf(int panel)
{
    A11yView view{};
    view.panel = panel;
    // The swatch that holds the focus in the themes panel, as the description test below expects.
    view.theme = 27;
    view.focused = true;
    view.windowWidth = 500;
    view.windowHeight = 800;
    view.entry = A11yBox{27, 27, 446, 54};
    view.status = A11yBox{27, 129, 446, 54};
    // Starts at 240 and ends at 240 + 560 = 800, the window's bottom edge; the entry at y 27 lies
    // above it, outside this box.
    view.lower = A11yBox{0, 240, 500, 560};
    std::strcpy(view.result, "15");
    return view;
}

constexpr int PANELS[] = {A11Y_PANEL_KEYPAD, A11Y_PANEL_THEMES, A11Y_PANEL_HELP};

TEST(A11yTree, EveryNodeIsTheChildItsParentListsAtItsIndex)
{
    for (const int panel : PANELS) {
        const A11yView view = ViewOf(panel);
        // Counts how often each node turns up as a child over the whole walk, whichever parent
        // lists it.
        int listed[NODE_COUNT] = {};
        for (int id = 0; id < NODE_COUNT; ++id) {
            const int count = NodeChildCount(view, id);
            for (int index = 0; index < count; ++index) {
                const int child = NodeChild(view, id, index);
                // Stops the test before a -1 could be used as an index into the counts; 0 is
                // refused too, as the root is nobody's child.
                ASSERT_GT(child, 0) << "panel " << panel << ", node " << id << ", child " << index;
                EXPECT_EQ(NodeParent(view, child), id) << "panel " << panel << ", node " << child;
                EXPECT_EQ(NodeIndexInParent(view, child), index) << "panel " << panel << ", node " << child;
                ++listed[child];
            }
            // One past the last child and -1 are the nearest indexes outside the list on either
            // side.
            EXPECT_EQ(NodeChild(view, id, count), -1) << "panel " << panel << ", node " << id;
            EXPECT_EQ(NodeChild(view, id, -1), -1) << "panel " << panel << ", node " << id;
        }
        EXPECT_EQ(NodeParent(view, NODE_APP), -1);
        EXPECT_EQ(listed[NODE_APP], 0);
        // Exactly one listing each means that no node is lost or shared, including the nodes of
        // panels that are not showing.
        for (int id = 1; id < NODE_COUNT; ++id) EXPECT_EQ(listed[id], 1) << "panel " << panel << ", node " << id;
    }
}

TEST(A11yTree, TheEntryIsTheKeypadsFirstChildOnlyWhileTheKeypadShows)
{
    struct Case {
        int panel, parent, frameChildren, keypadChildren, equalsIndex;
    };
    // The entry moves between two parents, so one gains the child that the other loses: 4 + 31 and
    // 5 + 30 are both 35. As first child it shifts its siblings by one, which puts the keypad's
    // cell 29 at index 30 with the entry and at 29 without it.
    const Case cases[] = {
        {A11Y_PANEL_KEYPAD, NODE_KEYPAD, 4, 31, 30},
        {A11Y_PANEL_THEMES, NODE_FRAME_ID, 5, 30, 29},
        {A11Y_PANEL_HELP, NODE_FRAME_ID, 5, 30, 29},
    };
    for (const Case &c : cases) {
        const A11yView view = ViewOf(c.panel);
        EXPECT_EQ(EntryParent(view), c.parent) << c.panel;
        EXPECT_EQ(NodeChild(view, c.parent, 0), NODE_ENTRY_ID) << c.panel;
        EXPECT_EQ(NodeChildCount(view, NODE_FRAME_ID), c.frameChildren) << c.panel;
        EXPECT_EQ(NodeChildCount(view, NODE_KEYPAD), c.keypadChildren) << c.panel;
        EXPECT_EQ(NodeIndexInParent(view, CellNode(A11Y_PANEL_KEYPAD, 29)), c.equalsIndex) << c.panel;
        EXPECT_TRUE(NodeShowing(view, NODE_ENTRY_ID)) << c.panel;
    }
}

TEST(A11yTree, TheKeypadsBoxHoldsTheEntryWhileTheEntryIsInIt)
{
    const A11yView keypad = ViewOf(A11Y_PANEL_KEYPAD);
    // The box is the union of the entry's and the lower panel's: the top comes from the entry
    // (27), the left edge, width and bottom (800) from the panel, so the height is 773. Without
    // the entry it is the lower panel's box alone.
    const A11yBox holding = NodeBox(keypad, NODE_KEYPAD);
    EXPECT_EQ(holding.x, 0);
    EXPECT_EQ(holding.y, 27);
    EXPECT_EQ(holding.width, 500);
    EXPECT_EQ(holding.height, 800 - 27);
    const A11yBox alone = NodeBox(ViewOf(A11Y_PANEL_THEMES), NODE_KEYPAD);
    EXPECT_EQ(alone.y, 240);
    EXPECT_EQ(alone.height, 560);
}

TEST(A11yTree, TheResultIsTheDescriptionOfTheEntryAndOfItsHolderOnly)
{
    const A11yView view = ViewOf(A11Y_PANEL_THEMES);
    // The themes panel is used because there the holder is a swatch, a different node from the
    // entry, so both must carry the result.
    const int holder = FocusNode(view);
    ASSERT_EQ(holder, CellNode(A11Y_PANEL_THEMES, 27));
    for (int id = 0; id < NODE_COUNT; ++id) {
        const bool hasResult = id == NODE_ENTRY_ID || id == holder;
        EXPECT_EQ(std::strcmp(NodeDescription(view, id, holder), "15") == 0, hasResult) << id;
        // With -1 no node is the holder, so the swatch loses the description while the entry keeps
        // it.
        EXPECT_EQ(std::strcmp(NodeDescription(view, id, -1), "15") == 0, id == NODE_ENTRY_ID) << id;
    }
}

}  // namespace
