/*
 * Copy and paste with another program, end to end in a private Xvfb, with
 * xclip on the other side: a click on the result copies it to the clipboard
 * and the primary selection, offered as UTF8_STRING and STRING; Shift+Insert
 * and a middle click paste; a text that cannot be typed is refused whole; a
 * clipboard taken over is let go; an owner without UTF-8 is asked for
 * Latin-1; an owner that never answers costs only that paste, while the
 * calculator goes on drawing and typing; the Copy and Paste keys; and the
 * pointer's shape, read back through XFIXES. Then the rest of ICCCM's
 * selections, with this test as the other side: TIMESTAMP and MULTIPLE
 * served, a text sent in pieces (INCR) read to the paste limit, no answer
 * left on the server; and at exit the clipboard handed to a clipboard
 * manager of the tests' own.
 */
#include "screen_view.h"
#include "selection_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using e2e::CalculatorTest;

constexpr double XCLIP_TIMEOUT_S = 10;
constexpr int RESULT_MIDDLE_Y = screen::RESULT_TOP + screen::LINE_HEIGHT / 2;
constexpr int EXPRESSION_MIDDLE_Y = screen::EXPRESSION_TOP + screen::LINE_HEIGHT / 2;

class SelectionTest : public CalculatorTest {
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
        CalculatorTest::TearDown();
    }

    // xclip's names for the selections are the atoms' in lower case.
    Atom SelectionAtom(const char *name) const
    {
        std::string atom = name;
        for (char &c : atom) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return XInternAtom(server.display, atom.c_str(), False);
    }

    // Waits until the selection has an owner other than `other` (or any
    // owner, when `other` is None); the owner's window in *owned.
    testing::AssertionResult AwaitOwner(const char *selection, Window wanted, Window *owned = nullptr)
    {
        const double until = xh::Now() + XCLIP_TIMEOUT_S;
        while (xh::Now() < until) {
            const Window now = XGetSelectionOwner(server.display, SelectionAtom(selection));
            if (now != None && (wanted == None || now == wanted)) {
                if (owned != nullptr) *owned = now;
                return testing::AssertionSuccess();
            }
            xh::SleepMs(5);
        }
        return testing::AssertionFailure() << selection << " never got the owner asked for";
    }

    // What `xclip -o` prints for the selection, in the target asked for.
    testing::AssertionResult ReadSelection(const char *selection, std::string *text, const char *target = nullptr,
                                           int *exitCode = nullptr)
    {
        xh::ChildProcess reader;
        xh::LaunchOptions launch;
        launch.argv = {CALC_XCLIP_PATH, "-o", "-selection", selection};
        if (target != nullptr) launch.argv.insert(launch.argv.end(), {"-t", target});
        launch.display = server.name;
        if (!xh::Launch(launch, &reader)) return testing::AssertionFailure() << xh::LastError();
        xh::ExitStatus status;
        if (!xh::WaitForExit(&reader, XCLIP_TIMEOUT_S, &status)) {
            xh::KillChild(&reader);
            return testing::AssertionFailure() << "xclip -o did not end";
        }
        *text = xh::ChildStdout(reader);
        if (exitCode != nullptr) *exitCode = status.exited ? status.code : -1;
        return testing::AssertionSuccess();
    }

    // xclip takes the selection with the text and serves one request.
    testing::AssertionResult OfferWithXclip(const char *selection, const std::string &text)
    {
        char path[] = "/tmp/calc-selection-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) return testing::AssertionFailure() << "no temporary file";
        const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        if (!written) return testing::AssertionFailure() << "cannot write " << path;
        xh::LaunchOptions launch;
        launch.argv = {CALC_XCLIP_PATH, "-i", "-quiet", "-loops", "1", "-selection", selection, path};
        launch.display = server.name;
        XSetSelectionOwner(server.display, SelectionAtom(selection), None, CurrentTime);
        XSync(server.display, False);
        if (!xh::Launch(launch, &owner)) return testing::AssertionFailure() << xh::LastError();
        testing::AssertionResult owned = AwaitOwner(selection, None);
        unlink(path);
        return owned;
    }

    // xclip has served its one request: the calculator has the text.
    testing::AssertionResult AwaitServed()
    {
        xh::ExitStatus status;
        if (!xh::WaitForExit(&owner, XCLIP_TIMEOUT_S, &status)) {
            return testing::AssertionFailure() << "nothing asked xclip for its text";
        }
        return testing::AssertionSuccess();
    }

    testing::AssertionResult ShiftInsert()
    {
        if (xh::PressKey(server.display, XK_Shift_L) && xh::TapKey(server.display, XK_Insert) &&
            xh::ReleaseKey(server.display, XK_Shift_L)) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << xh::LastError();
    }

    xh::Image ResultOf(const std::string &typed)
    {
        xh::Image line;
        EXPECT_TRUE(screen::ResultLineOf(server, run, typed, &line)) << "typing " << typed;
        return line;
    }

    xh::Image Evaluated()
    {
        xh::Image line;
        EXPECT_TRUE(screen::EvaluateAndReadResult(server, run, &line));
        return line;
    }

    xh::ChildProcess owner;
};

