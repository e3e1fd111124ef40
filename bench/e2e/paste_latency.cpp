/*
 * bench_paste: Shift+Insert to the pasted text on the screen, with xclip
 * owning the clipboard, against a typed key in the same run.
 *
 * In a private Xvfb (1280 x 1024, no window manager) xclip offers "7" as the
 * clipboard. The presses alternate: a Shift+Insert, then the key 7, each
 * followed by an untimed BackSpace that takes the 7 away again. Each time
 * runs from sending the key press (Insert, with Shift already down) to the
 * first read-back of a strip across the expression line (polled every 0.25 ms)
 * that differs from the strip before: for the paste that is a frame that
 * asks xclip, xclip's answer, and the frame that shows it. The presses move
 * through the phases of a 60 Hz frame as the key-press figure's do. Printed:
 * the median, min and max of each, the paste's median in 60 Hz frames
 * (target: 2 or less) and its ratio to the typed key's. Nothing here asserts
 * a time.
 *
 * Usage: bench_paste [--presses N] [--calculator PATH] [--xclip PATH]
 */
#include "subject.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double FRAME_S = 1.0 / 60;
constexpr double PRESS_INTERVAL_S = 0.2;
constexpr int PHASE_STEPS = 20;
constexpr double POLL_S = 0.00025;  // a paste and a typed key differ by less than a millisecond
constexpr double CHANGE_TIMEOUT_S = 0.15;
constexpr double START_TIMEOUT_S = 10;

struct Options {
    int presses = 40;
    std::string calculator = CALC_CALCULATOR_PATH;
    std::string xclip = "/usr/bin/xclip";
};

struct Keys {
    unsigned shift, insert, seven, backspace;
};

// From sending the press of `key` to the first read-back of the strip that
// differs from the one before, which is left in *after; false when none did
// in time.
bool TimeChange(Display *display, xh::XWindow window, Strip strip, unsigned key, double *ms,
                std::vector<uint32_t> *after)
{
    std::vector<uint32_t> before, &now = *after;
    if (!ReadStrip(display, window, strip, &before)) return false;
    const double pressed = xh::Now();
    SendKeyEvent(display, key, true);
    bool changed = false;
    for (int poll = 1; !changed && POLL_S * poll < CHANGE_TIMEOUT_S; ++poll) {
        SleepUntil(pressed + POLL_S * poll);
        changed = ReadStrip(display, window, strip, &now) && now != before;
    }
    *ms = (xh::Now() - pressed) * 1000;
    SendKeyEvent(display, key, false);
    return changed;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintRow(const char *name, const std::vector<double> &ms, int missed)
{
    if (ms.empty()) {
        std::printf("%-14s no change seen (%d missed)\n", name, missed);
        return;
    }
    std::printf("%-14s median %6.2f ms  min %6.2f  max %6.2f  (%zu presses, %d missed)\n", name, Median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), ms.size(), missed);
}

bool ParseOptions(int argc, char **argv, Options *options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--presses") options->presses = std::atoi(argv[i + 1]);
        else if (name == "--calculator") options->calculator = argv[i + 1];
        else if (name == "--xclip") options->xclip = argv[i + 1];
        else return false;
    }
    return (argc % 2) == 1 && options->presses > 0;
}

bool OfferSeven(const xh::XServer &server, const Options &options, xh::ChildProcess *owner)
{
    char path[] = "/tmp/bench-paste-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, "7", 1) != 1) return Complain("a file for xclip", false);
    close(fd);
    xh::LaunchOptions launch;
    launch.argv = {options.xclip, "-i", "-quiet", "-loops", std::to_string(options.presses + 1), "-selection",
                   "clipboard", path};
    launch.display = server.name;
    if (!xh::Launch(launch, owner)) return Complain("xclip");
    const Atom clipboard = XInternAtom(server.display, "CLIPBOARD", False);
    const double until = xh::Now() + START_TIMEOUT_S;
    while (XGetSelectionOwner(server.display, clipboard) == None && xh::Now() < until) xh::SleepMs(2);
    unlink(path);
    return XGetSelectionOwner(server.display, clipboard) != None || Complain("xclip never owned the clipboard", false);
}

