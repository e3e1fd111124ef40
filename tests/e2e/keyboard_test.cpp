/*
 * The keyboard beside the other programs of an X desktop, end to end: the
 * numpad's Enter and decimal key (whatever the layout prints on it, and
 * nothing with Num Lock off), copy and paste with Right Control, no key left
 * down by a focus that went elsewhere (and none let go by a grab), and a
 * paste that takes its place among the keys typed around it, typed slowly,
 * in a burst or while the calculator was stopped, from another program or
 * from our own copy.
 */
#include "screen_view.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using e2e::CalculatorTest;

constexpr double SELECTION_TIMEOUT_S = 10;

// One key going down or up, by the keysym of its unshifted level.
struct Stroke {
    KeySym keysym;
    bool down;
};

std::vector<Stroke> Tap(KeySym keysym)
{
    return {{keysym, true}, {keysym, false}};
}

std::vector<Stroke> operator+(std::vector<Stroke> a, const std::vector<Stroke> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Stroke> SHIFT_INSERT = {{XK_Shift_L, true}, {XK_Insert, true}, {XK_Insert, false},
                                          {XK_Shift_L, false}};

class DesktopKeyboardTest : public CalculatorTest {
protected:
    void SetUp() override
    {
        CalculatorTest::SetUp();
        ASSERT_TRUE(e2e::OpenCalculator(server, &run));
        ASSERT_TRUE(screen::ParkMouse(server, run));
    }

    void TearDown() override
    {
        xh::KillChild(&owner);
        SetNumLock(false);
        if (other != 0) XDestroyWindow(server.display, other);
        other = 0;
        XSync(server.display, False);
        CalculatorTest::TearDown();
    }

    KeyCode CodeOf(KeySym keysym) const
    {
        return XKeysymToKeycode(server.display, keysym);
    }

    // Every stroke sent at once, then a sync: they land between two frames.
    testing::AssertionResult Send(const std::vector<Stroke> &strokes)
    {
        for (const Stroke &stroke : strokes) {
            const KeyCode code = CodeOf(stroke.keysym);
            if (code == 0) return testing::AssertionFailure() << "no key for keysym " << stroke.keysym;
            XTestFakeKeyEvent(server.display, code, stroke.down ? True : False, CurrentTime);
        }
        XSync(server.display, False);
        return testing::AssertionSuccess();
    }

    // The same, each stroke a frame or two after the one before.
    testing::AssertionResult SendSlowly(const std::vector<Stroke> &strokes)
    {
        for (const Stroke &stroke : strokes) {
            testing::AssertionResult sent = Send({stroke});
            if (!sent) return sent;
            xh::SleepMs(30);
        }
        return testing::AssertionSuccess();
    }

    // The same while the calculator is stopped: everything waits for it.
    testing::AssertionResult SendWhileStopped(const std::vector<Stroke> &strokes)
    {
        if (kill(run.child.pid, SIGSTOP) != 0) return testing::AssertionFailure() << "cannot stop the calculator";
        testing::AssertionResult sent = Send(strokes);
        xh::SleepMs(100);
        kill(run.child.pid, SIGCONT);
        return sent;
    }

    void SetNumLock(bool on)
    {
        const unsigned mask = XkbKeysymToModifiers(server.display, XK_Num_Lock);
        XkbLockModifiers(server.display, XkbUseCoreKbd, mask, on ? mask : 0);
        XSync(server.display, False);
    }

    // The key of the keypad's decimal key prints this with Num Lock on, as
    // a layout does: KP_Decimal, or KP_Separator on a German one.
    void SetDecimalKeySymbol(KeySym numLockLevel)
    {
        KeySym syms[2] = {XK_KP_Delete, numLockLevel};
        XChangeKeyboardMapping(server.display, CodeOf(XK_KP_Delete), 2, syms, 1);
        XSync(server.display, False);
        // The calculator takes the new mapping as it takes its events.
        xh::SleepMs(100);
    }

    xh::Image ResultOf(const std::string &typed)
    {
        xh::Image line;
        EXPECT_TRUE(screen::ResultLineOf(server, run, typed, &line)) << "typing " << typed;
        return line;
    }

    // The result line of the first frame that shows a result after the keys.
    testing::AssertionResult ResultAfter(const std::vector<Stroke> &strokes, xh::Image *line)
    {
        testing::AssertionResult sent = Send(strokes);
        if (!sent) return sent;
        xh::Image frame;
        testing::AssertionResult shown = screen::AwaitFrame(
            server, run, [](const xh::Image &image) { return !screen::ResultLineEmpty(image); }, &frame, "a result");
        if (shown) *line = screen::Crop(frame, screen::RESULT_LINE);
        return shown;
    }

    // What the clipboard's owner gives as UTF8_STRING, read as any program would.
    testing::AssertionResult ReadClipboard(std::string *text)
    {
        Display *display = server.display;
        const Window reader = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        const Atom property = XInternAtom(display, "CALC_TEST_CLIPBOARD", False);
        XConvertSelection(display, clipboard, utf8, property, reader, CurrentTime);
        XSync(display, False);
        const double until = xh::Now() + SELECTION_TIMEOUT_S;
        XEvent event{};
        bool answered = false;
        while (!answered && xh::Now() < until) {
            if (XCheckTypedWindowEvent(display, reader, SelectionNotify, &event)) {
                answered = true;
            } else {
                xh::SleepMs(5);
            }
        }
        text->clear();
        if (answered && event.xselection.property != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char *data = nullptr;
            XGetWindowProperty(display, reader, property, 0, 1024, True, AnyPropertyType, &type, &format, &count,
                               &after, &data);
            if (data != nullptr) {
                text->assign(reinterpret_cast<const char *>(data), count);
                XFree(data);
            }
        }
        XDestroyWindow(display, reader);
        XSync(display, False);
        if (!answered) return testing::AssertionFailure() << "the clipboard's owner did not answer";
        return testing::AssertionSuccess();
    }

    // Waits until we own the clipboard.
    testing::AssertionResult AwaitClipboardOwner(Window wanted)
    {
        const Atom clipboard = XInternAtom(server.display, "CLIPBOARD", False);
        const double until = xh::Now() + SELECTION_TIMEOUT_S;
        while (xh::Now() < until) {
            if (XGetSelectionOwner(server.display, clipboard) == wanted) return testing::AssertionSuccess();
            xh::SleepMs(5);
        }
        return testing::AssertionFailure() << "the clipboard never got the owner asked for";
    }

    // A result of the calculator's own on the clipboard: "expression" evaluated and copied.
    testing::AssertionResult CopyOwnResult(const std::string &expression)
    {
        ResultOf(expression);
        testing::AssertionResult sent = Send({{XK_Control_R, true}, {XK_c, true}, {XK_c, false}, {XK_Control_R, false}});
        if (!sent) return sent;
        return AwaitClipboardOwner(run.window);
    }

    // xclip takes the clipboard with the text and serves one request.
    testing::AssertionResult OfferWithXclip(const std::string &text)
    {
        char path[] = "/tmp/calc-keyboard-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) return testing::AssertionFailure() << "no temporary file";
        const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        if (!written) return testing::AssertionFailure() << "cannot write " << path;
        xh::LaunchOptions launch;
        launch.argv = {CALC_XCLIP_PATH, "-i", "-quiet", "-loops", "1", "-selection", "clipboard", path};
        launch.display = server.name;
        const Atom clipboard = XInternAtom(server.display, "CLIPBOARD", False);
        XSetSelectionOwner(server.display, clipboard, None, CurrentTime);
        XSync(server.display, False);
        if (!xh::Launch(launch, &owner)) return testing::AssertionFailure() << xh::LastError();
        const double until = xh::Now() + SELECTION_TIMEOUT_S;
        while (XGetSelectionOwner(server.display, clipboard) == None && xh::Now() < until) xh::SleepMs(5);
        unlink(path);
        if (XGetSelectionOwner(server.display, clipboard) == None) return testing::AssertionFailure() << "no xclip";
        return testing::AssertionSuccess();
    }

    // A window of another program that can take the keyboard.
    void OpenOtherWindow()
    {
        other = XCreateSimpleWindow(server.display, DefaultRootWindow(server.display), 600, 0, 50, 50, 0, 0, 0);
        XMapWindow(server.display, other);
        XSync(server.display, False);
        WaitViewable(other);
    }

    void WaitViewable(Window window)
    {
        const double until = xh::Now() + SELECTION_TIMEOUT_S;
        XWindowAttributes attributes{};
        while (xh::Now() < until && XGetWindowAttributes(server.display, window, &attributes) &&
               attributes.map_state != IsViewable) {
            xh::SleepMs(5);
        }
    }

    void FocusOn(Window window)
    {
        XSetInputFocus(server.display, window, RevertToPointerRoot, CurrentTime);
        XSync(server.display, False);
        xh::SleepMs(50);
    }

    xh::ChildProcess owner;
    Window other = 0;
};

// Num Lock on, keypad 1, the decimal key, 5 and the keypad's Enter give 1.5
// whatever the layout prints on the decimal key; a comma would be dropped
// and give 15.
TEST_F(DesktopKeyboardTest, TheNumpadTypesADecimalPointAndItsEnterEvaluates)
{
    const xh::Image oneAndAHalf = ResultOf("1.5");
    ASSERT_FALSE(oneAndAHalf == ResultOf("15"));
    for (const KeySym printed : {XK_KP_Decimal, XK_KP_Separator}) {
        SetDecimalKeySymbol(printed);
        ASSERT_TRUE(screen::ClearAll(server, run));
        SetNumLock(true);
        xh::Image line;
        ASSERT_TRUE(ResultAfter(Tap(XK_KP_End) + Tap(XK_KP_Delete) + Tap(XK_KP_Begin) + Tap(XK_KP_Enter), &line));
        EXPECT_TRUE(line == oneAndAHalf) << "keysym " << printed;
        SetNumLock(false);
    }
    SetDecimalKeySymbol(XK_KP_Decimal);
}

// With Num Lock off the decimal key is no Delete and types nothing: the
// caret between 1 and 5, it leaves 15 as it is.
TEST_F(DesktopKeyboardTest, WithoutNumLockTheDecimalKeyDoesNothing)
{
    const xh::Image fifteen = ResultOf("15");
    for (const KeySym printed : {XK_KP_Decimal, XK_KP_Separator}) {
        SetDecimalKeySymbol(printed);
        ASSERT_TRUE(screen::ClearAll(server, run));
        ASSERT_TRUE(xh::TypeText(server.display, "15"));
        xh::Image line;
        ASSERT_TRUE(ResultAfter(Tap(XK_Left) + Tap(XK_KP_Delete) + Tap(XK_KP_Enter), &line));
        EXPECT_TRUE(line == fifteen) << "keysym " << printed;
    }
    SetDecimalKeySymbol(XK_KP_Decimal);
}

// Right Control with C or Insert copies the result, with V pastes the
// clipboard; Left Control with C still clears and copies nothing.
TEST_F(DesktopKeyboardTest, RightControlCopiesAndPastesLeftControlClears)
{
    std::string copied;
    ASSERT_TRUE(CopyOwnResult("12+3"));
    ASSERT_TRUE(ReadClipboard(&copied));
    EXPECT_EQ(copied, "15");

    ResultOf("2*4");
    ASSERT_TRUE(Send({{XK_Control_R, true}, {XK_Insert, true}, {XK_Insert, false}, {XK_Control_R, false}}));
    const double until = xh::Now() + SELECTION_TIMEOUT_S;
    while (copied != "8" && xh::Now() < until) ASSERT_TRUE(ReadClipboard(&copied));
    EXPECT_EQ(copied, "8");

    // Left Control with C: the display empties, the clipboard keeps the 8.
    ResultOf("9-2");
    ASSERT_TRUE(Send({{XK_Control_L, true}, {XK_c, true}, {XK_c, false}, {XK_Control_L, false}}));
    xh::Image frame;
    ASSERT_TRUE(screen::AwaitFrame(server, run, screen::DisplayEmpty, &frame, "an empty display"));
    ASSERT_TRUE(ReadClipboard(&copied));
    EXPECT_EQ(copied, "8");

    // Right Control with V pastes the 8 into "2*": 16.
    const xh::Image sixteen = ResultOf("16");
    ASSERT_TRUE(screen::ClearAll(server, run));
    xh::Image line;
    ASSERT_TRUE(ResultAfter(Tap(XK_2) + std::vector<Stroke>{{XK_Shift_L, true}, {XK_8, true}, {XK_8, false},
                                                              {XK_Shift_L, false}} +
                                std::vector<Stroke>{{XK_Control_R, true}, {XK_v, true}, {XK_v, false},
                                                    {XK_Control_R, false}} +
                                Tap(XK_Return),
                            &line));
    EXPECT_TRUE(line == sixteen) << "2*, Right Control+V with 8 on the clipboard, Enter";
}

// Shift pressed in the calculator and let go while another window has the
// keyboard is not down when the calculator has it back: Insert alone then
// pastes nothing. A keyboard grab that comes and goes while Shift is held
// lets go of nothing: Shift+Insert after it pastes.
TEST_F(DesktopKeyboardTest, AFocusThatWentElsewhereLeavesNoKeyDownAndAGrabLetsGoOfNone)
{
    ASSERT_TRUE(CopyOwnResult("7"));
    const xh::Image twelve = ResultOf("12");
    const xh::Image pasted = ResultOf("172");
    OpenOtherWindow();

    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(SendSlowly(Tap(XK_1) + std::vector<Stroke>{{XK_Shift_L, true}}));
    FocusOn(other);
    ASSERT_TRUE(SendSlowly({{XK_Shift_L, false}}));
    FocusOn(run.window);
    xh::Image line;
    ASSERT_TRUE(SendSlowly(Tap(XK_Insert) + Tap(XK_2)));
    ASSERT_TRUE(ResultAfter(Tap(XK_Return), &line));
    EXPECT_TRUE(line == twelve) << "Insert alone after Shift went up elsewhere";

    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(SendSlowly(Tap(XK_1) + std::vector<Stroke>{{XK_Shift_L, true}}));
    ASSERT_EQ(XGrabKeyboard(server.display, DefaultRootWindow(server.display), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              GrabSuccess);
    XSync(server.display, False);
    xh::SleepMs(50);
    XUngrabKeyboard(server.display, CurrentTime);
    XSync(server.display, False);
    xh::SleepMs(50);
    ASSERT_TRUE(SendSlowly(Tap(XK_Insert) + std::vector<Stroke>{{XK_Shift_L, false}} + Tap(XK_2)));
    ASSERT_TRUE(ResultAfter(Tap(XK_Return), &line));
    EXPECT_TRUE(line == pasted) << "Shift+Insert with a grab between the two";
}

// How the keys reach the calculator.
enum Pace { PACE_SLOW, PACE_BURST, PACE_STALL };

struct OrderCase {
    const char *name;
    Pace pace;
    bool ownCopy;  // the clipboard is the calculator's own result, else xclip's
};

// "1", Shift+Insert with "2" on the clipboard, then Return: the result is
// 12; "1", Shift+Insert, "3", Return gives 123, however fast the keys come
// and whoever owns the clipboard.
TEST_F(DesktopKeyboardTest, APasteTakesItsPlaceAmongTheKeys)
{
    const xh::Image twelve = ResultOf("12");
    const xh::Image oneTwoThree = ResultOf("123");
    const OrderCase cases[] = {
        {"slowly", PACE_SLOW, false},         {"in a burst", PACE_BURST, false},
        {"while stopped", PACE_STALL, false}, {"slowly, our own copy", PACE_SLOW, true},
        {"in a burst, our own copy", PACE_BURST, true}, {"while stopped, our own copy", PACE_STALL, true},
    };
    const std::pair<std::vector<Stroke>, const xh::Image *> sequences[] = {
        {Tap(XK_1) + SHIFT_INSERT + Tap(XK_Return), &twelve},
        {Tap(XK_1) + SHIFT_INSERT + Tap(XK_3) + Tap(XK_Return), &oneTwoThree},
    };
    for (const OrderCase &c : cases) {
        for (const auto &[strokes, expected] : sequences) {
            if (c.ownCopy) {
                ASSERT_TRUE(CopyOwnResult("2")) << c.name;
            } else {
                ASSERT_TRUE(OfferWithXclip("2")) << c.name;
            }
            ASSERT_TRUE(screen::ClearAll(server, run));
            switch (c.pace) {
            case PACE_SLOW: ASSERT_TRUE(SendSlowly(strokes)); break;
            case PACE_BURST: ASSERT_TRUE(Send(strokes)); break;
            case PACE_STALL: ASSERT_TRUE(SendWhileStopped(strokes)); break;
            }
            xh::Image frame;
            ASSERT_TRUE(screen::AwaitFrame(
                server, run, [](const xh::Image &image) { return !screen::ResultLineEmpty(image); }, &frame,
                "a result"))
                << c.name;
            EXPECT_TRUE(screen::Crop(frame, screen::RESULT_LINE) == *expected)
                << c.name << ", " << strokes.size() << " strokes";
            xh::KillChild(&owner);
        }
    }
}

}  // namespace
