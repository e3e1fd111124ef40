/*
 * Our raylib layer in a real window: the layer probe runs in a private Xvfb,
 * gets real X input through XTest, and the tests read its log and its pixels.
 */
#include "default_font.h"
#include "xharness.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// After GoogleTest: Xlib's None macro would clash with its internals.
#include <X11/Xlib.h>

namespace {

constexpr double START_TIMEOUT_S = 10;
constexpr double EXIT_TIMEOUT_S = 10;
constexpr xh::Rgb BACKGROUND{0, 16, 90};
constexpr xh::Rgb WHITE{255, 255, 255};
constexpr xh::Rgb RED{200, 30, 40};
constexpr xh::Rgb GREEN{20, 220, 60};
constexpr xh::Rgb YELLOW{250, 230, 20};
// White at alpha 180 over the background, each product x y / 255 rounded to
// the nearest on its own: 180 + round(c x 75 / 255) for each channel.
constexpr xh::Rgb HALF_WHITE_ON_BACKGROUND{180, 185, 206};

// One line of the probe's input log.
struct FrameLog {
    int frame = -1;
    std::vector<int> chars, keys, repeats;
    bool pressed = false, down = false;
    float mouseX = 0, mouseY = 0;
    int width = 0, height = 0;
};

std::vector<int> ParseCodes(const std::string &field)
{
    std::vector<int> codes;
    std::stringstream in(field);
    std::string code;
    while (std::getline(in, code, ',')) {
        if (!code.empty()) codes.push_back(std::atoi(code.c_str()));
    }
    return codes;
}

// "frame 3 chars 49,50 keys 49 repeats  pressed 0 down 0 mouse 1,2 size 320x200"
std::vector<FrameLog> ParseLog(const std::string &text)
{
    std::vector<FrameLog> frames;
    for (const std::string &line : xh::SplitLines(text)) {
        if (line.rfind("frame ", 0) != 0) continue;
        FrameLog log;
        std::vector<std::string> words;
        size_t start = 0;
        while (start <= line.size()) {  // split on single spaces, keeping empty fields
            size_t end = line.find(' ', start);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(start, end - start));
            start = end + 1;
        }
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            const std::string &key = words[i];
            const std::string &value = words[i + 1];
            if (key == "frame") log.frame = std::atoi(value.c_str());
            if (key == "chars") log.chars = ParseCodes(value);
            if (key == "keys") log.keys = ParseCodes(value);
            if (key == "repeats") log.repeats = ParseCodes(value);
            if (key == "pressed") log.pressed = value == "1";
            if (key == "down") log.down = value == "1";
            if (key == "mouse") std::sscanf(value.c_str(), "%f,%f", &log.mouseX, &log.mouseY);
            if (key == "size") std::sscanf(value.c_str(), "%dx%d", &log.width, &log.height);
        }
        frames.push_back(log);
    }
    return frames;
}

std::string TypedText(const std::vector<FrameLog> &frames)
{
    std::string text;
    for (const FrameLog &f : frames) {
        for (int c : f.chars) text.push_back(static_cast<char>(c));
    }
    return text;
}

bool Contains(const std::vector<int> &codes, int code)
{
    for (int c : codes) {
        if (c == code) return true;
    }
    return false;
}

struct ProbeRun {
    xh::ChildProcess child;
    xh::XWindow window = 0;
};

class LayerWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new xh::XServer;
        if (!xh::StartXServer(server)) {
            delete server;
            server = nullptr;
        }
    }

    static void TearDownTestSuite()
    {
        if (server != nullptr) xh::StopXServer(server);
        delete server;
        server = nullptr;
    }

    void SetUp() override { ASSERT_NE(server, nullptr) << "no Xvfb: " << xh::LastError(); }

    void TearDown() override
    {
        if (!run.child.reaped && run.child.pid > 0) xh::KillChild(&run.child);
    }

    // Starts the probe and waits until its first frame is on the screen.
    testing::AssertionResult Open(const std::string &scene, const std::string &cwd = "",
                                  const std::vector<std::string> &extraEnv = {})
    {
        xh::LaunchOptions launch;
        launch.argv = {CALC_LAYER_PROBE_PATH, scene};
        launch.display = server->name;
        launch.cwd = cwd;
        launch.extraEnv = extraEnv;
        if (!xh::Launch(launch, &run.child)) return testing::AssertionFailure() << xh::LastError();
        if (!xh::FindWindowByTitle(server->display, "Layer probe", START_TIMEOUT_S, &run.window) ||
            !xh::FocusWindow(server->display, run.window)) {
            return testing::AssertionFailure() << xh::LastError() << "; stderr: " << xh::ChildStderr(run.child);
        }
        auto drawn = [](const xh::Image &image) {
            return image.width > 30 && xh::PixelAt(image, 10, 10) == RED;
        };
        if (!xh::WaitForPixels(server->display, run.window, drawn, START_TIMEOUT_S)) {
            return testing::AssertionFailure() << "no first frame: " << xh::LastError();
        }
        return testing::AssertionSuccess();
    }

    // Escape, the exit key, ends the probe; its status and its input log.
    testing::AssertionResult CloseWithEscape(std::vector<FrameLog> *frames)
    {
        if (!xh::TapKey(server->display, XK_Escape)) return testing::AssertionFailure() << xh::LastError();
        return Finish(frames);
    }

    testing::AssertionResult Finish(std::vector<FrameLog> *frames)
    {
        xh::ExitStatus status;
        if (!xh::WaitForExit(&run.child, EXIT_TIMEOUT_S, &status)) {
            return testing::AssertionFailure() << "the probe did not end: " << xh::LastError();
        }
        if (!status.exited || status.code != 0) {
            return testing::AssertionFailure() << "exit code " << status.code << ", signal " << status.signal
                                               << "; stderr: " << xh::ChildStderr(run.child);
        }
        if (frames != nullptr) *frames = ParseLog(xh::ChildStderr(run.child));
        return testing::AssertionSuccess();
    }

    // The log so far, polled until the predicate holds or the time is up.
    std::vector<FrameLog> WaitForLog(const std::function<bool(const std::vector<FrameLog> &)> &done,
                                     double timeoutSeconds)
    {
        const double end = xh::Now() + timeoutSeconds;
        std::vector<FrameLog> frames = ParseLog(xh::ChildStderr(run.child));
        while (!done(frames) && xh::Now() < end) {
            xh::SleepMs(20);
            frames = ParseLog(xh::ChildStderr(run.child));
        }
        return frames;
    }

    xh::Image Grab()
    {
        xh::Image image;
        EXPECT_TRUE(xh::GrabWindow(server->display, run.window, &image)) << xh::LastError();
        return image;
    }

    static xh::XServer *server;
    ProbeRun run;
};

xh::XServer *LayerWindow::server = nullptr;

TEST_F(LayerWindow, BurstOfTypedCharactersAllArrive)
{
    ASSERT_TRUE(Open("shapes"));
    const std::string pattern = "0123456789+-*/.()^!sqrloganPIE ";
    std::string text;
    while (text.size() < 200) text.push_back(pattern[text.size() % pattern.size()]);
    ASSERT_TRUE(xh::TypeBurst(server->display, text)) << xh::LastError();
    std::vector<FrameLog> frames =
        WaitForLog([&](const std::vector<FrameLog> &f) { return TypedText(f).size() >= text.size(); }, 5);
    // Input ends the frame wait, so the burst spreads over as many frames as
    // it takes to come in; whatever the split, every character arrives, in
    // order (the core's tests hold 512 a frame).
    EXPECT_EQ(TypedText(frames), text);
    ASSERT_TRUE(CloseWithEscape(nullptr));
}

