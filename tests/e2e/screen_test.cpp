/*
 * The calculator as a user meets it, end to end in a private Xvfb: typing
 * and evaluating, the editing keys, a fast burst of typing, the start screen
 * and its blinking caret, the keypad, the caret placed by a click, the theme
 * picker, the help page, resizing and error messages. Every step waits for
 * the frame that shows its effect, so the scenarios hold on a slow machine.
 */
#include "screen_view.h"

#include <X11/keysym.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using e2e::CalculatorTest;
using screen::Box;

// One look at the caret's place, stamped just before the grab.
struct CaretSample {
    double at;
    bool shown;   // the caret stands at (19, 18)
    bool hidden;  // the margin in front of the text is plain background
};

std::vector<CaretSample> SampleCaret(const xh::XServer &server, const e2e::CalculatorRun &run, double until)
{
    std::vector<CaretSample> samples;
    xh::Image strip;
    while (xh::Now() < until) {
        const double at = xh::Now();
        if (xh::GrabRegion(server.display, run.window, 0, 0, screen::TEXT_LEFT + 10, 120, &strip)) {
            const bool shown = screen::CaretShownAt(strip, screen::CARET_X);
            const bool hidden = xh::RegionIs(strip, 0, screen::EXPRESSION_TOP, screen::TEXT_LEFT, screen::LINE_HEIGHT,
                                             screen::BACKGROUND);
            samples.push_back(CaretSample{at, shown, hidden});
        }
        xh::SleepMs(5);
    }
    return samples;
}

// The share of the samples that a one-second blink, shown from start for half
// a second and then hidden for half a second, explains.
double ShareExplained(const std::vector<CaretSample> &samples, double start)
{
    int explained = 0;
    for (const CaretSample &sample : samples) {
        const double phase = sample.at - start - std::floor(sample.at - start);
        if (phase < 0.5 ? sample.shown : sample.hidden) ++explained;
    }
    return samples.empty() ? 0.0 : static_cast<double>(explained) / static_cast<double>(samples.size());
}

// The start, within half a second either side of the edit and to 10 ms,
// of the blink that explains the most samples.
double BestBlinkStart(const std::vector<CaretSample> &samples, double edit)
{
    double best = edit;
    double bestShare = -1.0;
    for (int step = -50; step < 50; ++step) {
        const double start = edit + 0.01 * step;
        const double share = ShareExplained(samples, start);
        if (share > bestShare) {
            best = start;
            bestShare = share;
        }
    }
    return best;
}

class ScreenTest : public CalculatorTest {
protected:
    void SetUp() override
    {
        CalculatorTest::SetUp();
        ASSERT_TRUE(e2e::OpenCalculator(server, &run));
        ASSERT_TRUE(screen::ParkMouse(server, run));
    }

    // The result line that evaluating the text shows, read after a clear.
    xh::Image ResultOf(const std::string &typed)
    {
        xh::Image line;
        EXPECT_TRUE(screen::ResultLineOf(server, run, typed, &line)) << "typing " << typed;
        return line;
    }
};

TEST_F(ScreenTest, ResultShowsRightAlignedUnderTheExpressionInTheResultColour)
{
    ASSERT_TRUE(xh::TypeText(server.display, "12+3"));
    xh::Image line, frame;
    ASSERT_TRUE(screen::EvaluateAndReadResult(server, run, &line, &frame));

    // Text colour at alpha 180 over the background, ending at the right limit.
    screen::ColourSpread result = screen::SpreadOf(frame, screen::RESULT_LINE, screen::RESULT);
    EXPECT_GT(result.count, 500);
    EXPECT_GE(result.right, screen::TEXT_RIGHT - 3);
    EXPECT_LT(result.right, screen::TEXT_RIGHT);
    EXPECT_GT(result.left, screen::WIDTH / 2) << "two digits of 54 pixels each sit at the right";
    EXPECT_EQ(screen::SpreadOf(frame, screen::RESULT_LINE, screen::TEXT, 0).count, 0) << "drawn opaque";
    // The expression stays on the line above.
    EXPECT_FALSE(screen::ExpressionLineEmpty(frame));

    EXPECT_TRUE(line == ResultOf("15")) << "the result of 12+3 is not drawn as 15";
}

