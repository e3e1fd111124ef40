/*
 * The window's start size on the screens it meets, end to end: a private
 * Xvfb of the screen's size for each row, with the desktop's Xft.dpi in the
 * root window's resources and a window manager's work area where the row has
 * them. The window opens at the size and its first frame fills it. Under a
 * window manager of the test's own that frames windows, the frame shares
 * the work area, whether the manager tells it before the mapping or after.
 */
#include "calculator_run.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>

namespace {

struct StartCase {
    const char *name;
    int screenWidth, screenHeight;
    const char *resources;   // nullptr: none set
    int workWidth, workHeight;  // 0: no _NET_WORKAREA
    int width, height;
};

void PrintTo(const StartCase &c, std::ostream *os)
{
    *os << c.name;
}

class StartSizeTest : public testing::TestWithParam<StartCase> {
protected:
    void TearDown() override
    {
        xh::KillChild(&run.child);
        xh::StopXServer(&server);
    }

    // What a desktop leaves on the root window before any program starts.
    void SetDesktop(const StartCase &c)
    {
        Display *display = server.display;
        const Window root = DefaultRootWindow(display);
        if (c.resources != nullptr) {
            XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(c.resources),
                            static_cast<int>(std::string(c.resources).size()));
        }
        if (c.workWidth > 0) {
            // Two desktops, the second current: its area is the one that counts.
            const long areas[8] = {0, 0, 200, 200, 0, 25, c.workWidth, c.workHeight};
            const long current = 1;
            XChangeProperty(display, root, XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char *>(areas), 8);
            XChangeProperty(display, root, XInternAtom(display, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char *>(&current), 1);
        }
        XSync(display, False);
    }

    xh::XServer server;
    e2e::CalculatorRun run;
};

TEST_P(StartSizeTest, OpensAtTheSizeTheScreenGives)
{
    const StartCase &c = GetParam();
    xh::XServerOptions options;
    options.width = c.screenWidth;
    options.height = c.screenHeight;
    ASSERT_TRUE(xh::StartXServer(&server, options)) << xh::LastError();
    SetDesktop(c);
    ASSERT_TRUE(e2e::OpenCalculator(server, &run));
    xh::WindowGeometry geometry;
    ASSERT_TRUE(xh::GetWindowGeometry(server.display, run.window, &geometry)) << xh::LastError();
    EXPECT_EQ(geometry.width, c.width);
    EXPECT_EQ(geometry.height, c.height);
    EXPECT_EQ(run.firstFrame.width, c.width);
    EXPECT_EQ(run.firstFrame.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Rows, StartSizeTest, ::testing::Values(
    StartCase{"Plain", 1280, 1024, nullptr, 0, 0, 500, 800},
    StartCase{"At96Dpi", 1280, 1024, "Xft.dpi:\t96\nXft.antialias:\t1\n", 0, 0, 500, 800},
    StartCase{"At192Dpi", 2048, 1700, "Xft.antialias:\t1\nXft.dpi:\t192\n", 0, 0, 1000, 1600},
    StartCase{"At192DpiInAWorkArea", 2048, 1700, "Xft.dpi: 192\n", 1920, 1050, 656, 1050},
    StartCase{"LaptopScreen768", 1366, 768, nullptr, 0, 0, 480, 768},
    StartCase{"BelowAPanel", 1280, 800, nullptr, 1280, 775, 484, 775}),
    [](const testing::TestParamInfo<StartCase> &row) { return std::string(row.param.name); });

// A window manager of the smallest kind, on a connection of its own: it maps
// and configures what its clients ask, publishes a work area and tells the
// frame it would put around a window (4-pixel sides and bottom, a 25-pixel
// title): through _NET_REQUEST_FRAME_EXTENTS before the mapping when it
// says it answers that, else only once it maps the window.
class TinyManager {
public:
    bool Start(const std::string &displayName, bool answersRequests, int workWidth, int workHeight)
    {
        display = XOpenDisplay(displayName.c_str());
        if (display == nullptr) return false;
        const Window root = DefaultRootWindow(display);
        XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
        extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
        request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
        const Atom supported[] = {XInternAtom(display, "_NET_WORKAREA", False), extents, request};
        XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(supported), answersRequests ? 3 : 2);
        const long area[4] = {0, 25, workWidth, workHeight};
        XChangeProperty(display, root, XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(area), 4);
        XSync(display, False);
        running = true;
        loop = std::thread([this] { Run(); });
        return true;
    }

    void Stop()
    {
        running = false;
        if (loop.joinable()) loop.join();
        if (display != nullptr) XCloseDisplay(display);
        display = nullptr;
    }

    ~TinyManager() { Stop(); }

private:
    void SetFrame(Window window)
    {
        const long frame[4] = {4, 4, 25, 4};
        XChangeProperty(display, window, extents, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(frame), 4);
    }

    void Run()
    {
        while (running) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == MapRequest) {
                    SetFrame(event.xmaprequest.window);
                    XMapWindow(display, event.xmaprequest.window);
                } else if (event.type == ConfigureRequest) {
                    const XConfigureRequestEvent &asked = event.xconfigurerequest;
                    XWindowChanges changes{};
                    changes.x = asked.x;
                    changes.y = asked.y;
                    changes.width = asked.width;
                    changes.height = asked.height;
                    changes.border_width = asked.border_width;
                    changes.sibling = asked.above;
                    changes.stack_mode = asked.detail;
                    XConfigureWindow(display, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
                } else if (event.type == ClientMessage && event.xclient.message_type == request) {
                    SetFrame(event.xclient.window);
                }
                XFlush(display);
            }
            xh::SleepMs(2);
        }
    }

    Display *display = nullptr;
    Atom extents = 0, request = 0;
    std::atomic<bool> running{false};
    std::thread loop;
};

