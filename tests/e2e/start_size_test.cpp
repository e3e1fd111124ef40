/*
 * The window's start size on the screens it meets, end to end: a private
 * Xvfb of the screen's size for each row, with the desktop's Xft.dpi in the
 * root window's resources and a window manager's work area where the row has
 * them. The window opens at the size and its first frame fills it.
 */
#include "calculator_run.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <ostream>
#include <string>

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

}  // namespace