// Gives a key without symbols the keysym, as a layout with that key would;
// the mapping stays for the rest of the suite, on a key nothing else uses.
testing::AssertionResult MapSpareKey(Display *display, KeySym keysym)
{
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    KeySym *map = XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    if (map == nullptr) return testing::AssertionFailure() << "no keyboard mapping";
    int spare = 0;
    for (int code = maxCode; code >= minCode && spare == 0; --code) {
        bool empty = true;
        for (int level = 0; level < perCode; ++level) empty = empty && map[(code - minCode) * perCode + level] == 0;
        if (empty) spare = code;
    }
    XFree(map);
    if (spare == 0) return testing::AssertionFailure() << "no spare key";
    XChangeKeyboardMapping(display, spare, 1, &keysym, 1);
    XSync(display, False);
    return testing::AssertionSuccess();
}

// The dead acute accent and then e type one character, é, through the input
// method; the letter after it types itself.
TEST_F(LayerWindow, ADeadKeyAndALetterTypeOneAccentedCharacter)
{
    ASSERT_TRUE(MapSpareKey(server->display, XK_dead_acute));
    ASSERT_TRUE(Open("shapes", "", {"LC_ALL=C.UTF-8"}));
    xh::SleepMs(300);  // the input method opens once the first frame is out
    ASSERT_TRUE(xh::TapKey(server->display, XK_dead_acute)) << xh::LastError();
    ASSERT_TRUE(xh::TapKey(server->display, XK_e));
    ASSERT_TRUE(xh::TapKey(server->display, XK_x));
    auto typed = [](const std::vector<FrameLog> &frames) {
        std::vector<int> chars;
        for (const FrameLog &f : frames) chars.insert(chars.end(), f.chars.begin(), f.chars.end());
        return chars;
    };
    const std::vector<FrameLog> frames =
        WaitForLog([&](const std::vector<FrameLog> &f) { return Contains(typed(f), 'x'); }, 5);
    EXPECT_EQ(typed(frames), (std::vector<int>{0xe9, 'x'}));
    ASSERT_TRUE(CloseWithEscape(nullptr));
}

TEST_F(LayerWindow, KeyRepeatIsReportedOnlyForAutoRepeats)
{
    ASSERT_TRUE(Open("shapes"));
    ASSERT_TRUE(xh::TapKey(server->display, XK_a));
    xh::SleepMs(100);
    ASSERT_TRUE(xh::PressKey(server->display, XK_b));
    xh::Sync(server->display);
    xh::SleepMs(1200);  // past the server's auto-repeat delay
    ASSERT_TRUE(xh::ReleaseKey(server->display, XK_b));
    xh::Sync(server->display);
    xh::SleepMs(100);
    std::vector<FrameLog> frames;
    ASSERT_TRUE(CloseWithEscape(&frames));

    int aPresses = 0, bPresses = 0, bRepeatFrames = 0, bChars = 0;
    bool bPressed = false;
    for (const FrameLog &f : frames) {
        EXPECT_FALSE(Contains(f.repeats, 'A')) << "a tapped key never repeats, frame " << f.frame;
        aPresses += Contains(f.keys, 'A');
        if (Contains(f.keys, 'B')) {
            ++bPresses;
            bPressed = true;
            EXPECT_FALSE(Contains(f.repeats, 'B')) << "the first press is no repeat, frame " << f.frame;
        } else if (Contains(f.repeats, 'B')) {
            EXPECT_TRUE(bPressed) << "a repeat before the press, frame " << f.frame;
            ++bRepeatFrames;
        }
        for (int c : f.chars) bChars += c == 'b';
    }
    EXPECT_EQ(aPresses, 1);
    EXPECT_EQ(bPresses, 1) << "auto-repeats are not key presses";
    EXPECT_GT(bRepeatFrames, 0) << "holding the key past the delay repeats it";
    EXPECT_GT(bChars, 1) << "auto-repeated characters are typed too";
}