// Each case types a text, presses editing keys and evaluates; the result
// must be that of the expression the edit leaves.
struct EditCase {
    const char *typed;
    std::vector<xh::KeySymbol> keys;
    const char *expected;
};

TEST_F(ScreenTest, EditingKeysEditAndLeftControlClears)
{
    const std::vector<EditCase> cases = {
        {"123", {XK_Left, XK_BackSpace}, "13"},
        {"123", {XK_Left, XK_Left, XK_Delete}, "13"},
        {"123", {XK_Left, XK_Left, XK_Right, XK_BackSpace}, "13"},
        {"123", {XK_BackSpace, XK_BackSpace}, "1"},
        // PI is one step of the caret: the Backspace after it deletes the 2.
        {"2PI", {XK_Left, XK_BackSpace}, "PI"},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(screen::ClearAll(server, run));
        ASSERT_TRUE(xh::TypeText(server.display, c.typed));
        for (xh::KeySymbol key : c.keys) ASSERT_TRUE(xh::TapKey(server.display, key));
        xh::Image edited;
        ASSERT_TRUE(screen::EvaluateAndReadResult(server, run, &edited));
        EXPECT_TRUE(edited == ResultOf(c.expected)) << "expected the result of " << c.expected;
    }

    // Left Control empties both lines of a display that shows an expression and its result.
    xh::Image frame;
    ASSERT_TRUE(xh::GrabWindow(server.display, run.window, &frame));
    ASSERT_FALSE(screen::ResultLineEmpty(frame));
    ASSERT_FALSE(screen::ExpressionLineEmpty(frame));
    ASSERT_TRUE(xh::TapKey(server.display, XK_Control_L));
    EXPECT_TRUE(screen::AwaitFrame(server, run, screen::DisplayEmpty, &frame, "an empty display"));
}

// 199 characters pressed and released as fast as XTest sends them, most of
// them landing in one frame: none is lost, so 1+1+...+1 makes 100.
TEST_F(ScreenTest, BurstOfTypingArrivesWhole)
{
    std::string burst = "1";
    for (int i = 1; i < 100; ++i) burst += "+1";
    ASSERT_EQ(burst.size(), 199u);
    ASSERT_TRUE(xh::TypeBurst(server.display, burst));
    xh::Image sum;
    ASSERT_TRUE(screen::EvaluateAndReadResult(server, run, &sum));
    EXPECT_TRUE(sum == ResultOf("100"));
}

