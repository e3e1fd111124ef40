/*
 * Focus events: only a real change of the keyboard focus counts; grabs and
 * the pointer's windows do not.
 */
#include "x11_focus.h"

#include <gtest/gtest.h>
// After GoogleTest, whose names X.h's macros (None) would spoil.
#include <X11/X.h>

namespace {

TEST(X11Focus, GrabsAndPointerDetailsDoNotMoveTheFocus)
{
    const struct {
        int mode, detail;
        bool counts;
    } cases[] = {
        // Another window clicked, or Alt+Tab's choice made: the focus moves.
        {NotifyNormal, NotifyNonlinear, true},
        {NotifyNormal, NotifyAncestor, true},
        {NotifyNormal, NotifyVirtual, true},
        {NotifyNormal, NotifyInferior, true},
        {NotifyNormal, NotifyNonlinearVirtual, true},
        {NotifyWhileGrabbed, NotifyNonlinear, true},
        // A keyboard grab starts or ends: the focus stays where it was.
        {NotifyGrab, NotifyNonlinear, false},
        {NotifyUngrab, NotifyNonlinear, false},
        {NotifyGrab, NotifyAncestor, false},
        // Told to the pointer's window, not to the one with the focus.
        {NotifyNormal, NotifyPointer, false},
        {NotifyNormal, NotifyPointerRoot, false},
        {NotifyNormal, NotifyDetailNone, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(X11FocusReallyChanges(c.mode, c.detail), c.counts) << "mode " << c.mode << ", detail " << c.detail;
    }
}

}  // namespace