TEST_F(SelectionTest, AClickOnTheResultCopiesItToBothSelections)
{
    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(xh::TypeText(server.display, "12+3"));
    Evaluated();
    // Someone else's text first, so that taking over is seen.
    ASSERT_TRUE(OfferWithXclip("clipboard", "stale"));
    ASSERT_TRUE(xh::Click(server.display, run.window, screen::WIDTH / 2, RESULT_MIDDLE_Y));
    ASSERT_TRUE(AwaitOwner("clipboard", run.window));
    ASSERT_TRUE(AwaitOwner("primary", run.window));
    std::string clipboard, primary;
    ASSERT_TRUE(ReadSelection("clipboard", &clipboard));
    ASSERT_TRUE(ReadSelection("primary", &primary));
    EXPECT_EQ(clipboard, "15");
    EXPECT_EQ(primary, "15");
    // What we offer, and the same bytes as Latin-1; nothing else.
    std::string targets, latin1, html;
    int htmlStatus = 0;
    ASSERT_TRUE(ReadSelection("clipboard", &targets, "TARGETS"));
    ASSERT_TRUE(ReadSelection("clipboard", &latin1, "STRING"));
    ASSERT_TRUE(ReadSelection("clipboard", &html, "text/html", &htmlStatus));
    EXPECT_EQ(targets, "TARGETS\nMULTIPLE\nTIMESTAMP\nSAVE_TARGETS\nUTF8_STRING\nSTRING\n");
    EXPECT_EQ(latin1, "15");
    EXPECT_EQ(html, "");
    EXPECT_NE(htmlStatus, 0) << "a target we do not have is refused";

    // An error text is copied as it stands.
    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(xh::TypeText(server.display, "5/(2-"));
    Evaluated();
    ASSERT_TRUE(xh::Click(server.display, run.window, screen::WIDTH / 2, RESULT_MIDDLE_Y));
    const double until = xh::Now() + XCLIP_TIMEOUT_S;
    while (clipboard == "15" && xh::Now() < until) ASSERT_TRUE(ReadSelection("clipboard", &clipboard));
    EXPECT_EQ(clipboard, "ERROR: Wrong expression format");
}

TEST_F(SelectionTest, ShiftInsertPastesTheClipboardAtTheCaret)
{
    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(xh::TypeText(server.display, "2*"));
    ASSERT_TRUE(OfferWithXclip("clipboard", " 12+3\n"));
    ASSERT_TRUE(ShiftInsert());
    ASSERT_TRUE(AwaitServed());
    xh::Image pasted = Evaluated();
    EXPECT_TRUE(pasted == ResultOf("27")) << "the expression should be 2*12+3";
}

TEST_F(SelectionTest, AMiddleClickPlacesTheCaretAndPastesThePrimarySelection)
{
    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(xh::TypeText(server.display, "5"));
    ASSERT_TRUE(OfferWithXclip("primary", "2*"));
    // Left of the "5": the caret goes to the start, and the text in front.
    ASSERT_TRUE(xh::Click(server.display, run.window, screen::TEXT_LEFT + 2, EXPRESSION_MIDDLE_Y, 2));
    ASSERT_TRUE(AwaitServed());
    ASSERT_TRUE(xh::TypeText(server.display, "3"));
    xh::Image pasted = Evaluated();
    EXPECT_TRUE(pasted == ResultOf("2*35"));
}