TEST_F(ScreenTest, StartScreenShowsTheKeypadGridAndABlinkingCaret)
{
    // Cell edges at 500x800: columns 100 wide, rows 93, 93, 94, 93, 93 and 94 high.
    const std::array<int, 5> columns = {0, 100, 200, 300, 400};
    const std::array<int, 7> rows = {240, 333, 426, 520, 613, 706, 800};
    xh::Image frame;
    ASSERT_TRUE(screen::AwaitFrame(
        server, run, [](const xh::Image &image) { return xh::PixelAt(image, 50, 250) == screen::BUTTON; }, &frame,
        "the keypad without hover"));
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 5; ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(c));
            int x = columns[c], y = rows[r], height = rows[r + 1] - rows[r];
            EXPECT_TRUE(xh::RegionIs(frame, x, y, 100, 1, screen::BORDER)) << "top edge";
            EXPECT_TRUE(xh::RegionIs(frame, x, y + height - 1, 100, 1, screen::BORDER)) << "bottom edge";
            EXPECT_TRUE(xh::RegionIs(frame, x, y, 1, height, screen::BORDER)) << "left edge";
            EXPECT_TRUE(xh::RegionIs(frame, x + 99, y, 1, height, screen::BORDER)) << "right edge";
            // Inside the outline the fill, away from the label in the middle.
            EXPECT_TRUE(xh::RegionIs(frame, x + 1, y + 1, 98, 10, screen::BUTTON)) << "fill";
        }
    }
    // The display panel holds nothing but the caret, in columns 19 to 23.
    int caretRight = screen::CARET_X + screen::CARET_WIDTH;
    EXPECT_TRUE(xh::RegionIs(frame, 0, 0, screen::CARET_X, screen::PANEL_HEIGHT, screen::BACKGROUND));
    EXPECT_TRUE(xh::RegionIs(frame, caretRight, 0, screen::WIDTH - caretRight, screen::PANEL_HEIGHT, screen::BACKGROUND));
    EXPECT_TRUE(xh::RegionIs(frame, screen::CARET_X, 0, screen::CARET_WIDTH, screen::EXPRESSION_TOP, screen::BACKGROUND));
    int caretBottom = screen::EXPRESSION_TOP + screen::CARET_HEIGHT;
    EXPECT_TRUE(xh::RegionIs(frame, screen::CARET_X, caretBottom, screen::CARET_WIDTH, screen::PANEL_HEIGHT - caretBottom,
                             screen::BACKGROUND));

    // An edit (the caret moved left at position 0) restarts the blink: shown
    // for half a second, then hidden for half a second. The phase is sampled
    // rather than timed against the edit, so a slow frame or grab on a busy
    // machine moves a few samples, not the verdict.
    for (int blink = 0; blink < 2; ++blink) {
        SCOPED_TRACE("blink " + std::to_string(blink));
        const double edit = xh::Now();
        ASSERT_TRUE(xh::TapKey(server.display, XK_Left));
        const std::vector<CaretSample> samples = SampleCaret(server, run, edit + 2.0);
        ASSERT_GE(samples.size(), 20u);
        const double start = BestBlinkStart(samples, edit);
        EXPECT_GE(ShareExplained(samples, start), 0.85) << "no one-second blink, shown in its first half";
        // The blink begins at the edit, a frame or a few later; one that went on
        // from before the edit would begin half a second off (see below).
        EXPECT_GE(start - edit, -0.1);
        EXPECT_LE(start - edit, 0.35);
        // The next edit falls where the blink so far turns to hidden.
        while (xh::Now() < start + 2.5) xh::SleepMs(5);
    }
}

// A keypad click acts in the frame the button goes down; what it does shows
// from the next frame. Each step waits for the line to grow, so every click
// lands in a frame of its own.
TEST_F(ScreenTest, KeypadClicksBuildAndEvaluateAnExpression)
{
    // "7" held down for several frames: pressed fill, and one 7 only.
    xh::Image frame;
    Box seven = screen::GridCell(screen::WIDTH, screen::HEIGHT, screen::KEY_SEVEN);
    ASSERT_TRUE(xh::MoveMouse(server.display, run.window, seven.x + seven.width / 2, seven.y + seven.height / 2));
    ASSERT_TRUE(xh::PressButton(server.display, 1));
    ASSERT_TRUE(screen::AwaitFrame(
        server, run,
        [seven](const xh::Image &image) {
            return xh::RegionIs(image, seven.x + 1, seven.y + 1, seven.width - 2, 10, screen::PRESSED) &&
                   screen::GlyphRuns(image).size() == 1;
        },
        &frame, "the pressed 7 and its character"));
    xh::SleepMs(100);
    ASSERT_TRUE(xh::GrabWindow(server.display, run.window, &frame));
    ASSERT_TRUE(xh::ReleaseButton(server.display, 1));
    EXPECT_EQ(screen::GlyphRuns(frame).size(), 1u) << "holding the button repeated its action";
    int right = screen::GlyphRuns(frame).back().last;

    for (int key : {screen::KEY_PLUS, screen::KEY_EIGHT}) {
        SCOPED_TRACE("button " + std::to_string(key));
        ASSERT_TRUE(screen::ClickKeypad(server, run, key));
        auto grown = [right](const xh::Image &image) {
            std::vector<screen::ColumnRun> glyphs = screen::GlyphRuns(image);
            return !glyphs.empty() && glyphs.back().last > right;
        };
        ASSERT_TRUE(screen::AwaitFrame(server, run, grown, &frame, "one more character"));
        right = screen::GlyphRuns(frame).back().last;
    }
    ASSERT_TRUE(screen::ResultLineEmpty(frame));
    ASSERT_TRUE(screen::ClickKeypad(server, run, screen::KEY_EQUALS));
    ASSERT_TRUE(
        screen::AwaitFrame(server, run, [](const xh::Image &image) { return !screen::ResultLineEmpty(image); },
                           &frame, "a result"));
    xh::Image clicked = screen::Crop(frame, screen::RESULT_LINE);
    EXPECT_TRUE(clicked == ResultOf("15")) << "7+8 clicked is not 15";
}