TEST_F(LayerWindow, MouseButtonIsPressedInOneFrameAndDownWhileHeld)
{
    ASSERT_TRUE(Open("shapes"));
    ASSERT_TRUE(xh::MoveMouse(server->display, run.window, 61, 73));
    xh::Sync(server->display);
    xh::SleepMs(100);
    ASSERT_TRUE(xh::PressButton(server->display, 1));
    xh::Sync(server->display);
    xh::SleepMs(200);
    ASSERT_TRUE(xh::ReleaseButton(server->display, 1));
    xh::Sync(server->display);
    xh::SleepMs(100);
    std::vector<FrameLog> frames;
    ASSERT_TRUE(CloseWithEscape(&frames));

    int pressedFrames = 0, downFrames = 0;
    bool released = false;
    for (const FrameLog &f : frames) {
        if (f.pressed) {
            ++pressedFrames;
            EXPECT_TRUE(f.down);
        }
        if (f.down) {
            ++downFrames;
            EXPECT_FLOAT_EQ(f.mouseX, 61.0f);
            EXPECT_FLOAT_EQ(f.mouseY, 73.0f);
            EXPECT_FALSE(released) << "down again after the release, frame " << f.frame;
        } else if (downFrames > 0) {
            released = true;
        }
    }
    EXPECT_EQ(pressedFrames, 1);
    EXPECT_GT(downFrames, 3) << "held for 200 ms";
    EXPECT_TRUE(released);
}

// Compares [x, x+w) x [y, y+h) with a glyph drawn at `scale` from (x, y).
void ExpectGlyph(const xh::Image &image, unsigned char c, int x, int y, int scale)
{
    const int width = DefaultFontAdvance(c);
    for (int py = 0; py < 10 * scale; ++py) {
        for (int px = 0; px < width * scale; ++px) {
            const bool ink = (DefaultFontGlyphRow(c, py / scale) >> (width - 1 - px / scale)) & 1u;
            EXPECT_EQ(xh::PixelAt(image, x + px, y + py), ink ? WHITE : BACKGROUND)
                << "'" << c << "' at scale " << scale << ", pixel " << px << "," << py;
        }
    }
}

