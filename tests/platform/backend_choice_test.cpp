/*
 * Which backend a run takes from CALC_BACKEND and WAYLAND_DISPLAY.
 */
#include "backend_table.h"

#include <gtest/gtest.h>

namespace {

struct ChoiceCase {
    const char *forced;          // CALC_BACKEND, null: unset
    const char *waylandDisplay;  // WAYLAND_DISPLAY, null: unset
    BackendChoice expected;
};

TEST(BackendChoiceTest, ForcedNameWinsElseWaylandDisplayElseX11)
{
    const ChoiceCase cases[] = {
        {nullptr, nullptr, BACKEND_CHOICE_X11},
        {nullptr, "", BACKEND_CHOICE_X11},  // set but empty names no compositor
        {nullptr, "wayland-0", BACKEND_CHOICE_WAYLAND_THEN_X11},
        {"", "wayland-0", BACKEND_CHOICE_WAYLAND_THEN_X11},
        {"x11", "wayland-0", BACKEND_CHOICE_X11},
        {"wayland", nullptr, BACKEND_CHOICE_WAYLAND},
        {"wayland", "wayland-0", BACKEND_CHOICE_WAYLAND},
        {"X11", nullptr, BACKEND_CHOICE_UNKNOWN},  // the names are lower case
        {"gtk", "wayland-0", BACKEND_CHOICE_UNKNOWN},
    };
    for (const ChoiceCase &row : cases) {
        SCOPED_TRACE(std::string(row.forced ? row.forced : "(unset)") + " / " +
                     (row.waylandDisplay ? row.waylandDisplay : "(unset)"));
        EXPECT_EQ(ChooseBackend(row.forced, row.waylandDisplay), row.expected);
    }
}

}  // namespace