TEST_F(SelectionTest, ATextThatCannotBeTypedIsRefusedWhole)
{
    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(xh::TypeText(server.display, "9"));
    ASSERT_TRUE(OfferWithXclip("clipboard", "1,5"));
    ASSERT_TRUE(ShiftInsert());
    ASSERT_TRUE(AwaitServed());
    ASSERT_TRUE(xh::TypeText(server.display, "+1"));
    xh::Image refused = Evaluated();
    EXPECT_TRUE(refused == ResultOf("10")) << "the expression should be 9+1";
}

// The pointer's image as the server shows it: width, height and pixels.
std::vector<unsigned long> PointerImage(Display *display)
{
    std::vector<unsigned long> image;
    XFixesCursorImage *cursor = XFixesGetCursorImage(display);
    if (cursor == nullptr) return image;
    image = {cursor->width, cursor->height};
    image.insert(image.end(), cursor->pixels, cursor->pixels + cursor->width * cursor->height);
    XFree(cursor);
    return image;
}

// Waits until the pointer's image differs from `before`.
std::vector<unsigned long> AwaitPointerChange(Display *display, const std::vector<unsigned long> &before)
{
    const double until = xh::Now() + XCLIP_TIMEOUT_S;
    std::vector<unsigned long> now = PointerImage(display);
    while (now == before && xh::Now() < until) {
        xh::SleepMs(5);
        now = PointerImage(display);
    }
    return now;
}

// The image of a cursor-font glyph, shown by a window of this test's own
// away from the calculator's.
std::vector<unsigned long> FontCursorImage(Display *display, unsigned int glyph)
{
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 1100, 900, 60, 60, 0, 0, 0);
    const Cursor cursor = XCreateFontCursor(display, glyph);
    XDefineCursor(display, probe, cursor);
    XMapWindow(display, probe);
    XSync(display, False);
    // The server shows the cursor of the window the pointer moved into as
    // it takes the motion.
    xh::MoveMouseOnScreen(display, 1130, 930);
    XSync(display, False);
    const std::vector<unsigned long> image = PointerImage(display);
    XDestroyWindow(display, probe);
    XFreeCursor(display, cursor);
    XSync(display, False);
    return image;
}

// A hand over a result that a click copies, an I-beam over the expression
// line, and the window's default elsewhere, including over the result line
// while it is empty.
TEST_F(SelectionTest, ThePointerShowsWhereAClickActs)
{
    Display *display = server.display;
    int event = 0, error = 0;
    ASSERT_TRUE(XFixesQueryExtension(display, &event, &error)) << "no XFIXES";
    ASSERT_TRUE(screen::ClearAll(server, run));
    const int keypadY = screen::PANEL_HEIGHT + 100;
    ASSERT_TRUE(xh::MoveMouse(display, run.window, screen::WIDTH / 2, keypadY));
    xh::SleepMs(100);
    const std::vector<unsigned long> arrow = PointerImage(display);
    ASSERT_FALSE(arrow.empty());
    ASSERT_TRUE(xh::MoveMouse(display, run.window, screen::WIDTH / 2, EXPRESSION_MIDDLE_Y));
    const std::vector<unsigned long> ibeam = AwaitPointerChange(display, arrow);
    EXPECT_NE(ibeam, arrow);
    EXPECT_EQ(ibeam, FontCursorImage(display, XC_xterm));
    ASSERT_TRUE(xh::MoveMouse(display, run.window, screen::WIDTH / 2, EXPRESSION_MIDDLE_Y));
    ASSERT_EQ(AwaitPointerChange(display, arrow), ibeam);
    // No result yet: the result line is no place to click.
    ASSERT_TRUE(xh::MoveMouse(display, run.window, screen::WIDTH / 2, RESULT_MIDDLE_Y));
    EXPECT_EQ(AwaitPointerChange(display, ibeam), arrow);

    ASSERT_TRUE(xh::TypeText(display, "7"));
    Evaluated();
    const std::vector<unsigned long> hand = AwaitPointerChange(display, arrow);
    EXPECT_NE(hand, arrow);
    EXPECT_EQ(hand, FontCursorImage(display, XC_hand2));
    ASSERT_TRUE(xh::MoveMouse(display, run.window, screen::WIDTH / 2, RESULT_MIDDLE_Y));
    ASSERT_EQ(AwaitPointerChange(display, arrow), hand);
    ASSERT_TRUE(xh::MoveMouse(display, run.window, screen::WIDTH / 2, keypadY));
    EXPECT_EQ(AwaitPointerChange(display, hand), arrow);
}

