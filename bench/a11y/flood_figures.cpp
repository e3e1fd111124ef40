/*
 * Key press to changed pixels while a client asks a lot: the calculator
 * registered on a real accessibility bus (a private Xvfb, the session bus
 * this runs in, at-spi2-core's launcher, IsEnabled on), with no client
 * calls and with client_flood.py keeping 64 GetText / GetCharacterExtents
 * calls in flight to its expression entry. For each calculator given (ours,
 * and a reference build to compare with), in turn and round after round,
 * the presses alternate between a quiet bus and a flooded one.
 *
 * Printed per round, then the medians with min and max over all presses,
 * and the ratio flooded / quiet. A benchmark: nothing is asserted.
 *
 * Usage (inside dbus-run-session, XDG_RUNTIME_DIR set):
 *   bench_a11y_flood --flood client_flood.py --calculator PATH [--calculator PATH]
 *                    [--rounds N] [--presses N]
 */
#include "bench_x11.h"
#include "key_latency.h"
#include "subject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double TIMEOUT_S = 30;

struct Spread {
    double median, low, high;
};

Spread SpreadOf(std::vector<double> values)
{
    if (values.empty()) return Spread{0, 0, 0};
    std::sort(values.begin(), values.end());
    return Spread{values[values.size() / 2], values.front(), values.back()};
}

bool RunToEnd(const std::vector<std::string> &argv, const std::string &display)
{
    xh::LaunchOptions launch;
    launch.argv = argv;
    launch.display = display;
    xh::ChildProcess child;
    xh::ExitStatus status;
    return xh::Launch(launch, &child) && xh::WaitForExit(&child, TIMEOUT_S, &status);
}

// The flood runs until killed; started once it says it is flooding.
bool StartFlood(const std::string &script, const std::string &display, xh::ChildProcess *flood)
{
    xh::LaunchOptions launch;
    launch.argv = {"/usr/bin/python3", script};
    launch.display = display;
    if (!xh::Launch(launch, flood)) return false;
    const double deadline = xh::Now() + TIMEOUT_S;
    while (xh::ChildStdout(*flood).find("flooding") == std::string::npos) {
        if (xh::Now() > deadline || !xh::IsRunning(flood)) {
            std::fprintf(stderr, "bench_a11y_flood: the flood did not start: %s\n", xh::ChildStdout(*flood).c_str());
            xh::KillChild(flood);
            return false;
        }
        xh::SleepMs(10);
    }
    xh::SleepMs(300);  // the calls in flight from here on
    return true;
}

struct Figures {
    std::vector<double> quiet, flooded;
};

bool MeasureCalculator(const xh::XServer &server, const Subject &subject, const std::string &flood, int presses,
                       Figures *figures, int round)
{
    if (!WaitForNoWindow(server.display, WINDOW_TITLE, TIMEOUT_S)) return Complain("a window is left", false);
    xh::LaunchOptions launch;
    launch.argv = {subject.path};
    launch.display = server.name;
    xh::ChildProcess calculator;
    if (!xh::Launch(launch, &calculator)) return Complain(subject.name + ": launch");
    xh::XWindow window = 0;
    bool ok = xh::FindWindowByTitle(server.display, WINDOW_TITLE, TIMEOUT_S, &window);
    xh::SleepMs(1000);  // registered long before this
    for (int turn = 0; ok && turn < 2; ++turn) {
        const bool flooded = turn == 1;
        xh::ChildProcess client;
        if (flooded && !StartFlood(flood, server.name, &client)) {
            ok = false;
            break;
        }
        KeyLatency latency;
        ok = MeasureKeyLatency(server.display, subject, window, presses, &latency);
        if (flooded) {
            std::string said = xh::ChildStdout(client);
            const size_t last = said.rfind("answers ");
            std::printf("round %d %-10s %-8s key to pixels median %6.2f ms (%zu presses, %d missed)  client: %s\n", round,
                        subject.name.c_str(), "flooded", SpreadOf(latency.ms).median, latency.ms.size(), latency.missed,
                        last != std::string::npos ? said.substr(last, said.find('\n', last) - last).c_str() : "?");
            xh::KillChild(&client);
        } else {
            std::printf("round %d %-10s %-8s key to pixels median %6.2f ms (%zu presses, %d missed)\n", round,
                        subject.name.c_str(), "quiet", SpreadOf(latency.ms).median, latency.ms.size(), latency.missed);
        }
        std::vector<double> &into = flooded ? figures->flooded : figures->quiet;
        into.insert(into.end(), latency.ms.begin(), latency.ms.end());
    }
    xh::KillChild(&calculator);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    std::vector<Subject> subjects;
    std::string flood;
    int rounds = 3, presses = 25;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--calculator") == 0) {
            subjects.push_back(Subject{SUBJECT_CALCULATOR, subjects.empty() ? "ours" : "reference", argv[i + 1]});
        } else if (std::strcmp(argv[i], "--flood") == 0) {
            flood = argv[i + 1];
        } else if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--presses") == 0) {
            presses = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    if (subjects.empty() || flood.empty() || std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        std::fputs("usage: bench_a11y_flood --flood client_flood.py --calculator PATH [--calculator PATH] "
                   "[--rounds N] [--presses N] (in a session bus, XDG_RUNTIME_DIR set)\n", stderr);
        return 2;
    }
    xh::XServer server;
    if (!xh::StartXServer(&server, 1280, 1024)) return Complain("Xvfb") ? 0 : 1;
    xh::LaunchOptions bus;
    bus.argv = {"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"};
    bus.display = server.name;
    xh::ChildProcess launcher;
    bool ok = xh::Launch(bus, &launcher);
    const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/at-spi/bus_" + std::to_string(server.number);
    for (int i = 0; ok && i < 300 && xh::ReadTextFile("/proc/net/unix").find(socket) == std::string::npos; ++i) xh::SleepMs(10);
    ok = ok && RunToEnd({"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                         "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                         "variant:boolean:true"},
                        server.name);
    std::vector<Figures> figures(subjects.size());
    for (int round = 1; ok && round <= rounds; ++round) {
        for (size_t s = 0; s < subjects.size(); ++s) {
            if (!MeasureCalculator(server, subjects[s], flood, presses, &figures[s], round)) ok = false;
        }
    }
    xh::KillChild(&launcher);
    StopXServer(&server);
    std::printf("\n%-10s %-26s %-26s %s\n", "build", "quiet (median, min-max)", "64 calls in flight", "ratio");
    for (size_t s = 0; s < subjects.size(); ++s) {
        const Spread quiet = SpreadOf(figures[s].quiet), flooded = SpreadOf(figures[s].flooded);
        std::printf("%-10s %6.2f (%.2f-%.2f) ms     %6.2f (%.2f-%.2f) ms     %.2f\n", subjects[s].name.c_str(),
                    quiet.median, quiet.low, quiet.high, flooded.median, flooded.low, flooded.high,
                    quiet.median > 0 ? flooded.median / quiet.median : 0.0);
    }
    return ok ? 0 : 1;
}