TEST_F(ScreenTest, OffButtonEndsTheProgramWithStatusZero)
{
    ASSERT_TRUE(screen::ClickKeypad(server, run, screen::KEY_OFF));
    xh::ExitStatus status;
    ASSERT_TRUE(e2e::AwaitExit(&run, &status));
    EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(xh::ChildStderr(run.child), "");
}

// A click in the gap between the second and third character puts the caret
// there; what is typed next goes in between.
TEST_F(ScreenTest, ClickOnTheExpressionLineMovesTheCaret)
{
    ASSERT_TRUE(xh::TypeText(server.display, "1234"));
    xh::Image frame;
    ASSERT_TRUE(screen::AwaitFrame(
        server, run, [](const xh::Image &image) { return screen::GlyphRuns(image).size() == 4; }, &frame,
        "four characters"));
    std::vector<screen::ColumnRun> glyphs = screen::GlyphRuns(frame);
    int gapStart = glyphs[1].last + 1, gapEnd = glyphs[2].first;  // the 9-pixel letter spacing
    ASSERT_EQ(gapEnd - gapStart, 9);
    ASSERT_TRUE(xh::Click(server.display, run.window, (gapStart + gapEnd) / 2, screen::EXPRESSION_TOP + 45));
    // The caret stands one pixel into the gap, and is shown at once after the click.
    ASSERT_TRUE(screen::AwaitFrame(
        server, run, [gapStart](const xh::Image &image) { return screen::CaretShownAt(image, gapStart + 1); },
        &frame, "the caret between 2 and 3"));

    ASSERT_TRUE(xh::TypeText(server.display, "9"));
    xh::Image edited;
    ASSERT_TRUE(screen::EvaluateAndReadResult(server, run, &edited));
    xh::Image appended = ResultOf("12349");
    EXPECT_TRUE(edited == ResultOf("12934"));
    EXPECT_FALSE(edited == appended) << "the 9 went to the end";
}

// The thirty theme colours, in swatch order.
constexpr std::array<xh::Rgb, 30> PALETTE = {{
    {255, 255, 255}, {244, 246, 247}, {252, 243, 207}, {234, 242, 248}, {253, 235, 208}, {250, 215, 161},
    {171, 235, 198}, {210, 180, 222}, {189, 195, 199}, {241, 196, 15},  {243, 156, 18},  {127, 140, 141},
    {26, 188, 156},  {39, 174, 96},   {231, 76, 60},   {211, 84, 0},    {41, 128, 185},  {142, 68, 173},
    {92, 64, 51},    {21, 67, 96},    {74, 35, 90},    {100, 30, 22},   {43, 48, 59},    {20, 60, 40},
    {40, 42, 54},    {60, 20, 20},    {30, 30, 30},    {0, 16, 90},     {15, 15, 20},    {0, 0, 0},
}};

