/*
 * record_goldens: takes the golden screens from the real calculator of this
 * build in a private Xvfb and writes them as PNG. Not part of the test runs;
 * run it by hand when the screen is meant to change, and look at what changed:
 *
 *     build/tests/e2e/record_goldens [folder [row...]]   (default: tests/goldens of the source tree, every row)
 *
 * Each row is replayed on a fresh calculator; once the screen has settled,
 * the window is read back for a little over one blink period. It must then
 * show at most two images, which differ only by the caret: the one with the
 * background where they differ is the hidden phase.
 */
#include "golden_replay.h"
#include "png_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Long enough after the last step for the metrics to follow a resize (they
// wait for a frame with the caret shown), then a little over a blink period.
constexpr int SETTLE_MS = 1200;
constexpr double WATCH_S = 1.3;
constexpr int WATCH_POLL_MS = 8;

bool Fail(const std::string &what)
{
    std::fprintf(stderr, "record_goldens: %s\n", what.c_str());
    return false;
}

// The distinct images the window shows over the watch.
bool WatchWindow(const xh::XServer &server, const e2e::CalculatorRun &run, std::vector<RgbImage> *seen)
{
    const double end = xh::Now() + WATCH_S;
    while (xh::Now() < end) {
        RgbImage image;
        if (!xh::GrabWindow(server.display, run.window, &image)) return Fail(xh::LastError());
        if (std::find(seen->begin(), seen->end(), image) == seen->end()) seen->push_back(image);
        xh::SleepMs(WATCH_POLL_MS);
    }
    return true;
}

// Sorts two images into the shown and the hidden caret: where they first
// differ, the hidden one has the background (its top-left pixel).
void SortPhases(std::vector<RgbImage> *seen)
{
    const RgbImage &a = (*seen)[0], &b = (*seen)[1];
    size_t at = 0;
    while (at < a.rgb.size() && a.rgb[at] == b.rgb[at]) ++at;
    at -= at % 3;
    const bool aHidden = std::memcmp(&a.rgb[at], a.rgb.data(), 3) == 0;
    if (aHidden) std::swap((*seen)[0], (*seen)[1]);
}

bool RecordScreen(const xh::XServer &server, const GoldenScreen &screen, const std::string &folder)
{
    e2e::CalculatorRun run;
    testing::AssertionResult replayed = golden::ReplayOnScreen(server, &run, screen);
    bool made = replayed || Fail(std::string(screen.name) + ": " + replayed.message());
    std::vector<RgbImage> seen;
    if (made) {
        xh::SleepMs(SETTLE_MS);
        made = WatchWindow(server, run, &seen);
    }
    int width, height;
    GoldenFinalSize(screen, &width, &height);
    if (made && (seen.empty() || seen.size() > 2)) {
        made = Fail(std::string(screen.name) + ": " + std::to_string(seen.size()) + " different images over a blink");
    }
    if (made && (seen[0].width != width || seen[0].height != height)) {
        made = Fail(std::string(screen.name) + ": the window is " + std::to_string(seen[0].width) + " x " +
                    std::to_string(seen[0].height));
    }
    if (made && seen.size() == 1 && (screen.phases & GOLDEN_CARET_HIDDEN) != 0) {
        made = Fail(std::string(screen.name) + ": the caret never blinked");
    }
    if (made && seen.size() == 2) SortPhases(&seen);
    for (GoldenPhase phase : GoldenPhases(screen)) {
        if (!made) break;
        const std::string path = folder + "/" + GoldenFileName(screen, phase);
        made = WritePng(path, seen[phase == GOLDEN_CARET_SHOWN ? 0 : 1]) || Fail("cannot write " + path);
        if (made) std::printf("wrote %s\n", path.c_str());
    }
    xh::KillChild(&run.child);
    return made;
}

bool Wanted(const GoldenScreen &screen, int argc, char **argv)
{
    if (argc <= 2) return true;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], screen.name) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    const std::string folder = argc > 1 ? argv[1] : CALC_GOLDENS_DIR;
    xh::XServer server;
    if (!xh::StartXServer(&server, golden::ServerOptions())) {
        Fail("no Xvfb: " + xh::LastError());
        return 1;
    }
    bool made = true;
    for (const GoldenScreen &screen : GoldenScreens()) {
        if (Wanted(screen, argc, argv)) made = RecordScreen(server, screen, folder) && made;
    }
    xh::StopXServer(&server);
    return made ? 0 : 1;
}