// Keyboards with Copy and Paste keys: two spare key codes of the server are
// given the two keysyms, as such a keyboard's layout would.
TEST_F(SelectionTest, TheCopyAndPasteKeys)
{
    Display *display = server.display;
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    int perCode = 0;
    KeySym *map = XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    std::vector<int> spare;
    for (int code = maxCode; code >= minCode && spare.size() < 2; --code) {
        if (map[(code - minCode) * perCode] == NoSymbol) spare.push_back(code);
    }
    XFree(map);
    ASSERT_EQ(spare.size(), 2u);
    KeySym copy[1] = {XF86XK_Copy}, paste[1] = {XF86XK_Paste};
    XChangeKeyboardMapping(display, spare[0], 1, copy, 1);
    XChangeKeyboardMapping(display, spare[1], 1, paste, 1);
    XSync(display, False);
    xh::SleepMs(100);  // the calculator reads the new mapping

    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(xh::TypeText(server.display, "6*7"));
    Evaluated();
    ASSERT_TRUE(xh::TapKey(display, XF86XK_Copy)) << xh::LastError();
    ASSERT_TRUE(AwaitOwner("clipboard", run.window));
    std::string copied;
    ASSERT_TRUE(ReadSelection("clipboard", &copied));
    EXPECT_EQ(copied, "42");

    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(OfferWithXclip("clipboard", "5+5"));
    ASSERT_TRUE(xh::TapKey(display, XF86XK_Paste)) << xh::LastError();
    ASSERT_TRUE(AwaitServed());
    EXPECT_TRUE(Evaluated() == ResultOf("10"));
}

// Once another program takes the clipboard, a paste asks that program
// instead of pasting what we copied.
TEST_F(SelectionTest, AClipboardTakenOverIsLetGo)
{
    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(xh::TypeText(server.display, "12+3"));
    Evaluated();
    ASSERT_TRUE(xh::Click(server.display, run.window, screen::WIDTH / 2, RESULT_MIDDLE_Y));
    ASSERT_TRUE(AwaitOwner("clipboard", run.window));
    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(OfferWithXclip("clipboard", "9"));
    ASSERT_TRUE(ShiftInsert());
    ASSERT_TRUE(AwaitServed());
    EXPECT_TRUE(Evaluated() == ResultOf("9"));
}