TEST_F(ScreenTest, TabShowsTheSwatchesAndAClickReThemesTheWindow)
{
    ASSERT_TRUE(xh::TapKey(server.display, XK_Tab));
    auto centre = [](int index) {
        Box cell = screen::GridCell(screen::WIDTH, screen::HEIGHT, index);
        return std::array<int, 2>{cell.x + cell.width / 2, cell.y + cell.height / 2};
    };
    xh::Image frame;
    ASSERT_TRUE(screen::AwaitFrame(
        server, run, [&](const xh::Image &image) { return xh::PixelAt(image, centre(0)[0], centre(0)[1]) == PALETTE[0]; },
        &frame, "the first swatch"));
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(xh::PixelAt(frame, centre(i)[0], centre(i)[1]), PALETTE[i]) << "swatch " << i;
    }
    EXPECT_EQ(xh::PixelAt(frame, 0, 240), screen::BORDER) << "outlined as the buttons are";

    // White: a light theme, with outlines of (215, 215, 215) and light grey buttons.
    constexpr xh::Rgb WHITE{255, 255, 255};
    ASSERT_TRUE(xh::Click(server.display, run.window, centre(0)[0], centre(0)[1]));
    ASSERT_TRUE(screen::AwaitFrame(
        server, run, [&](const xh::Image &image) { return e2e::ShowsBackground(image, WHITE); }, &frame,
        "the white background"));
    EXPECT_EQ(xh::PixelAt(frame, 0, 240), (xh::Rgb{215, 215, 215})) << "the first swatch's outline";
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(xh::PixelAt(frame, centre(i)[0], centre(i)[1]), PALETTE[i]) << "the palette itself changed: " << i;
    }

    ASSERT_TRUE(screen::ParkMouse(server, run));
    ASSERT_TRUE(xh::TapKey(server.display, XK_Tab));
    EXPECT_TRUE(screen::AwaitFrame(
        server, run, [](const xh::Image &image) { return xh::PixelAt(image, 50, 250) == xh::Rgb{235, 235, 235}; },
        &frame, "the keypad in the white theme's button colour"));
}

TEST_F(ScreenTest, F1ShowsTheHelpTextInPlaceOfTheKeypad)
{
    const Box lower{0, screen::PANEL_HEIGHT, screen::WIDTH, screen::HEIGHT - screen::PANEL_HEIGHT};
    ASSERT_TRUE(xh::TapKey(server.display, XK_F1));
    xh::Image frame;
    ASSERT_TRUE(screen::AwaitFrame(
        server, run, [&](const xh::Image &image) { return screen::SpreadOf(image, lower, screen::BUTTON, 0).count == 0; },
        &frame, "the lower area without the keypad"));
    EXPECT_EQ(screen::SpreadOf(frame, lower, screen::BORDER, 0).count, 0) << "no outlines either";

    // Eight lines of 24-pixel text from y 263, 70 apart, each from x 27 (a
    // letter's ink may begin a pixel or two into its cell); the widest,
    // "<-/Backspace key - Delete to the left", ends at x 487, its last
    // letter's ink a little before.
    std::array<screen::ColourSpread, 8> lines;
    for (int line = 0; line < 8; ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        int top = 263 + 70 * line;
        screen::ColourSpread text = screen::SpreadOf(frame, {0, top, screen::WIDTH, 24}, screen::TEXT, 0);
        lines[line] = text;
        EXPECT_GT(text.count, 200);
        EXPECT_GE(text.left, screen::TEXT_LEFT);
        EXPECT_LE(text.left, screen::TEXT_LEFT + 2);
        if (line == 2) {
            EXPECT_GE(text.right, 484);
            EXPECT_LT(text.right, 487);
        } else {
            EXPECT_LT(text.right, 480) << "wider than the widest line";
        }
        int gapBelow = line < 7 ? 70 - 24 : screen::HEIGHT - top - 24;
        EXPECT_EQ(screen::SpreadOf(frame, {0, top + 24, screen::WIDTH, gapBelow}, screen::TEXT, 0).count, 0);
    }
    EXPECT_EQ(screen::SpreadOf(frame, {0, screen::PANEL_HEIGHT, screen::WIDTH, 23}, screen::TEXT, 0).count, 0);
    EXPECT_EQ(lines[0].left, screen::TEXT_LEFT) << "the C of the first line";

    // F1 again brings the keypad back.
    ASSERT_TRUE(xh::TapKey(server.display, XK_F1));
    EXPECT_TRUE(screen::AwaitFrame(
        server, run, [](const xh::Image &image) { return xh::PixelAt(image, 50, 250) == screen::BUTTON; }, &frame,
        "the keypad again"));
}

