/*
 * Copy and paste on Wayland (needs the Wayland backend, the headless sway
 * rig and wl-clipboard): the clipboard and the primary selection with
 * wl-copy and wl-paste as the other program. What the calculator ends up
 * with is read back through its own copy: a click on the result line puts
 * the result on both selections, which wl-paste then prints.
 */
#include "screen_view.h"
#include "wayland_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

constexpr int RESULT_MIDDLE_Y = screen::RESULT_TOP + screen::LINE_HEIGHT / 2;
constexpr int EXPRESSION_MIDDLE_Y = screen::EXPRESSION_TOP + screen::LINE_HEIGHT / 2;
constexpr double OWNER_TIMEOUT_S = 10;
// One wl-paste: a live owner answers at once; a stopped one never does, so
// a read that long is given up and tried again.
constexpr double READ_TIMEOUT_S = 2;

class WaylandSelectionTest : public testing::Test, protected e2e::WaylandTest {
protected:
    static void SetUpTestSuite()
    {
        StartRig(wh::CompositorOptions{});
    }
    static void TearDownTestSuite()
    {
        StopRig();
    }
    void SetUp() override
    {
        ASSERT_NE(server.input, nullptr) << "no compositor: " << startError;
        ASSERT_TRUE(e2e::OpenOnWayland(server, &run));
    }
    void TearDown() override
    {
        if (owner.pid > 0) kill(owner.pid, SIGCONT);
        xh::KillChild(&owner);
        e2e::EndWaylandRun(server, &run);
    }

    // wl-copy holds the selection with the text until another takes it.
    testing::AssertionResult Offer(const std::string &text, bool primary = false)
    {
        xh::LaunchOptions launch;
        launch.argv = {CALC_WL_COPY_PATH, "--foreground"};
        if (primary) launch.argv.push_back("--primary");
        launch.argv.push_back("--");
        launch.argv.push_back(text);
        launch.extraEnv = wh::ClientEnvironment(server);
        if (!xh::Launch(launch, &owner)) return testing::AssertionFailure() << xh::LastError();
        // Taken once wl-paste reads it back.
        std::string now;
        const double deadline = xh::Now() + OWNER_TIMEOUT_S;
        while (!(Read(&now, primary) && now == text)) {
            if (xh::Now() > deadline) return testing::AssertionFailure() << "wl-copy never offered " << text;
            xh::SleepMs(20);
        }
        return testing::AssertionSuccess();
    }

    bool Read(std::string *text, bool primary = false)
    {
        xh::LaunchOptions launch;
        launch.argv = {CALC_WL_PASTE_PATH, "--no-newline"};
        if (primary) launch.argv.push_back("--primary");
        launch.extraEnv = wh::ClientEnvironment(server);
        xh::ChildProcess child;
        if (!xh::Launch(launch, &child)) return false;
        xh::ExitStatus status;
        if (!xh::WaitForExit(&child, READ_TIMEOUT_S, &status)) {
            xh::KillChild(&child);
            return false;
        }
        *text = xh::ChildStdout(child);
        return status.exited && status.code == 0;
    }

    bool Click(int x, int y, uint32_t button = BTN_LEFT)
    {
        return wh::MovePointer(&server, run.window.x + x, run.window.y + y) && wh::PressButton(&server, button) &&
               wh::ReleaseButton(&server, button);
    }

    bool ShiftInsert()
    {
        return wh::PressKey(&server, KEY_LEFTSHIFT) && wh::TapKey(&server, KEY_INSERT) &&
               wh::ReleaseKey(&server, KEY_LEFTSHIFT);
    }

    // Enter, then a click on the result, which copies it; what both selections then hold.
    testing::AssertionResult ResultIs(const std::string &expected)
    {
        if (!wh::TapKey(&server, KEY_ENTER)) return testing::AssertionFailure() << wh::LastError();
        std::string clipboard, primary;
        const double deadline = xh::Now() + OWNER_TIMEOUT_S;
        do {
            xh::SleepMs(50);
            if (!Click(screen::WIDTH / 2, RESULT_MIDDLE_Y)) return testing::AssertionFailure() << wh::LastError();
            xh::SleepMs(50);
            Read(&clipboard);
            Read(&primary, true);
        } while ((clipboard != expected || primary != expected) && xh::Now() < deadline);
        if (clipboard == expected && primary == expected) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the clipboard holds \"" << clipboard << "\", the primary selection \""
                                           << primary << "\", not \"" << expected << "\"";
    }

    e2e::WaylandRun run;
    xh::ChildProcess owner;
};

TEST_F(WaylandSelectionTest, AClickOnTheResultCopiesItToBothSelections)
{
    ASSERT_TRUE(Offer("stale"));
    ASSERT_TRUE(wh::TypeText(&server, "12+3"));
    EXPECT_TRUE(ResultIs("15"));
}

