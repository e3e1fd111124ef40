/*
 * The calculator beside other X clients, end to end in a private Xvfb: a
 * client whose requests name windows or properties that are not there (a
 * requestor gone before its answer, a forged request) costs only its own
 * answer, with nothing printed; an error on the calculator's own window is
 * told in the shell's words; and the server gone, or our connection to it
 * closed, ends the run with the shell's one line and status 1.
 */
#include "screen_view.h"
#include "selection_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/wait.h>

#include <set>
#include <string>
#include <vector>

namespace {

using e2e::CalculatorTest;

constexpr double OWNER_TIMEOUT_S = 10;
// An atom no server of a test has interned this far.
constexpr Atom NO_SUCH_ATOM = 0x1ffffff0;
constexpr int PRINT_GRACE_MS = 200;
constexpr const char *LOST_LINE = "Calculator: the connection to the display was lost";

class XConnectionTest : public CalculatorTest {
protected:
    void SetUp() override
    {
        CalculatorTest::SetUp();
        ASSERT_TRUE(e2e::OpenCalculator(server, &run));
        ASSERT_TRUE(screen::ParkMouse(server, run));
        clipboard = probe::AtomOf(server.display, "CLIPBOARD");
        utf8 = probe::AtomOf(server.display, "UTF8_STRING");
    }

    // Still running, answering, and silent: every request before this one
    // has been handled by the time its answer comes.
    testing::AssertionResult StillServes(const std::string &expected)
    {
        if (!xh::IsRunning(&run.child)) {
            return testing::AssertionFailure() << "the calculator ended; stderr: " << xh::ChildStderr(run.child);
        }
        const probe::Answer answer = probe::Convert(server.display, clipboard, utf8);
        if (!answer.answered) return testing::AssertionFailure() << "no answer to a plain paste";
        if (answer.bytes != expected) {
            return testing::AssertionFailure() << "the paste gave '" << answer.bytes << "', not '" << expected << "'";
        }
        // A failure of ours would be told after the frame it wakes, which
        // may follow the answer by a few milliseconds.
        xh::SleepMs(PRINT_GRACE_MS);
        const std::string err = xh::ChildStderr(run.child);
        if (!err.empty()) return testing::AssertionFailure() << "the calculator printed: " << err;
        return testing::AssertionSuccess();
    }

    Atom clipboard = None;
    Atom utf8 = None;
};

// Each target the calculator serves, asked by a window destroyed right
// after asking: the answer's requests all meet a window that is gone.
TEST_F(XConnectionTest, ARequestorGoneBeforeItsAnswerCostsOnlyThatAnswer)
{
    Display *display = server.display;
    ASSERT_TRUE(probe::CopyFifteen(server, run));
    const char *targets[] = {"UTF8_STRING", "STRING", "TARGETS", "TIMESTAMP", "MULTIPLE", "text/html"};
    const Atom property = probe::AtomOf(display, "CALC_TEST_ANSWER");
    const Atom pairsType = probe::AtomOf(display, "ATOM_PAIR");
    for (int round = 0; round < 10; ++round) {
        for (const char *name : targets) {
            const Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
            const Atom target = probe::AtomOf(display, name);
            const long pairs[] = {static_cast<long>(utf8), static_cast<long>(property)};
            XChangeProperty(display, requestor, property, pairsType, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(pairs), 2);
            XConvertSelection(display, clipboard, target, property, requestor, CurrentTime);
            XDestroyWindow(display, requestor);
            XFlush(display);
        }
    }
    XSync(display, False);
    EXPECT_TRUE(StillServes("15"));
}

// Forged requests, as any client can send them, before and after the
// calculator owns CLIPBOARD (a refusal is sent to the requestor too).
TEST_F(XConnectionTest, ForgedRequestsNamingWhatIsNotThereEndOnlyThemselves)
{
    Display *display = server.display;
    const Window gone = probe::GoneWindow(display);
    const Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = probe::AtomOf(display, "CALC_TEST_ANSWER");
    const Atom multiple = probe::AtomOf(display, "MULTIPLE");
    const Atom pairsType = probe::AtomOf(display, "ATOM_PAIR");
    struct Case {
        const char *what;
        Window requestor;
        Atom target;
        Atom property;
        std::vector<long> pairs;  // written to the requestor's property first, when any
    };
    const std::vector<Case> cases = {
        {"a requestor that does not exist", gone, utf8, property, {}},
        {"the targets, for a requestor that does not exist", gone, probe::AtomOf(display, "TARGETS"), property, {}},
        {"MULTIPLE, for a requestor that does not exist", gone, multiple, property, {}},
        {"a property that is no atom", own, utf8, NO_SUCH_ATOM, {}},
        {"MULTIPLE without its list of pairs", own, multiple, property, {}},
        {"MULTIPLE naming a property that is no atom",
         own,
         multiple,
         property,
         {static_cast<long>(utf8), static_cast<long>(NO_SUCH_ATOM)}},
        {"MULTIPLE naming a target that is no atom",
         own,
         multiple,
         property,
         {static_cast<long>(NO_SUCH_ATOM), static_cast<long>(probe::AtomOf(display, "CALC_TEST_PAIR"))}},
    };
    for (bool owner : {false, true}) {
        if (owner) {
            ASSERT_TRUE(probe::CopyFifteen(server, run));
        }
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (owner ? ", owning" : ", not owning"));
            XDeleteProperty(display, own, property);
            if (!c.pairs.empty()) {
                XChangeProperty(display, own, property, pairsType, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(c.pairs.data()),
                                static_cast<int>(c.pairs.size()));
            }
            probe::ForgeRequest(display, run.window, c.requestor, clipboard, c.target, c.property);
            XSync(display, False);
            EXPECT_TRUE(StillServes(owner ? "15" : ""));
        }
    }
    XDestroyWindow(display, own);
    XSync(display, False);
}