// At 640x480 the grid starts at y 144 with rows of 56 and columns of 128.
TEST_F(ScreenTest, ResizeLaysEverythingOutAgain)
{
    ASSERT_TRUE(xh::TypeText(server.display, "12+3"));
    xh::Image before;
    ASSERT_TRUE(screen::EvaluateAndReadResult(server, run, &before));
    ASSERT_TRUE(xh::ResizeWindow(server.display, run.window, 640, 480, e2e::START_TIMEOUT_S)) << xh::LastError();
    ASSERT_TRUE(screen::ParkMouse(server, run));

    const std::array<int, 5> columns = {0, 128, 256, 384, 512};
    const std::array<int, 7> rows = {144, 200, 256, 312, 368, 424, 480};
    auto laidOut = [&](const xh::Image &image) {
        if (image.width != 640 || image.height != 480) return false;
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 5; ++c) {
                int x = columns[c], y = rows[r], height = rows[r + 1] - y;
                if (!xh::RegionIs(image, x, y, 128, 1, screen::BORDER) ||
                    !xh::RegionIs(image, x, y, 1, height, screen::BORDER) ||
                    !xh::RegionIs(image, x + 127, y, 1, height, screen::BORDER) ||
                    !xh::RegionIs(image, x + 1, y + 1, 126, 5, screen::BUTTON)) {
                    return false;
                }
            }
        }
        return true;
    };
    xh::Image frame;
    ASSERT_TRUE(screen::AwaitFrame(server, run, laidOut, &frame, "the 640x480 keypad grid"));
    // The display panel is 144 high: font size 50 and margin 10 at once, so
    // the result line fills y 84 to 133. Its right end follows the margin
    // of 15, which waits for the caret's next shown frame to measure it.
    EXPECT_TRUE(xh::RegionIs(frame, 0, 0, 640, 10, screen::BACKGROUND));
    EXPECT_EQ(screen::SpreadOf(frame, {0, 60, 640, 24}, screen::RESULT).count, 0) << "the result line is above y 84";
    EXPECT_GT(screen::SpreadOf(frame, {0, 84, 640, 50}, screen::RESULT).count, 100);
    auto resultAtTheRight = [](const xh::Image &image) {
        screen::ColourSpread result = screen::SpreadOf(image, {0, 84, 640, 50}, screen::RESULT);
        return result.right >= 622 && result.right < 625;
    };
    EXPECT_TRUE(screen::AwaitFrame(server, run, resultAtTheRight, &frame, "the result ending at x 625"));
}

TEST_F(ScreenTest, ErrorShowsInTheErrorColour)
{
    ASSERT_TRUE(xh::TypeText(server.display, "1/0"));
    xh::Image line, frame;
    ASSERT_TRUE(screen::EvaluateAndReadResult(server, run, &line, &frame));
    EXPECT_GT(screen::SpreadOf(frame, screen::RESULT_LINE, screen::ERROR_TEXT, 0).count, 500);
    EXPECT_EQ(screen::SpreadOf(frame, screen::RESULT_LINE, screen::RESULT).count, 0);
    // A number evaluated after it is in the result colour again.
    xh::Image number = ResultOf("1");
    EXPECT_EQ(screen::SpreadOf(number, {0, 0, screen::WIDTH, screen::LINE_HEIGHT}, screen::ERROR_TEXT).count, 0);
}

}  // namespace