struct FramedCase {
    const char *name;
    bool answersRequests;
    int workWidth, workHeight;
    int width, height;
};

void PrintTo(const FramedCase &c, std::ostream *os)
{
    *os << c.name;
}

class FramedStartSizeTest : public testing::TestWithParam<FramedCase> {
protected:
    void TearDown() override
    {
        xh::KillChild(&run.child);
        manager.Stop();
        xh::StopXServer(&server);
    }

    xh::XServer server;
    TinyManager manager;
    e2e::CalculatorRun run;
};

// The window and its frame fit the work area together, in the window's 5:8
// shape, and the frame drawn last fills the window.
TEST_P(FramedStartSizeTest, TheFrameSharesTheWorkArea)
{
    const FramedCase &c = GetParam();
    xh::XServerOptions options;
    options.width = 1280;
    options.height = 800;
    ASSERT_TRUE(xh::StartXServer(&server, options)) << xh::LastError();
    ASSERT_TRUE(manager.Start(server.name, c.answersRequests, c.workWidth, c.workHeight));
    ASSERT_TRUE(e2e::OpenCalculator(server, &run));
    xh::WindowGeometry geometry;
    const double until = xh::Now() + e2e::START_TIMEOUT_S;
    while (xh::GetWindowGeometry(server.display, run.window, &geometry) &&
           (geometry.width != c.width || geometry.height != c.height) && xh::Now() < until) {
        xh::SleepMs(10);
    }
    EXPECT_EQ(geometry.width, c.width);
    EXPECT_EQ(geometry.height, c.height);
    if (c.answersRequests) {
        // Asked before the mapping: the window appears at its size.
        EXPECT_EQ(run.firstFrame.width, c.width);
        EXPECT_EQ(run.firstFrame.height, c.height);
    }
    EXPECT_LE(geometry.width + 8, c.workWidth);
    EXPECT_LE(geometry.height + 29, c.workHeight);
    xh::Image frame;
    EXPECT_TRUE(xh::WaitForPixels(
        server.display, run.window,
        [&](const xh::Image &image) {
            return image.width == c.width && image.height == c.height && e2e::ShowsBackground(image, e2e::START_BACKGROUND);
        },
        e2e::START_TIMEOUT_S, &frame))
        << xh::LastError();
}

INSTANTIATE_TEST_SUITE_P(Rows, FramedStartSizeTest, ::testing::Values(
    FramedCase{"AskedBeforeMapping", true, 1280, 775, 466, 746},
    FramedCase{"ToldAfterMapping", false, 1280, 775, 466, 746},
    FramedCase{"RoomToSpare", true, 1280, 1000, 500, 800}),
    [](const testing::TestParamInfo<FramedCase> &row) { return std::string(row.param.name); });

}  // namespace