TEST_F(LayerWindow, DrawsExactPixels)
{
    ASSERT_TRUE(Open("shapes"));
    const xh::Image image = Grab();
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);

    // DrawRectangle(10, 10, 30, 20) and nothing around it.
    EXPECT_TRUE(xh::RegionIs(image, 10, 10, 30, 20, RED));
    for (auto [x, y] : {std::pair{9, 10}, {40, 10}, {10, 9}, {10, 30}, {39, 30}}) {
        EXPECT_EQ(xh::PixelAt(image, x, y), BACKGROUND) << x << "," << y;
    }
    // DrawRectangleLines(50, 10, 30, 20): its four edges, a hollow inside.
    EXPECT_TRUE(xh::RegionIs(image, 50, 10, 30, 1, GREEN));
    EXPECT_TRUE(xh::RegionIs(image, 50, 29, 30, 1, GREEN));
    EXPECT_TRUE(xh::RegionIs(image, 50, 10, 1, 20, GREEN));
    EXPECT_TRUE(xh::RegionIs(image, 79, 10, 1, 20, GREEN));
    EXPECT_TRUE(xh::RegionIs(image, 51, 11, 28, 18, BACKGROUND));
    EXPECT_TRUE(xh::RegionIs(image, 49, 9, 32, 1, BACKGROUND));
    EXPECT_TRUE(xh::RegionIs(image, 80, 9, 1, 22, BACKGROUND));
    // A 1 x 1 outline is one pixel; a zero-wide rectangle is none.
    EXPECT_EQ(xh::PixelAt(image, 90, 10), GREEN);
    EXPECT_TRUE(xh::RegionIs(image, 91, 10, 9, 1, BACKGROUND));
    EXPECT_EQ(xh::PixelAt(image, 90, 11), BACKGROUND);
    EXPECT_TRUE(xh::RegionIs(image, 99, 9, 3, 22, BACKGROUND));
    // Alpha 180 blends once, corners included.
    EXPECT_EQ(xh::PixelAt(image, 110, 10), HALF_WHITE_ON_BACKGROUND) << "outline corner";
    EXPECT_EQ(xh::PixelAt(image, 120, 10), HALF_WHITE_ON_BACKGROUND) << "outline top";
    EXPECT_EQ(xh::PixelAt(image, 129, 29), HALF_WHITE_ON_BACKGROUND) << "outline corner";
    EXPECT_EQ(xh::PixelAt(image, 110, 20), HALF_WHITE_ON_BACKGROUND) << "outline side";
    EXPECT_EQ(xh::PixelAt(image, 120, 20), BACKGROUND);
    EXPECT_EQ(xh::PixelAt(image, 150, 20), HALF_WHITE_ON_BACKGROUND) << "rectangle";
    // The clip (10, 40, 15, 10) cuts the yellow rectangle [0,60) x [35,65).
    EXPECT_TRUE(xh::RegionIs(image, 10, 40, 15, 10, YELLOW));
    EXPECT_TRUE(xh::RegionIs(image, 0, 35, 10, 30, BACKGROUND));
    EXPECT_TRUE(xh::RegionIs(image, 25, 35, 35, 30, BACKGROUND));
    EXPECT_TRUE(xh::RegionIs(image, 10, 35, 15, 5, BACKGROUND));
    EXPECT_TRUE(xh::RegionIs(image, 10, 50, 15, 15, BACKGROUND));
    // A zero-wide clip shows nothing, not even a clear.
    EXPECT_TRUE(xh::RegionIs(image, 60, 35, 30, 30, BACKGROUND));
    // Text: 'A' at 1 and at 4; at size 5 drawn at 10, the space only advancing.
    ExpectGlyph(image, 'A', 10, 80, 1);
    ExpectGlyph(image, 'A', 30, 80, 4);
    ExpectGlyph(image, 'A', 100, 80, 1);
    EXPECT_TRUE(xh::RegionIs(image, 106, 80, 5, 10, BACKGROUND));
    ExpectGlyph(image, 'A', 111, 80, 1);
    ExpectGlyph(image, '?', 150, 80, 2);
    ExpectGlyph(image, '?', 180, 80, 2);
}

TEST_F(LayerWindow, ChangedFramesArePresented)
{
    ASSERT_TRUE(Open("blink"));
    auto colourIs = [](xh::Rgb colour) {
        return [colour](const xh::Image &image) { return image.width > 220 && xh::PixelAt(image, 210, 20) == colour; };
    };
    for (xh::Rgb colour : {YELLOW, GREEN, YELLOW, GREEN}) {
        EXPECT_TRUE(xh::WaitForPixels(server->display, run.window, colourIs(colour), 3)) << xh::LastError();
    }
    ASSERT_TRUE(CloseWithEscape(nullptr));
}

// Pixels of b that differ from a, outside the box [x, x+w) x [y, y+h); both the same size.
int DifferencesOutside(const xh::Image &a, const xh::Image &b, int x, int y, int w, int h)
{
    int count = 0;
    for (int row = 0; row < std::min(a.height, b.height); ++row) {
        for (int column = 0; column < std::min(a.width, b.width); ++column) {
            if (column >= x && column < x + w && row >= y && row < y + h) continue;
            if (!(xh::PixelAt(a, column, row) == xh::PixelAt(b, column, row))) ++count;
        }
    }
    return count;
}

