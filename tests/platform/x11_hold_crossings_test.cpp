/*
 * A hold window's crossings as two connections tell them: the pointer is
 * held only when it entered the window where it lies now and no leave came
 * after, whichever order the two connections are read in.
 */
#include "x11_hold_crossings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

enum StepKind { PLACE, ENTER, LEAVE };

struct Step {
    StepKind kind;
    unsigned long serial;  // PLACE: the first request's; ENTER: the event's
    unsigned long time;    // ENTER, LEAVE: the server's time
};

struct Case {
    const char *what;
    std::vector<Step> steps;  // in the order they are read
    bool inside;
};

constexpr unsigned long WRAP = 0xffffffffu;  // the last millisecond before the server's clock wraps

TEST(X11HoldCrossings, HeldOnlyAfterAnEntryOfTheWindowWhereItIsWithNoLeaveAfter)
{
    const Case cases[] = {
        {"placed, nothing told", {{PLACE, 10, 0}}, false},
        {"entered as it was mapped", {{PLACE, 10, 0}, {ENTER, 11, 500}}, true},
        {"entered, then left", {{PLACE, 10, 0}, {ENTER, 11, 500}, {LEAVE, 0, 520}}, false},
        {"the leave read before the entry that came after it",
         {{PLACE, 10, 0}, {LEAVE, 0, 480}, {ENTER, 12, 500}}, true},
        {"the leave read after the entry it ends", {{PLACE, 10, 0}, {ENTER, 12, 500}, {LEAVE, 0, 530}}, false},
        {"an old leave read late", {{PLACE, 10, 0}, {ENTER, 12, 500}, {LEAVE, 0, 470}}, true},
        {"entry and leave in one millisecond: a doubt holds nothing",
         {{PLACE, 10, 0}, {ENTER, 12, 500}, {LEAVE, 0, 500}}, false},
        {"the same, read the other way round", {{PLACE, 10, 0}, {LEAVE, 0, 500}, {ENTER, 12, 500}}, false},
        {"left and entered again", {{PLACE, 10, 0}, {ENTER, 11, 500}, {LEAVE, 0, 520}, {ENTER, 13, 560}}, true},
        {"an entry of the place before, read after the window moved",
         {{PLACE, 10, 0}, {PLACE, 20, 0}, {ENTER, 19, 500}}, false},
        {"moved away from under the pointer", {{PLACE, 10, 0}, {ENTER, 11, 500}, {PLACE, 20, 0}}, false},
        {"moved under the pointer: the move's own entry", {{PLACE, 10, 0}, {PLACE, 20, 0}, {ENTER, 20, 500}}, true},
        {"entered across the clock's wrap", {{PLACE, 10, 0}, {LEAVE, 0, WRAP - 5}, {ENTER, 11, 3}}, true},
        {"left across the clock's wrap", {{PLACE, 10, 0}, {ENTER, 11, WRAP - 5}, {LEAVE, 0, 3}}, false},
    };
    for (const Case &c : cases) {
        X11HoldCrossings crossings{};
        for (const Step &step : c.steps) {
            if (step.kind == PLACE) X11HoldPlaced(&crossings, step.serial);
            if (step.kind == ENTER) X11HoldEntered(&crossings, step.serial, step.time);
            if (step.kind == LEAVE) X11HoldLeft(&crossings, step.time);
        }
        EXPECT_EQ(X11HoldInside(crossings), c.inside) << c.what;
    }
}

// What the frame wait wakes for: a leave that ends the stay the crossings
// read so far put the pointer in, and no other.
TEST(X11HoldCrossings, ALeaveEndsAStayOnlyWhenNoLaterEntryWasReadBeforeIt)
{
    X11HoldCrossings crossings{};
    X11HoldPlaced(&crossings, 10);
    EXPECT_FALSE(X11HoldLeft(&crossings, 400)) << "a leave before any entry ended nothing";
    EXPECT_FALSE(X11HoldEntered(&crossings, 9, 450)) << "an entry from before the placing was taken";
    ASSERT_TRUE(X11HoldEntered(&crossings, 11, 500));
    EXPECT_FALSE(X11HoldLeft(&crossings, 480)) << "a leave from before the entry read ended the stay";
    EXPECT_TRUE(X11HoldInside(crossings));
    EXPECT_TRUE(X11HoldLeft(&crossings, 500)) << "a leave in the entry's millisecond did not end it";
    EXPECT_FALSE(X11HoldInside(crossings));
    EXPECT_FALSE(X11HoldLeft(&crossings, 530)) << "a second leave ended the stay again";
}

}  // namespace
