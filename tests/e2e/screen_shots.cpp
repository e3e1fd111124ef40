/*
 * make_screenshots: the README's two pictures of the calculator, taken in a
 * private Xvfb through the end-to-end harness. Not part of the test runs;
 * run it by hand after a change to the screen:
 *
 *     build/tests/e2e/make_screenshots [folder]    (default: docs/ of the source tree)
 *
 * It writes screenshot.png (the start screen) and screenshot-result.png
 * (an expression with a root and a factorial, and its result).
 */
#include "png_file.h"
#include "screen_view.h"

#include <cstdio>
#include <string>

namespace {

// A sample of the notation that fits the window whole: 3sqr8 is the cube
// root of 8, so it makes 2 * 120.
constexpr const char *SAMPLE = "3sqr8*5!";

bool Fail(const std::string &what)
{
    std::fprintf(stderr, "make_screenshots: %s\n", what.c_str());
    return false;
}

// With the caret shown, so the pictures have it.
bool SaveWithCaret(const xh::XServer &server, const e2e::CalculatorRun &run, int caretX, const std::string &path)
{
    xh::Image frame;
    auto shown = [caretX](const xh::Image &image) { return screen::CaretShownAt(image, caretX); };
    if (!xh::WaitForPixels(server.display, run.window, shown, e2e::START_TIMEOUT_S, &frame)) {
        return Fail("no caret at x " + std::to_string(caretX) + ": " + xh::LastError());
    }
    if (!WritePng(path, frame)) return Fail("cannot write " + path);
    std::printf("wrote %s\n", path.c_str());
    return true;
}

bool MakeScreenshots(const xh::XServer &server, const std::string &folder)
{
    e2e::CalculatorRun run;
    testing::AssertionResult opened = e2e::OpenCalculator(server, &run);
    if (!opened) return Fail(opened.message());
    // The pointer outside the window: no button is hovered.
    bool made = xh::MoveMouseOnScreen(server.display, 1000, 1000) &&
                xh::TapKey(server.display, XK_Left) &&  // restarts the blink
                SaveWithCaret(server, run, screen::CARET_X, folder + "/screenshot.png");
    if (made) {
        xh::Image line, frame;
        testing::AssertionResult typed = xh::TypeText(server.display, SAMPLE)
                                             ? screen::EvaluateAndReadResult(server, run, &line, &frame)
                                             : testing::AssertionFailure() << xh::LastError();
        if (!typed) made = Fail(typed.message());
        // The caret stands one pixel right of the last character's ink.
        std::vector<screen::ColumnRun> glyphs = screen::GlyphRuns(frame);
        if (made && glyphs.empty()) made = Fail("no expression on the screen");
        made = made && SaveWithCaret(server, run, glyphs.back().last + 2, folder + "/screenshot-result.png");
    }
    xh::TapKey(server.display, XK_Escape);
    xh::ExitStatus status;
    if (!xh::WaitForExit(&run.child, e2e::EXIT_TIMEOUT_S, &status)) xh::KillChild(&run.child);
    return made;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string folder = argc > 1 ? argv[1] : CALC_DOCS_DIR;
    xh::XServer server;
    if (!xh::StartXServer(&server)) {
        Fail("no Xvfb: " + xh::LastError());
        return 1;
    }
    bool made = MakeScreenshots(server, folder);
    xh::StopXServer(&server);
    return made ? 0 : 1;
}
