/*
 * The Wayland window at the compositor's scale and with its pointer shapes
 * (needs the Wayland backend and the headless sway rig). What is checked
 * goes with what the compositor offers, which the rig's registry tells:
 *
 * - With fractional-scale-v1 and the viewporter, an output at scale 1.5
 *   gets a 750 × 1200 buffer for the 500 × 800 window, shown through the
 *   viewport: its pixels are those of the calculator drawn at 750 × 1200.
 *   Without them the buffer carries the integer scale the output rounds up
 *   to, 2, and is 1000 × 1600. Either way the same output at scale 2 then
 *   shows the X11 window's pixels at 1000 × 1600.
 * - With cursor-shape-v1 the shapes go by name and the cursor theme is never
 *   opened; without it the shapes are the theme's images.
 *
 * What the calculator sent is read from libwayland's own trace of its
 * requests (WAYLAND_DEBUG), which goes to its stderr.
 */
#include "golden_headless.h"
#include "golden_screens.h"
#include "png_file.h"
#include "screen_view.h"
#include "wayland_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

namespace {

constexpr double TRACE_TIMEOUT_S = 5;

bool OffersFractionalScale(const wh::WaylandServer &server)
{
    return wh::CompositorOffers(server, "wp_fractional_scale_manager_v1") &&
           wh::CompositorOffers(server, "wp_viewporter");
}

// The requests of the trace from `from` on (its lines with "-> ").
std::vector<std::string> RequestsFrom(const std::string &trace, size_t from)
{
    std::vector<std::string> requests;
    size_t start = from;
    while (start < trace.size()) {
        size_t end = trace.find('\n', start);
        if (end == std::string::npos) end = trace.size();
        const std::string line = trace.substr(start, end - start);
        const size_t arrow = line.find("-> ");
        if (arrow != std::string::npos) requests.push_back(line.substr(arrow + 3));
        start = end + 1;
    }
    return requests;
}

// Every request matching the pattern, and the captures of each.
std::vector<std::smatch> Matching(const std::vector<std::string> &requests, const std::regex &pattern)
{
    std::vector<std::smatch> found;
    for (const std::string &request : requests) {
        std::smatch match;
        if (std::regex_search(request, match, pattern)) found.push_back(match);
    }
    return found;
}

const std::regex CREATE_BUFFER(R"(wl_shm_pool[@#]\d+\.create_buffer\(new id wl_buffer[@#]\d+, \d+, (\d+), (\d+),)");
const std::regex BUFFER_SCALE(R"(wl_surface[@#]\d+\.set_buffer_scale\((\d+)\))");
const std::regex DESTINATION(R"(wp_viewport[@#]\d+\.set_destination\((-?\d+), (-?\d+)\))");
const std::regex GET_VIEWPORT(R"(wp_viewporter[@#]\d+\.get_viewport\()");
const std::regex SET_SHAPE(R"(wp_cursor_shape_device_v1[@#]\d+\.set_shape\(\d+, (\d+)\))");
const std::regex SET_CURSOR(R"(wl_pointer[@#]\d+\.set_cursor\()");

bool HasBuffer(const std::vector<std::string> &requests, int width, int height)
{
    for (const std::smatch &match : Matching(requests, CREATE_BUFFER)) {
        if (std::stoi(match[1]) == width && std::stoi(match[2]) == height) return true;
    }
    return false;
}

// Waits until the requests the calculator sent since `from` pass the test.
template <typename Test>
bool AwaitRequests(const xh::ChildProcess &child, size_t from, Test test, std::vector<std::string> *requests)
{
    const double deadline = xh::Now() + TRACE_TIMEOUT_S;
    do {
        *requests = RequestsFrom(xh::ChildStderr(child), from);
        if (test(*requests)) return true;
        xh::SleepMs(20);
    } while (xh::Now() < deadline);
    return false;
}

std::string Joined(const std::vector<std::string> &requests, const std::regex &only)
{
    std::string text;
    for (const std::string &request : requests) {
        if (std::regex_search(request, only)) text += "\n  " + request;
    }
    if (!text.empty()) return text;
    // None: a few of what was sent, to show how the trace reads.
    text = " none, of " + std::to_string(requests.size()) + " requests, the first:";
    for (size_t i = 0; i < requests.size() && i < 5; ++i) text += "\n  " + requests[i];
    return text;
}

class WaylandScaleTest : public testing::Test, protected e2e::WaylandTest {
protected:
    static void SetUpTestSuite()
    {
        StartRig(e2e::FractionalScaleRoom());
    }
    static void TearDownTestSuite()
    {
        StopRig();
    }
    void SetUp() override
    {
        ASSERT_NE(server.input, nullptr) << "no compositor: " << startError;
    }
    void TearDown() override
    {
        e2e::EndWaylandRun(server, &run);
        wh::Sway(server, "output HEADLESS-1 scale 1");
    }