// Maps an unmanaged window over part of another and takes it away again, so
// the covered part is lost and the window beneath gets an expose.
bool CoverAndUncover(Display *display, int x, int y, int width, int height)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window cover = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                       static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attributes);
    if (cover == 0) return false;
    XMapRaised(display, cover);
    XSync(display, False);
    xh::SleepMs(200);
    XDestroyWindow(display, cover);
    XSync(display, False);
    return true;
}

// The blinking square and the bar shown with it are drawn alone while the rest
// stays as the first frame drew it; a resize still brings back every pixel.
TEST_F(LayerWindow, PartialPresentsKeepTheRestAndResizesRepaintAll)
{
    ASSERT_TRUE(Open("blink"));
    const xh::Image first = Grab();
    ASSERT_EQ(first.width, 320);
    // The square [200,220) x [10,30) and the bar [230,235) x [10,30).
    const int blinkX = 200, blinkY = 10, blinkWidth = 35, blinkHeight = 20;
    // The frame that showed the colour is the one checked, not a later one.
    xh::Image now;
    auto squareIs = [&](xh::Rgb colour) {
        return [&now, colour](const xh::Image &image) {
            if (image.width != 320 || !xh::RegionIs(image, 200, 10, 20, 20, colour)) return false;
            now = image;
            return true;
        };
    };
    for (xh::Rgb colour : {GREEN, YELLOW, GREEN, YELLOW}) {
        ASSERT_TRUE(xh::WaitForPixels(server->display, run.window, squareIs(colour), 3)) << xh::LastError();
        const bool barShown = colour == YELLOW;
        EXPECT_TRUE(xh::RegionIs(now, 230, 10, 5, 20, barShown ? WHITE : BACKGROUND)) << "the bar";
        EXPECT_TRUE(xh::RegionIs(now, 220, 10, 10, 20, BACKGROUND)) << "between square and bar";
        EXPECT_TRUE(xh::RegionIs(now, blinkX - 1, blinkY - 1, blinkWidth + 2, 1, BACKGROUND)) << "above them";
        EXPECT_EQ(DifferencesOutside(first, now, blinkX, blinkY, blinkWidth, blinkHeight), 0);
    }

    ASSERT_TRUE(xh::ResizeWindow(server->display, run.window, 360, 230, 5)) << xh::LastError();
    auto grown = [&](const xh::Image &image) {
        return image.width == 360 && image.height == 230 &&
               DifferencesOutside(first, image, blinkX, blinkY, blinkWidth, blinkHeight) == 0 &&
               xh::RegionIs(image, 320, 0, 40, 230, BACKGROUND) && xh::RegionIs(image, 0, 200, 360, 30, BACKGROUND);
    };
    EXPECT_TRUE(xh::WaitForPixels(server->display, run.window, grown, 5)) << "not repainted after a resize";
    ASSERT_TRUE(CloseWithEscape(nullptr));
}

// A still scene presents nothing more on its own, so only the expose brings
// back what a window on top of it hid.
TEST_F(LayerWindow, ExposeRepaintsWhatWasHidden)
{
    ASSERT_TRUE(Open("shapes"));
    const xh::Image first = Grab();
    ASSERT_EQ(first.width, 320);
    xh::WindowGeometry geometry;
    ASSERT_TRUE(xh::GetWindowGeometry(server->display, run.window, &geometry)) << xh::LastError();
    ASSERT_TRUE(CoverAndUncover(server->display, geometry.x, geometry.y, 190, 120));
    auto restored = [&](const xh::Image &image) {
        return image.width == 320 && DifferencesOutside(first, image, 0, 0, 0, 0) == 0;
    };
    EXPECT_TRUE(xh::WaitForPixels(server->display, run.window, restored, 3)) << "not repainted after an expose";
    ASSERT_TRUE(CloseWithEscape(nullptr));
}