// An owner with no UTF8_STRING (this test's own window, answering by hand)
// is asked again for STRING.
TEST_F(SelectionTest, AnOwnerWithoutUtf8IsAskedForLatin1)
{
    Display *display = server.display;
    const Window latin1Owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = SelectionAtom("clipboard");
    XSetSelectionOwner(display, clipboard, latin1Owner, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(ShiftInsert());
    std::vector<std::string> asked;
    const double until = xh::Now() + XCLIP_TIMEOUT_S;
    bool servedLatin1 = false;
    while (!servedLatin1 && xh::Now() < until) {
        XEvent event;
        if (!XCheckTypedWindowEvent(display, latin1Owner, SelectionRequest, &event)) {
            xh::SleepMs(2);
            continue;
        }
        const XSelectionRequestEvent &request = event.xselectionrequest;
        char *name = XGetAtomName(display, request.target);
        asked.push_back(name);
        XFree(name);
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        if (request.target == XA_STRING) {
            XChangeProperty(display, request.requestor, request.property, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>("8*8"), 3);
            reply.xselection.property = request.property;
            servedLatin1 = true;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XSync(display, False);
    }
    XDestroyWindow(display, latin1Owner);
    XSync(display, False);
    EXPECT_EQ(asked, (std::vector<std::string>{"UTF8_STRING", "STRING"}));
    EXPECT_TRUE(Evaluated() == ResultOf("64"));
}

// An owner that holds the clipboard and never answers: this test's own window.
TEST_F(SelectionTest, AnOwnerThatNeverAnswersCostsOnlyThatPaste)
{
    Display *display = server.display;
    const Window silent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, SelectionAtom("clipboard"), silent, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(ShiftInsert());
    // Typing goes on at once, frame by frame.
    ASSERT_TRUE(xh::TypeText(server.display, "4+4"));
    EXPECT_TRUE(Evaluated() == ResultOf("8"));
    XDestroyWindow(display, silent);
    XSync(display, False);

    // The next paste from an owner that answers goes through.
    ASSERT_TRUE(screen::ClearAll(server, run));
    ASSERT_TRUE(OfferWithXclip("clipboard", "6*7"));
    ASSERT_TRUE(ShiftInsert());
    ASSERT_TRUE(AwaitServed());
    EXPECT_TRUE(Evaluated() == ResultOf("42"));
}

//----------------------------------------------------------------------------------
// ICCCM's selections, with this test as the other side
//----------------------------------------------------------------------------------
constexpr double TRANSFER_TIMEOUT_S = 10;

// TIMESTAMP: when the calculator took the selection. MULTIPLE: each pair
// served as if asked alone, and the pairs it lacks given back with None.
TEST_F(SelectionTest, TimestampAndMultipleAreServed)
{
    Display *display = server.display;
    ASSERT_TRUE(probe::CopyFifteen(server, run));
    auto atom = [display](const char *name) { return probe::AtomOf(display, name); };
    const Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const probe::Answer stamp = probe::Convert(display, own, atom("CLIPBOARD"), atom("TIMESTAMP"), atom("CALC_T"));
    ASSERT_TRUE(stamp.answered);
    ASSERT_FALSE(stamp.refused);
    EXPECT_EQ(stamp.type, XA_INTEGER);
    EXPECT_EQ(stamp.format, 32);
    const std::vector<long> owned = probe::Longs(stamp.bytes);
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_NE(owned[0], 0) << "a real server time, not CurrentTime";

    const std::vector<long> pairs = {
        static_cast<long>(atom("UTF8_STRING")), static_cast<long>(atom("CALC_P1")),
        static_cast<long>(atom("TIMESTAMP")),   static_cast<long>(atom("CALC_P2")),
        static_cast<long>(atom("text/html")),   static_cast<long>(atom("CALC_P3")),
        static_cast<long>(atom("MULTIPLE")),    static_cast<long>(atom("CALC_P4")),
        static_cast<long>(XA_STRING),           static_cast<long>(atom("CALC_P5")),
    };
    XChangeProperty(display, own, atom("CALC_PAIRS"), atom("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(pairs.data()), static_cast<int>(pairs.size()));
    const probe::Answer multiple = probe::Convert(display, own, atom("CLIPBOARD"), atom("MULTIPLE"), atom("CALC_PAIRS"));
    ASSERT_TRUE(multiple.answered);
    ASSERT_FALSE(multiple.refused);
    std::vector<long> expected = pairs;
    expected[5] = static_cast<long>(None);  // no text/html
    expected[7] = static_cast<long>(None);  // no MULTIPLE inside MULTIPLE
    EXPECT_EQ(probe::Longs(multiple.bytes), expected);
    probe::Answer text, time, latin1, html;
    ASSERT_TRUE(probe::TakeProperty(display, own, atom("CALC_P1"), &text));
    EXPECT_EQ(text.bytes, "15");
    EXPECT_EQ(text.type, atom("UTF8_STRING"));
    ASSERT_TRUE(probe::TakeProperty(display, own, atom("CALC_P2"), &time));
    EXPECT_EQ(probe::Longs(time.bytes), owned);
    ASSERT_TRUE(probe::TakeProperty(display, own, atom("CALC_P5"), &latin1));
    EXPECT_EQ(latin1.bytes, "15");
    EXPECT_FALSE(probe::TakeProperty(display, own, atom("CALC_P3"), &html));
    XDestroyWindow(display, own);
    XSync(display, False);
}

// The owner's side of a transfer, played by this test: it owns CLIPBOARD
// with a window of its own and answers the calculator's one request.
class TestOwner {
public:
    explicit TestOwner(Display *display) : display_(display)
    {
        window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, probe::AtomOf(display, "CLIPBOARD"), window_, CurrentTime);
        XSync(display, False);
    }
    ~TestOwner()
    {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }

    // The calculator's request, once it comes.
    testing::AssertionResult AwaitRequest()
    {
        const double until = xh::Now() + TRANSFER_TIMEOUT_S;
        while (xh::Now() < until) {
            XEvent event;
            if (XCheckTypedWindowEvent(display_, window_, SelectionRequest, &event)) {
                request_ = event.xselectionrequest;
                // The requestor's property changes: how the calculator takes each piece.
                XSelectInput(display_, request_.requestor, PropertyChangeMask);
                return testing::AssertionSuccess();
            }
            xh::SleepMs(2);
        }
        return testing::AssertionFailure() << "the calculator asked for nothing";
    }

    // The answer is in the property: tell the requestor.
    void Notify()
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request_.requestor;
        reply.xselection.selection = request_.selection;
        reply.xselection.target = request_.target;
        reply.xselection.property = request_.property;
        reply.xselection.time = request_.time;
        XSendEvent(display_, request_.requestor, False, NoEventMask, &reply);
        XFlush(display_);
    }

    void Write(Atom type, int format, const void *data, int count, int mode = PropModeReplace)
    {
        XChangeProperty(display_, request_.requestor, request_.property, type, format, mode,
                        static_cast<const unsigned char *>(data), count);
    }

    // Waits until the calculator has deleted the answer's property.
    testing::AssertionResult AwaitDeleted()
    {
        const double until = xh::Now() + TRANSFER_TIMEOUT_S;
        while (xh::Now() < until) {
            XEvent event;
            while (XCheckTypedWindowEvent(display_, request_.requestor, PropertyNotify, &event)) {
                if (event.xproperty.atom == request_.property && event.xproperty.state == PropertyDelete) {
                    return testing::AssertionSuccess();
                }
            }
            xh::SleepMs(2);
        }
        return testing::AssertionFailure() << "the answer's property was never deleted";
    }

    // Whether the answer's property is still on the requestor's window.
    bool PropertyLeft()
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        XGetWindowProperty(display_, request_.requestor, request_.property, 0, 0, False, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        if (data != nullptr) XFree(data);
        return type != None;
    }

    // INCR: the size (at least), then each piece once the last is taken,
    // and an empty piece to end; true when the calculator took them all.
    testing::AssertionResult SendInPieces(long size, const std::vector<std::string> &pieces)
    {
        Write(probe::AtomOf(display_, "INCR"), 32, &size, 1);
        Notify();
        std::vector<std::string> all = pieces;
        all.emplace_back();
        for (size_t i = 0; i < all.size(); ++i) {
            testing::AssertionResult taken = AwaitDeleted();
            if (!taken) return taken << " (before piece " << i << ")";
            Write(request_.target, 8, all[i].data(), static_cast<int>(all[i].size()));
            XFlush(display_);
        }
        testing::AssertionResult last = AwaitDeleted();
        if (!last) return last << " (the empty piece that ends the text)";
        return testing::AssertionSuccess();
    }

private:
    Display *display_;
    Window window_;
    XSelectionRequestEvent request_{};
};

// "9", a paste, "+1", Enter: the result says whether the paste went in.
struct PasteRow {
    const char *what;
    long declaredSize;
    std::vector<std::string> pieces;
    const char *result;  // what "9", the paste and "+1" evaluate to
};

TEST_F(SelectionTest, ATextInPiecesIsReadToThePasteLimit)
{
    const std::vector<std::string> tooLong(17, std::string(4096, '1'));  // 68 kB, past the 64 kB a paste takes
    const PasteRow rows[] = {
        {"a text in three pieces", 6, {"*1", "2+", "3"}, "112"},
        {"a text past the limit, as its size says", 17 * 4096, tooLong, "10"},
        {"a text past the limit, its size understated", 4, tooLong, "10"},
    };
    for (const PasteRow &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(screen::ClearAll(server, run));
        ASSERT_TRUE(xh::TypeText(server.display, "9"));
        TestOwner other(server.display);
        ASSERT_TRUE(ShiftInsert());
        ASSERT_TRUE(other.AwaitRequest());
        // Past the limit too, every piece is taken: the owner is not left waiting.
        EXPECT_TRUE(other.SendInPieces(row.declaredSize, row.pieces));
        EXPECT_FALSE(other.PropertyLeft());
        ASSERT_TRUE(xh::TypeText(server.display, "+1"));
        EXPECT_TRUE(Evaluated() == ResultOf(row.result));
    }
}

// An answer refused (too long, or no text) is not left on the server.
TEST_F(SelectionTest, ARefusedAnswerIsNotLeftOnTheServer)
{
    struct Row {
        const char *what;
        bool text;
    };
    const Row rows[] = {{"a text of a megabyte", true}, {"an answer that is no text", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(screen::ClearAll(server, run));
        ASSERT_TRUE(xh::TypeText(server.display, "9"));
        TestOwner other(server.display);
        ASSERT_TRUE(ShiftInsert());
        ASSERT_TRUE(other.AwaitRequest());
        if (row.text) {
            const std::string piece(64 * 1024, '1');
            for (int i = 0; i < 16; ++i) {
                other.Write(probe::AtomOf(server.display, "UTF8_STRING"), 8, piece.data(),
                            static_cast<int>(piece.size()), i == 0 ? PropModeReplace : PropModeAppend);
            }
        } else {
            const std::vector<long> numbers(1024, 7);
            other.Write(XA_INTEGER, 32, numbers.data(), static_cast<int>(numbers.size()));
        }
        other.Notify();
        EXPECT_TRUE(other.AwaitDeleted());
        EXPECT_FALSE(other.PropertyLeft());
        ASSERT_TRUE(xh::TypeText(server.display, "+1"));
        EXPECT_TRUE(Evaluated() == ResultOf("10"));
    }
}

// At exit the clipboard goes to a clipboard manager, when one runs and the
// calculator holds the clipboard; a manager that never answers does not
// keep the calculator from ending.
TEST_F(SelectionTest, AtExitAClipboardManagerTakesTheCopiedResult)
{
    struct Row {
        const char *what;
        const char *mode;  // the manager's
        bool copy;
        std::vector<std::string> said;  // the manager's lines, TIMESTAMP's number left out
        const char *clipboardAfter;     // what a paste gets once the calculator is gone
    };
    const Row rows[] = {
        {"copied, and the manager saves it",
         "save",
         true,
         {"asked", "UTF8_STRING 15", "STRING 15", "TIMESTAMP", "refused text/html", "saved"},
         "15"},
        {"nothing copied: the manager is not asked", "save", false, {}, ""},
        {"copied, and the manager never answers", "silent", true, {"asked"}, ""},
    };
    const Atom managerSelection = probe::AtomOf(server.display, "CLIPBOARD_MANAGER");
    bool first = true;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        if (!first) {
            ASSERT_TRUE(e2e::OpenCalculator(server, &run));
        }
        first = false;
        xh::ChildProcess manager;
        xh::LaunchOptions launch;
        launch.argv = {CALC_CLIPBOARD_MANAGER_PATH, row.mode};
        launch.display = server.name;
        ASSERT_TRUE(xh::Launch(launch, &manager)) << xh::LastError();
        const double until = xh::Now() + XCLIP_TIMEOUT_S;
        while (XGetSelectionOwner(server.display, managerSelection) == None && xh::Now() < until) xh::SleepMs(5);
        ASSERT_NE(XGetSelectionOwner(server.display, managerSelection), static_cast<Window>(None));
        if (row.copy) {
            ASSERT_TRUE(probe::CopyFifteen(server, run));
        } else {
            // Someone else's clipboard: nothing of the calculator's to hand over.
            ASSERT_TRUE(OfferWithXclip("clipboard", "7"));
            xh::KillChild(&owner);
        }
        ASSERT_TRUE(xh::TapKey(server.display, XK_Escape));
        xh::ExitStatus status;
        ASSERT_TRUE(e2e::AwaitExit(&run, &status));
        EXPECT_TRUE(status.exited);
        EXPECT_EQ(status.code, 0);
        // Whatever the manager was to say about this run is said by now.
        std::string after;
        ASSERT_TRUE(ReadSelection("clipboard", &after));
        EXPECT_EQ(after, row.clipboardAfter);
        std::vector<std::string> said = xh::SplitLines(xh::ChildStdout(manager));
        for (std::string &line : said) {
            if (line.rfind("TIMESTAMP ", 0) == 0 && line != "TIMESTAMP 0") line = "TIMESTAMP";
        }
        EXPECT_EQ(said, row.said);
        xh::KillChild(&manager);
    }
}

}  // namespace