    // Sets the output's scale; the window, floating at its top-left
    // corner, keeps its logical box there.
    testing::AssertionResult ScaleOutput(const char *scale)
    {
        if (!wh::Sway(server, std::string("output HEADLESS-1 scale ") + scale)) {
            return testing::AssertionFailure() << wh::LastError();
        }
        if (!wh::FindWindow(server, e2e::APP_ID, &run.window)) return testing::AssertionFailure() << wh::LastError();
        if (run.window.width != screen::WIDTH || run.window.height != screen::HEIGHT) {
            return testing::AssertionFailure() << "the window is " << run.window.width << " x " << run.window.height
                                               << " logical pixels at scale " << scale;
        }
        return testing::AssertionSuccess();
    }

    testing::AssertionResult AwaitPixels(const RgbImage &expected, double scale, const std::string &name)
    {
        RgbImage last;
        auto same = [&expected](const RgbImage &image) { return image == expected; };
        if (e2e::AwaitWindowPixels(server, run.window, same, 5, &last, scale)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << MismatchReport(testing::TempDir(), name, last, expected);
    }

    e2e::WaylandRun run;
};

// The help page, whose text shows any resampling: at 1.5 the calculator
// drawn at 750 x 1200 (the recording backend's pixels, which the goldens
// prove equal to the X11 window's), at 2 the X11 window's at 1000 x 1600.
TEST_F(WaylandScaleTest, TheBufferFollowsTheOutputsScaleWithWhatTheCompositorOffers)
{
    const bool fractional = OffersFractionalScale(server);
    RecordProperty("scale", fractional ? "fractional, through the viewport" : "integer");
    ASSERT_TRUE(e2e::OpenOnWayland(server, &run, {"WAYLAND_DEBUG=client"}));
    ASSERT_TRUE(wh::TapKey(&server, KEY_F1));
    xh::SleepMs(100);
    size_t mark = xh::ChildStderr(run.child).size();
    ASSERT_TRUE(ScaleOutput("1.5"));
    std::vector<std::string> requests;
    if (fractional) {
        SCOPED_TRACE("fractional scale 1.5");
        // The buffer is made as the frame is drawn, and goes out with the
        // viewport's destination when the frame is committed.
        auto committed = [](const std::vector<std::string> &sent) {
            return HasBuffer(sent, 750, 1200) && !Matching(sent, DESTINATION).empty();
        };
        ASSERT_TRUE(AwaitRequests(run.child, mark, committed, &requests))
            << "buffers:" << Joined(requests, CREATE_BUFFER) << "\ndestinations:" << Joined(requests, DESTINATION);
        for (const std::smatch &scale : Matching(requests, BUFFER_SCALE)) EXPECT_EQ(scale[1], "1");
        for (const std::smatch &destination : Matching(requests, DESTINATION)) {
            EXPECT_EQ(destination[1], "500");
            EXPECT_EQ(destination[2], "800");
        }
        CalculatorState state;
        ReplayHeadless(GoldenScreen{"help-750x1200", 750, 1200, {GoldenStep{GOLDEN_KEY, nullptr, GOLDEN_KEY_F1, 0, 0}},
                                    GOLDEN_CARET_SHOWN},
                       &state);
        EXPECT_TRUE(AwaitPixels(HeadlessScreen(&state, GOLDEN_CARET_SHOWN), 1.5, "wayland-scale-1.5-help"));
    } else {
        SCOPED_TRACE("integer scale, 1.5 rounded up");
        auto atScaleTwo = [](const std::vector<std::string> &sent) {
            const std::vector<std::smatch> scales = Matching(sent, BUFFER_SCALE);
            return HasBuffer(sent, 1000, 1600) && !scales.empty() && scales.back()[1] == "2";
        };
        EXPECT_TRUE(AwaitRequests(run.child, mark, atScaleTwo, &requests))
            << "buffers:" << Joined(requests, CREATE_BUFFER) << "\nscales:" << Joined(requests, BUFFER_SCALE);
        EXPECT_TRUE(Matching(RequestsFrom(xh::ChildStderr(run.child), 0), GET_VIEWPORT).empty())
            << "a viewport without the fractional scale";
    }

    SCOPED_TRACE("scale 2");
    mark = xh::ChildStderr(run.child).size();
    ASSERT_TRUE(ScaleOutput("2"));
    const GoldenScreen help{"help-1000x1600", 1000, 1600, {}, GOLDEN_CARET_SHOWN};
    RgbImage golden;
    std::string error;
    ASSERT_TRUE(ReadGolden(help, GOLDEN_CARET_SHOWN, &golden, &error)) << error;
    EXPECT_TRUE(AwaitPixels(golden, 2, "wayland-scale-2-help"));
    if (fractional) {
        // Sway's scale 1.5 already rounded up to 2 for the integer path: a
        // new buffer comes only with the fractional one.
        EXPECT_TRUE(AwaitRequests(run.child, mark, [](const auto &sent) { return HasBuffer(sent, 1000, 1600); },
                                  &requests))
            << "buffers:" << Joined(requests, CREATE_BUFFER);
    }
}

// The folders the cursor theme is looked for in, watched: any opening of
// them or in them tells that the theme was loaded.
class ThemeWatch {
public:
    ThemeWatch()
    {
        root = testing::TempDir() + "cursor-probe-" + std::to_string(getpid());
        const std::string theme = root + "/icons/probe";
        for (const std::string &folder : {root, root + "/icons", theme, theme + "/cursors"}) mkdir(folder.c_str(), 0755);
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0) return;
        inotify_add_watch(fd, theme.c_str(), IN_OPEN | IN_ACCESS);
        inotify_add_watch(fd, (theme + "/cursors").c_str(), IN_OPEN | IN_ACCESS);
    }
    ~ThemeWatch()
    {
        if (fd >= 0) close(fd);
        for (const std::string &folder : {root + "/icons/probe/cursors", root + "/icons/probe", root + "/icons", root}) {
            rmdir(folder.c_str());
        }
    }
    bool Watching() const
    {
        return fd >= 0;
    }
    std::vector<std::string> Environment() const
    {
        return {"XCURSOR_PATH=" + root + "/icons", "XCURSOR_THEME=probe", "XCURSOR_SIZE=24"};
    }
    // The events since the last call.
    int Openings()
    {
        int events = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                ++events;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

private:
    std::string root;
    int fd = -1;
};

// The arrow over the keypad, the I-beam over the expression line and the
// hand over a result, as on X11.
TEST_F(WaylandScaleTest, PointerShapesGoByNameWhereOfferedElseFromTheTheme)
{
    const bool shapes = wh::CompositorOffers(server, "wp_cursor_shape_manager_v1");
    RecordProperty("pointer", shapes ? "cursor-shape-v1" : "cursor theme");
    ThemeWatch watch;
    ASSERT_TRUE(watch.Watching());
    std::vector<std::string> env = watch.Environment();
    env.push_back("WAYLAND_DEBUG=client");
    ASSERT_TRUE(e2e::OpenOnWayland(server, &run, env));
    const int x = run.window.x + screen::WIDTH / 2;
    const int keypad = run.window.y + screen::PANEL_HEIGHT + 100;
    const int expression = run.window.y + screen::EXPRESSION_TOP + screen::LINE_HEIGHT / 2;
    const int result = run.window.y + screen::RESULT_TOP + screen::LINE_HEIGHT / 2;
    ASSERT_TRUE(wh::MovePointer(&server, x, keypad));
    xh::SleepMs(100);
    ASSERT_TRUE(wh::MovePointer(&server, x, expression));
    xh::SleepMs(100);
    ASSERT_TRUE(wh::TypeText(&server, "7\n"));
    ASSERT_TRUE(wh::MovePointer(&server, x, result));
    xh::SleepMs(100);
    ASSERT_TRUE(wh::MovePointer(&server, x, keypad));
    std::vector<std::string> requests;
    if (shapes) {
        // default 1, then text 9, pointer 4 and default again in that order
        // (a frame may show the arrow between them while the result comes).
        const std::vector<std::string> wanted = {"1", "9", "4", "1"};
        auto allShapes = [&wanted](const std::vector<std::string> &sent) {
            size_t next = 0;
            for (const std::smatch &set : Matching(sent, SET_SHAPE)) {
                if (next < wanted.size() && set[1] == wanted[next]) ++next;
            }
            return next == wanted.size();
        };
        EXPECT_TRUE(AwaitRequests(run.child, 0, allShapes, &requests))
            << "shapes sent:" << Joined(requests, SET_SHAPE);
        for (const std::smatch &set : Matching(requests, SET_SHAPE)) {
            EXPECT_TRUE(set[1] == "1" || set[1] == "4" || set[1] == "9") << "a shape the calculator never shows: " << set[1];
        }
        EXPECT_TRUE(Matching(requests, SET_CURSOR).empty()) << "a cursor image beside the shapes";
        EXPECT_EQ(watch.Openings(), 0) << "the cursor theme was opened";
    } else {
        // An image for the arrow at entry, the I-beam, the hand and the arrow again.
        auto images = [](const std::vector<std::string> &sent) { return Matching(sent, SET_CURSOR).size() >= 4; };
        EXPECT_TRUE(AwaitRequests(run.child, 0, images, &requests))
            << "cursor images set:" << Joined(requests, SET_CURSOR);
        EXPECT_GT(watch.Openings(), 0) << "the cursor theme was never looked for";
        EXPECT_TRUE(Matching(requests, SET_SHAPE).empty());
    }
}

}  // namespace