TEST_F(WaylandSelectionTest, ShiftInsertPastesTheClipboardAtTheCaret)
{
    ASSERT_TRUE(wh::TypeText(&server, "2*"));
    ASSERT_TRUE(Offer(" 12+3\n"));
    ASSERT_TRUE(ShiftInsert());
    xh::SleepMs(200);
    EXPECT_TRUE(ResultIs("27")) << "the expression should be 2*12+3";
}

// Keys typed right after a paste wait for its text: the owner answers
// through another process, so without the wait "+3" would land before "12".
TEST_F(WaylandSelectionTest, KeysAfterAPasteComeAfterItsText)
{
    ASSERT_TRUE(Offer("12"));
    ASSERT_TRUE(ShiftInsert());
    ASSERT_TRUE(wh::TypeText(&server, "+3"));
    EXPECT_TRUE(ResultIs("15")) << "the expression should be 12+3";
}

// Keys that pile up while the calculator is stopped are all taken, in their
// order, once it runs again. A few hundred events: the compositor drops a
// client that reads nothing for a few thousand (its buffer for the client
// fills), long before the core's batch bound is reached.
TEST_F(WaylandSelectionTest, KeysPiledUpWhileStoppedAreTakenInOrder)
{
    ASSERT_EQ(kill(run.child.pid, SIGSTOP), 0);
    std::string expression = "1";
    for (int i = 0; i < 60; ++i) expression += i % 2 == 0 ? "+2" : "-1";
    const bool typed = wh::TypeText(&server, expression);
    ASSERT_EQ(kill(run.child.pid, SIGCONT), 0);
    ASSERT_TRUE(typed);
    EXPECT_TRUE(ResultIs("31")) << xh::ChildStderr(run.child);
}

TEST_F(WaylandSelectionTest, AMiddleClickPlacesTheCaretAndPastesThePrimarySelection)
{
    ASSERT_TRUE(wh::TypeText(&server, "5"));
    ASSERT_TRUE(Offer("2*", true));
    // Left of the "5": the caret goes to the start, and the text in front.
    ASSERT_TRUE(Click(screen::TEXT_LEFT + 2, EXPRESSION_MIDDLE_Y, BTN_MIDDLE));
    xh::SleepMs(200);
    ASSERT_TRUE(wh::TypeText(&server, "3"));
    EXPECT_TRUE(ResultIs("70")) << "the expression should be 2*35";
}

TEST_F(WaylandSelectionTest, ATextThatCannotBeTypedIsRefusedWhole)
{
    ASSERT_TRUE(wh::TypeText(&server, "9"));
    ASSERT_TRUE(Offer("1,5"));
    ASSERT_TRUE(ShiftInsert());
    xh::SleepMs(200);
    EXPECT_TRUE(ResultIs("9"));
}

// An owner that never answers (a stopped wl-copy): typing goes on at once,
// and the paste is given up without a trace.
// The keys typed after the paste wait for it, so they come once it is given
// up (after a second); until then the stopped owner still holds the clipboard.
TEST_F(WaylandSelectionTest, AnOwnerThatNeverAnswersCostsOnlyThatPaste)
{
    ASSERT_TRUE(Offer("6*7"));
    ASSERT_EQ(kill(owner.pid, SIGSTOP), 0);
    ASSERT_TRUE(ShiftInsert());
    ASSERT_TRUE(wh::TypeText(&server, "4+4"));
    EXPECT_TRUE(ResultIs("8"));
}

// A window that no output shows gets no frame callbacks: its frames wait
// for one without holding up the frame loop, which goes on taking keys (the
// Copy key's copy of the result comes through while it is hidden) and shows
// the latest frame once the window is back.
TEST_F(WaylandSelectionTest, AHiddenWindowGoesOnTakingInput)
{
    const std::string window = std::string("[app_id=\"") + e2e::APP_ID + "\"] ";
    ASSERT_TRUE(wh::Sway(server, window + "move position 3000 0")) << wh::LastError();
    xh::SleepMs(100);
    ASSERT_TRUE(wh::TypeText(&server, "12+3"));
    ASSERT_TRUE(wh::TapKey(&server, KEY_ENTER));
    ASSERT_TRUE(wh::TapKey(&server, KEY_COPY));
    std::string clipboard;
    const double deadline = xh::Now() + OWNER_TIMEOUT_S;
    while (!(Read(&clipboard) && clipboard == "15") && xh::Now() < deadline) xh::SleepMs(50);
    EXPECT_EQ(clipboard, "15");
    ASSERT_TRUE(wh::Sway(server, window + "move position 0 0")) << wh::LastError();
    ASSERT_TRUE(wh::FindWindow(server, e2e::APP_ID, &run.window));
    // Shown again: the result line is no longer the start background.
    RgbImage last;
    auto shown = [](const RgbImage &image) {
        return image.width == screen::WIDTH && !xh::RegionIs(image, 0, screen::RESULT_TOP, screen::WIDTH,
                                                             screen::LINE_HEIGHT, e2e::START_BACKGROUND);
    };
    EXPECT_TRUE(e2e::AwaitWindowPixels(server, run.window, shown, e2e::START_TIMEOUT_S, &last));
}

}  // namespace