// Answers nobody asked for, as any client can send them: a stray answer is
// cleared from the calculator's window, and one naming a property that is
// no atom costs nothing else.
TEST_F(XConnectionTest, ForgedAnswersEndOnlyThemselves)
{
    Display *display = server.display;
    ASSERT_TRUE(probe::CopyFifteen(server, run));
    const Atom properties[] = {probe::AtomOf(display, "CALC_TEST_STRAY"), NO_SUCH_ATOM};
    for (Atom property : properties) {
        XEvent event{};
        event.xselection.type = SelectionNotify;
        event.xselection.requestor = run.window;
        event.xselection.selection = clipboard;
        event.xselection.target = utf8;
        event.xselection.property = property;
        event.xselection.time = CurrentTime;
        XSendEvent(display, run.window, False, NoEventMask, &event);
    }
    XSync(display, False);
    EXPECT_TRUE(StillServes("15"));
}

// The calculator's own window destroyed under it by another client: its
// next drawing fails, which is told once in the shell's words, not by Xlib.
TEST_F(XConnectionTest, AnErrorOnTheCalculatorsOwnWindowIsToldInItsWords)
{
    XDestroyWindow(server.display, run.window);
    XSync(server.display, False);
    // The caret blinks twice a second: each blink draws on the window.
    const double until = xh::Now() + OWNER_TIMEOUT_S;
    while (xh::ChildStderr(run.child).empty() && xh::Now() < until) xh::SleepMs(20);
    xh::SleepMs(1500);  // more blinks, more failed drawing
    ASSERT_TRUE(xh::IsRunning(&run.child)) << xh::ChildStderr(run.child);
    const std::vector<std::string> lines = xh::SplitLines(xh::ChildStderr(run.child));
    ASSERT_FALSE(lines.empty());
    std::set<std::string> distinct(lines.begin(), lines.end());
    EXPECT_EQ(distinct.size(), lines.size()) << "a failure is told once";
    for (const std::string &line : lines) {
        EXPECT_EQ(line.rfind("Calculator: the X server refused a request of the window (", 0), 0u) << line;
    }
}

// The server ended under the running calculator, or the server closing the
// calculator's connection: the same one line, and status 1.
TEST(ServerGone, TheShellSaysSoInOneLineAndTheRunFails)
{
    struct Case {
        const char *what;
        bool killServer;  // else the server closes the calculator's connection
    };
    const Case cases[] = {{"the server ends", true}, {"the connection is closed", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        xh::XServer own;
        ASSERT_TRUE(xh::StartXServer(&own)) << xh::LastError();
        e2e::CalculatorRun run;
        ASSERT_TRUE(e2e::OpenCalculator(own, &run));
        ASSERT_TRUE(xh::TypeText(own.display, "1+2"));
        if (c.killServer) {
            XCloseDisplay(own.display);
            own.display = nullptr;
            kill(own.pid, SIGKILL);
        } else {
            XKillClient(own.display, run.window);
            XSync(own.display, False);
        }
        xh::ExitStatus status;
        ASSERT_TRUE(e2e::AwaitExit(&run, &status));
        EXPECT_TRUE(status.exited);
        EXPECT_EQ(status.code, 1);
        EXPECT_EQ(xh::SplitLines(xh::ChildStderr(run.child)), std::vector<std::string>{LOST_LINE});
        xh::StopXServer(&own);
    }
}

}  // namespace
