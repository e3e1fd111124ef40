/*
 * Weston harness: weston on the X11 backend in a private Xvfb.
 */
#include "westonharness.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wst {

namespace {

// Runs weston as a window inside its own Xvfb, so tests can feed it input and read its pixels
// through plain X calls. StartWeston fills a WestonServer step by step, and the functions below it
// work on that record until StopWeston takes it down. Input and grabs go to the output window, so
// they need a start that has succeeded. Failures from the xh layer are copied into the one string
// here, which later successes do not clear: it is worth reading only after a false return.
std::string lastError;

// The output's bottom-right corner, where the pointer is parked.
constexpr int POINTER_CORNER = 32;

// The constant false lets callers write a call, then || Fail(reason), and return both outcomes in
// one expression.
bool Fail(const std::string &why)
{
    lastError = why;
    return false;
}

// weston's options changed names between versions (weston 10: modules
// named x11-backend.so and --use-pixman; later: x11 and --renderer=pixman):
// its own --help says which it takes.
bool WestonOptions(const std::string &weston, std::vector<std::string> *options)
{
    xh::LaunchOptions launch;
    launch.argv = {weston, "--help"};
    xh::ChildProcess child;
    if (!xh::Launch(launch, &child)) return Fail(xh::LastError());
    xh::ExitStatus status;
    if (!xh::WaitForExit(&child, 10, &status)) {
        xh::KillChild(&child);
        return Fail("weston --help did not finish");
    }
    // Both streams are searched, so it does not matter which one the help text is printed on. The
    // two option spellings are then tested independently of each other.
    const std::string help = xh::ChildStdout(child) + xh::ChildStderr(child);
    const bool moduleNames = help.find("x11-backend.so") != std::string::npos;
    options->push_back(moduleNames ? "--backend=x11-backend.so" : "--backend=x11");
    options->push_back(help.find("--renderer") != std::string::npos ? "--renderer=pixman" : "--use-pixman");
    return true;
}

bool WriteConfig(const std::string &path)
{
    FILE *file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return Fail("cannot write weston's configuration");
    // The colour is printed from BACKGROUND, the constant ShowsBackground and ShownBox compare
    // with: 32, 64, 96 becomes 0xff204060. Changing the constant keeps all three in step. With
    // idle-time=0 the output does not blank during a long test.
    std::fprintf(file,
                 "[core]\n"
                 "idle-time=0\n"
                 "[shell]\n"
                 "panel-position=none\n"
                 "background-color=0xff%02x%02x%02x\n"
                 "animation=none\n"
                 "startup-animation=none\n"
                 "close-animation=none\n"
                 "focus-animation=none\n"
                 "[keyboard]\n"
                 "keymap_layout=us\n",
                 BACKGROUND.r, BACKGROUND.g, BACKGROUND.b);
    std::fclose(file);
    return true;
}

// A plain file of that name, such as a lock file, does not count: the entry has to be a socket.
bool SocketMade(const std::string &runtimeDir, const std::string &socket)
{
    struct stat info{};
    return stat((runtimeDir + "/" + socket).c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// weston's output: the one viewable top-level window of its size.
xh::XWindow FindOutput(const xh::XServer &x, int width, int height)
{
    Display *display = x.display;
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    // Asks for the direct children of the root window only. The list belongs to the caller and is
    // freed below, and 0 stands for no window found.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
    xh::XWindow found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        xh::WindowGeometry geometry;
        // The size has to match exactly, in output pixels, so the caller passes the scaled width
        // and height.
        if (xh::GetWindowGeometry(display, children[i], &geometry) && geometry.viewable &&
            geometry.width == width && geometry.height == height) {
            found = children[i];
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

// Opposite corners are sampled, so a background painted only in part is not enough. The width test
// comes first because an empty image has no pixel to look up.
bool ShowsBackground(const RgbImage &image)
{
    return image.width > 0 && xh::PixelAt(image, image.width - 1, image.height - 1) == BACKGROUND &&
           xh::PixelAt(image, 0, 0) == BACKGROUND;
}

}  // namespace

const std::string &LastError()
{
    return lastError;
}

bool WestonPresent()
{
    return !xh::FindOnPath("weston").empty() || Fail("weston is not on PATH");
}

// On failure the record keeps whatever was already started, so StopWeston is still the way to end
// the processes and remove the folder. The timeout runs from weston's launch and covers both waits
// below together.
bool StartWeston(WestonServer *server, int width, int height, int scale, double timeoutSeconds)
{
    *server = WestonServer{};
    const std::string weston = xh::FindOnPath("weston");
    if (weston.empty()) return Fail("weston is not on PATH");
    std::vector<std::string> options;
    if (!WestonOptions(weston, &options)) return false;
    // Room beside the output, where the pointer goes to leave it.
    if (!xh::StartXServer(&server->x, width * scale + 64, height * scale + 64)) return Fail(xh::LastError());
    char folder[] = "/tmp/calc-weston-XXXXXX";
    if (mkdtemp(folder) == nullptr) return Fail("no temporary folder");
    server->folder = folder;
    server->runtimeDir = server->folder + "/run";
    mkdir(server->runtimeDir.c_str(), 0700);
    server->socket = "wayland-calc";
    const std::string config = server->folder + "/weston.ini";
    if (!WriteConfig(config)) return false;
    // The record holds output pixels while weston is given logical ones: 1024 x 900 at scale 2 is
    // stored as 2048 x 1800, the window size FindOutput then looks for.
    server->width = width * scale;
    server->height = height * scale;

    xh::LaunchOptions launch;
    launch.argv = {weston, "--socket=" + server->socket, "--config=" + config, "--width=" + std::to_string(width),
                   "--height=" + std::to_string(height)};
    if (scale != 1) launch.argv.push_back("--scale=" + std::to_string(scale));
    launch.argv.insert(launch.argv.end(), options.begin(), options.end());
    launch.display = server->x.name;
    launch.extraEnv = {"XDG_RUNTIME_DIR=" + server->runtimeDir, "HOME=" + server->folder};
    // Keeps the settings of the session running the tests from reaching this weston. HOME points
    // into the private folder for the same reason.
    launch.removeEnv = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_CONFIG_HOME", "XDG_SESSION_TYPE"};
    // The pointer off the output from the start, so weston draws no cursor.
    PointerAway(*server);
    if (!xh::Launch(launch, &server->compositor)) return Fail(xh::LastError());
    const double deadline = xh::Now() + timeoutSeconds;
    while (!SocketMade(server->runtimeDir, server->socket) ||
           (server->output = FindOutput(server->x, server->width, server->height)) == 0) {
        // Checked on each round, so a weston that exits early is reported at once with its own
        // output instead of as a timeout.
        if (!xh::IsRunning(&server->compositor)) {
            return Fail("weston ended: " + xh::ChildStderr(server->compositor) + xh::ChildStdout(server->compositor));
        }
        if (xh::Now() > deadline) return Fail("weston made no socket or output in time");
        xh::SleepMs(20);
    }
    // The desktop shell's background comes a moment after the output.
    RgbImage image;
    // A grab that fails counts as not ready yet and is tried again until the deadline.
    while (!ReadOutput(*server, &image) || !ShowsBackground(image)) {
        if (xh::Now() > deadline) return Fail("weston's output never showed its background");
        xh::SleepMs(20);
    }
    // XTest keys go to the X window that has the focus, so TypeText and TapKey depend on this
    // step.
    if (!xh::FocusWindow(server->x.display, server->output)) return Fail(xh::LastError());
    return PointerAway(*server);
}

// The compositor ends before the X server it draws on, and the folder goes last because weston has
// its socket and configuration there. Resetting the record at the end means a second call finds no
// folder to remove.
void StopWeston(WestonServer *server)
{
    xh::KillChild(&server->compositor);
    xh::StopXServer(&server->x);
    if (!server->folder.empty()) {
        xh::LaunchOptions launch;
        launch.argv = {xh::FindOnPath("rm"), "-rf", server->folder};
        xh::ChildProcess child;
        xh::ExitStatus status;
        if (xh::Launch(launch, &child) && !xh::WaitForExit(&child, 10, &status)) xh::KillChild(&child);
    }
    *server = WestonServer{};
}

std::vector<std::string> ClientEnvironment(const WestonServer &server)
{
    return {"WAYLAND_DISPLAY=" + server.socket, "XDG_RUNTIME_DIR=" + server.runtimeDir};
}

bool ReadOutput(const WestonServer &server, RgbImage *image)
{
    return xh::GrabWindow(server.x.display, server.output, image) || Fail(xh::LastError());
}

bool ShownBox(const RgbImage &output, Box *box)
{
    // Starts as an inside-out box: the first pixel that counts pulls in all four sides, and right
    // still at -1 after the loops means there was none.
    int left = output.width, top = output.height, right = -1, bottom = -1;
    for (int y = 0; y < output.height; ++y) {
        for (int x = 0; x < output.width; ++x) {
            // For a 1024 x 900 output this leaves out x from 992 and y from 868. Window content
            // reaching into that square does not widen the box.
            const bool parked = x >= output.width - POINTER_CORNER && y >= output.height - POINTER_CORNER;
            if (parked || xh::PixelAt(output, x, y) == BACKGROUND) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }
    }
    // Both edges are inclusive, hence the + 1: columns 10 to 19 give a width of 10.
    if (right < 0) return Fail("the output shows nothing but its background");
    *box = Box{left, top, right - left + 1, bottom - top + 1};
    return true;
}

bool MovePointer(const WestonServer &server, int x, int y)
{
    return xh::MoveMouse(server.x.display, server.output, x, y) || Fail(xh::LastError());
}

bool PointerAway(const WestonServer &server)
{
    // Before the output window is known there is nothing to park on, and StartWeston's first call
    // only makes the move below. Otherwise the corner is the last place weston sees the pointer,
    // inside the square ShownBox skips.
    if (server.output != 0) {
        MovePointer(server, server.width - 1, server.height - 1);
        xh::Sync(server.x.display);
        xh::SleepMs(30);
    }
    // StartWeston made the screen 64 pixels larger each way, so 32 past the output's size is still
    // on the screen.
    return xh::MoveMouseOnScreen(server.x.display, server.width + 32, server.height + 32);
}

bool PressButton(const WestonServer &server, int button)
{
    return xh::PressButton(server.x.display, button) || Fail(xh::LastError());
}

bool ReleaseButton(const WestonServer &server, int button)
{
    return xh::ReleaseButton(server.x.display, button) || Fail(xh::LastError());
}

bool Drag(const WestonServer &server, int fromX, int fromY, int toX, int toY, xh::KeySymbol modifier)
{
    constexpr int STEPS = 10;
    if (modifier != 0 && !xh::PressKey(server.x.display, modifier)) return Fail(xh::LastError());
    bool ok = MovePointer(server, fromX, fromY);
    xh::SleepMs(30);
    ok = ok && PressButton(server);
    // A move or resize the press starts begins where the pointer is once
    // the window's request has reached weston: no motion before that.
    xh::SleepMs(150);
    for (int step = 1; ok && step <= STEPS; ++step) {
        // Multiplying before dividing makes the last step land exactly on the target: from 100 to
        // 155 the first step is 105, the third 116 and the tenth 155.
        ok = MovePointer(server, fromX + (toX - fromX) * step / STEPS, fromY + (toY - fromY) * step / STEPS);
        xh::SleepMs(15);
    }
    xh::SleepMs(30);
    // The release stands before && so it is sent even when a move failed. Otherwise the button
    // would stay down for whatever the test does next; the modifier below follows the same rule.
    ok = ReleaseButton(server) && ok;
    if (modifier != 0) ok = xh::ReleaseKey(server.x.display, modifier) && ok;
    xh::Sync(server.x.display);
    return ok;
}

bool TypeText(const WestonServer &server, const std::string &text)
{
    return xh::TypeText(server.x.display, text) || Fail(xh::LastError());
}

bool TapKey(const WestonServer &server, xh::KeySymbol keysym)
{
    return xh::TapKey(server.x.display, keysym) || Fail(xh::LastError());
}

}  // namespace wst