TEST_F(LayerWindow, RedrawsAfterResizesDownToOnePixel)
{
    ASSERT_TRUE(Open("shapes"));
    ASSERT_TRUE(xh::ResizeWindow(server->display, run.window, 1, 1, 5)) << xh::LastError();
    std::vector<FrameLog> frames = WaitForLog(
        [](const std::vector<FrameLog> &f) { return !f.empty() && f.back().width == 1 && f.back().height == 1; }, 5);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().width, 1);
    EXPECT_EQ(frames.back().height, 1);
    ASSERT_TRUE(xh::ResizeWindow(server->display, run.window, 200, 120, 5)) << xh::LastError();
    auto redrawn = [](const xh::Image &image) {
        return image.width == 200 && image.height == 120 && xh::RegionIs(image, 10, 10, 30, 20, RED) &&
               xh::RegionIs(image, 50, 10, 30, 1, GREEN);
    };
    EXPECT_TRUE(xh::WaitForPixels(server->display, run.window, redrawn, 5)) << xh::LastError();
    ASSERT_TRUE(CloseWithEscape(nullptr));
}

TEST_F(LayerWindow, CloseButtonEndsItWithOnlyInfoOutputAndNoFiles)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("layer-probe-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Open("shapes", folder.string()));
    int minWidth = 0, minHeight = 0;
    EXPECT_TRUE(xh::GetMinSizeHint(server->display, run.window, &minWidth, &minHeight)) << xh::LastError();
    EXPECT_EQ(minWidth, 100);
    EXPECT_EQ(minHeight, 160);
    // raylib itself saves a screenshot on F12 and a recording on Ctrl+F12.
    ASSERT_TRUE(xh::TapKey(server->display, XK_F12));
    ASSERT_TRUE(xh::PressKey(server->display, XK_Control_L));
    ASSERT_TRUE(xh::TapKey(server->display, XK_F12));
    ASSERT_TRUE(xh::ReleaseKey(server->display, XK_Control_L));
    xh::SleepMs(300);
    ASSERT_TRUE(xh::RequestClose(server->display, run.window)) << xh::LastError();
    ASSERT_TRUE(Finish(nullptr));

    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the probe wrote into its working folder";
    std::filesystem::remove_all(folder);
    const std::vector<std::string> lines = xh::SplitLines(xh::ChildStdout(run.child));
    EXPECT_GE(lines.size(), 2u);
    for (const std::string &line : lines) EXPECT_EQ(line.rfind("INFO: ", 0), 0u) << line;
}

TEST_F(LayerWindow, FramesArePacedToSixtyASecond)
{
    ASSERT_TRUE(Open("shapes"));
    xh::SleepMs(1000);
    ASSERT_TRUE(CloseWithEscape(nullptr));
    int frames = 0;
    double seconds = 0;
    for (const std::string &line : xh::SplitLines(xh::ChildStderr(run.child))) {
        std::sscanf(line.c_str(), "ran %d frames in %lf s", &frames, &seconds);
    }
    ASSERT_GT(seconds, 1.0) << "GetTime counts from InitWindow";
    // Idle, it runs at its cap; a loop far slower than that would show here
    // (the lower bound leaves room for a busy machine).
    EXPECT_LE(frames / seconds, 61.0);
    EXPECT_GE(frames / seconds, 30.0);
}

TEST_F(LayerWindow, WithoutADisplayTheWindowIsNotReady)
{
    xh::LaunchOptions launch;
    launch.argv = {CALC_LAYER_PROBE_PATH, "shapes"};
    launch.display = "";
    ASSERT_TRUE(xh::Launch(launch, &run.child)) << xh::LastError();
    xh::ExitStatus status;
    ASSERT_TRUE(xh::WaitForExit(&run.child, EXIT_TIMEOUT_S, &status));
    EXPECT_TRUE(status.exited) << "signal " << status.signal;
    EXPECT_EQ(status.code, 1);
    EXPECT_EQ(xh::ChildStderr(run.child), "probe: no window\n");
    EXPECT_EQ(xh::ChildStdout(run.child), "");
}

}  // namespace