bool OpenCalculator(const xh::XServer &server, const Options &options, xh::ChildProcess *child, xh::XWindow *window,
                    xh::WindowGeometry *geometry)
{
    xh::LaunchOptions launch;
    launch.argv = {options.calculator};
    launch.display = server.name;
    if (!xh::Launch(launch, child)) return Complain("launch");
    if (!xh::FindWindowByTitle(server.display, WINDOW_TITLE, START_TIMEOUT_S, window)) return Complain("no window");
    if (!xh::GetWindowGeometry(server.display, *window, geometry) || !xh::FocusWindow(server.display, *window)) {
        return Complain("focus");
    }
    const Subject ours{SUBJECT_CALCULATOR, "ours", options.calculator};
    const double until = xh::Now() + START_TIMEOUT_S;
    while (!ShowsFirstFrame(server.display, ours, *window, *geometry)) {
        if (xh::Now() > until) return Complain("no first frame", false);
        xh::SleepMs(2);
    }
    return true;
}

struct Figures {
    std::vector<double> pasted, typed;
    int pasteMissed = 0, typeMissed = 0;
    int pasteUnlikeTyped = 0;  // a paste whose first changed strip was not the typed 7's
};

// Alternates the two kinds of press; BackSpace takes the 7 away after each.
// Each paste's first changed strip must be the one the typed 7 showed: then
// it was the pasted text that changed it, whole, and nothing else.
void Measure(Display *display, xh::XWindow window, Strip strip, const Keys &keys, int presses, Figures *figures)
{
    const double start = xh::Now();
    double ms = 0;
    std::vector<uint32_t> shown, typedSeven, ignored;
    for (int i = 0; i < 2 * presses; ++i) {
        const double phase = FRAME_S * ((i / 2 * 7) % PHASE_STEPS) / PHASE_STEPS;
        SleepUntil(start + PRESS_INTERVAL_S * (2 * i + 1) + phase);
        // The typed key first, so that the first paste has its strip to match.
        const bool paste = i % 2 == 1;
        if (paste) SendKeyEvent(display, keys.shift, true);
        const bool seen = TimeChange(display, window, strip, paste ? keys.insert : keys.seven, &ms, &shown);
        if (paste) SendKeyEvent(display, keys.shift, false);
        if (seen) (paste ? figures->pasted : figures->typed).push_back(ms);
        else ++(paste ? figures->pasteMissed : figures->typeMissed);
        if (seen && !paste) typedSeven = shown;
        if (seen && paste && shown != typedSeven) ++figures->pasteUnlikeTyped;
        SleepUntil(start + PRESS_INTERVAL_S * (2 * i + 2));
        if (seen) TimeChange(display, window, strip, keys.backspace, &ms, &ignored);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: bench_paste [--presses N] [--calculator PATH] [--xclip PATH]\n");
        return 2;
    }
    xh::XServer server;
    if (!xh::StartXServer(&server, 1280, 1024)) {
        Complain("Xvfb");
        return 1;
    }
    xh::ChildProcess calculator, owner;
    xh::XWindow window = 0;
    xh::WindowGeometry geometry;
    bool ok = OpenCalculator(server, options, &calculator, &window, &geometry) && OfferSeven(server, options, &owner);
    Figures figures;
    if (ok) {
        Display *display = server.display;
        const Keys keys{KeyCodeOf(display, XK_Shift_L), KeyCodeOf(display, XK_Insert), KeyCodeOf(display, XK_7),
                        KeyCodeOf(display, XK_BackSpace)};
        const Subject ours{SUBJECT_CALCULATOR, "ours", options.calculator};
        Measure(display, window, KeyStrip(ours, geometry), keys, options.presses, &figures);
        PrintRow("Shift+Insert", figures.pasted, figures.pasteMissed);
        PrintRow("typed key", figures.typed, figures.typeMissed);
        if (!figures.pasted.empty() && !figures.typed.empty()) {
            std::printf("paste, median: %.2f frames of 60 Hz (target <= 2); paste / typed key: %.2f\n",
                        Median(figures.pasted) / (FRAME_S * 1000), Median(figures.pasted) / Median(figures.typed));
        }
        std::printf("pastes that first showed something other than the typed 7: %d\n", figures.pasteUnlikeTyped);
        ok = !figures.pasted.empty() && figures.pasteUnlikeTyped == 0;
    }
    xh::KillChild(&owner);
    xh::KillChild(&calculator);
    xh::StopXServer(&server);
    return ok ? 0 : 1;
}
