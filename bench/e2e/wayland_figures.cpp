/*
 * Wayland figures, measured under a private headless sway (and, for the
 * comparisons with X11, a private Xvfb), runs interleaved, medians:
 *
 *   - exec to first frame: the calculator against the bench's own minimal
 *     wl_shm client, each to the compositor's mapping its window (sway's IPC
 *     window event, sent as the first buffer is committed);
 *   - resident memory 3 s after start, the calculator on Wayland against
 *     the calculator on X11, and what it is made of (anonymous, file and
 *     shared-memory pages);
 *   - CPU time and wake-ups (context switches) over the idle seconds that
 *     follow, caret blinking, on both;
 *   - key press to changed pixels: on Wayland a key typed through the
 *     virtual keyboard to the compositor's telling a copy of its output
 *     ready that shows the typed character (wayland_key_latency.h); on X11
 *     an XTest key to the read-back that shows it, as bench_desktop measures
 *     it (key_latency.h). Each run's median, the median of the runs.
 *
 *   bench_wayland [runs] [keys] [--calculator PATH]
 *
 * keys: the key press figure alone; --calculator measures another build of
 * the calculator (a baseline) in place of this one's.
 */
#include "key_latency.h"
#include "wayland_key_latency.h"
#include "wharness.h"
#include "wharness_screencopy.h"
#include "xharness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <poll.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr double IDLE_SECONDS = 10;
constexpr double SETTLE_SECONDS = 3;
constexpr int KEY_PRESSES = 20;  // a run, as bench_desktop's
// bench_desktop's poll quantizes its figure to KEY_POLL_S; a finer one shows
// the X11 figure nearer its own (as the paste figure polls).
constexpr double FINE_POLL_S = 0.00025;
// The pointer out of the window's way on either server (a hover would change
// what a key press draws).
constexpr int PARK_X = 1270;
constexpr int PARK_Y = 1010;
constexpr double WINDOW_TIMEOUT_S = 20;
// After the first frame: the keyboard is attached and its keymap compiled.
constexpr double KEY_SETTLE_S = 0.5;

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

//----------------------------------------------------------------------------------
// sway's IPC: window events
//----------------------------------------------------------------------------------
constexpr uint32_t IPC_SUBSCRIBE = 2;

bool SendIpc(int fd, uint32_t type, const std::string &payload)
{
    std::string message = "i3-ipc";
    const uint32_t length = static_cast<uint32_t>(payload.size());
    message.append(reinterpret_cast<const char *>(&length), 4);
    message.append(reinterpret_cast<const char *>(&type), 4);
    message += payload;
    return write(fd, message.data(), message.size()) == static_cast<ssize_t>(message.size());
}

bool ReadFully(int fd, char *into, size_t size, double deadline)
{
    size_t got = 0;
    while (got < size) {
        pollfd wait{fd, POLLIN, 0};
        const int left = static_cast<int>((deadline - xh::Now()) * 1000);
        if (left <= 0 || poll(&wait, 1, left) <= 0) return false;
        const ssize_t n = read(fd, into + got, size - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

bool ReadIpc(int fd, double deadline, std::string *payload)
{
    char header[14];
    if (!ReadFully(fd, header, sizeof header, deadline)) return false;
    uint32_t length = 0;
    std::memcpy(&length, header + 6, 4);
    payload->assign(length, '\0');
    return ReadFully(fd, payload->data(), length, deadline);
}

int SubscribeToWindows(const wh::WaylandServer &server)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", server.swaySocket.c_str());
    std::string reply;
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        !SendIpc(fd, IPC_SUBSCRIBE, "[\"window\"]") || !ReadIpc(fd, xh::Now() + 5, &reply) ||
        reply.find("true") == std::string::npos) {
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

// The time the compositor tells of the window's change ("new", "close").
bool AwaitWindowEvent(int fd, const char *change, const std::string &appId, double *at)
{
    const double deadline = xh::Now() + 10;
    std::string event;
    const std::string changeText = std::string("\"change\": \"") + change + "\"";
    while (ReadIpc(fd, deadline, &event)) {
        if (event.find(changeText) != std::string::npos && event.find("\"" + appId + "\"") != std::string::npos) {
            *at = xh::Now();
            return true;
        }
    }
    return false;
}

//----------------------------------------------------------------------------------
// Runs
//----------------------------------------------------------------------------------
struct Program {
    const char *name;
    const char *path;
    const char *appId;
};

// Exec to the mapped first frame, in milliseconds; the program is closed again.
bool FirstFrame(const wh::WaylandServer &server, const Program &program, double *ms)
{
    const int events = SubscribeToWindows(server);
    if (events < 0) return false;
    xh::LaunchOptions launch;
    launch.argv = {program.path};
    launch.extraEnv = wh::ClientEnvironment(server);
    xh::ChildProcess child;
    double mapped = 0, gone = 0;
    const bool launched = xh::Launch(launch, &child);
    const bool shown = launched && AwaitWindowEvent(events, "new", program.appId, &mapped);
    if (shown) *ms = (mapped - child.startTime) * 1000;
    xh::KillChild(&child);
    if (shown) AwaitWindowEvent(events, "close", program.appId, &gone);
    close(events);
    return shown;
}

// CPU time from the scheduler's nanoseconds (/proc/<pid>/schedstat), as the
// clock ticks of /proc/<pid>/stat are 10 ms; and the context switches.
bool CpuAndSwitches(pid_t pid, double *cpuSeconds, double *switches)
{
    unsigned long long nanoseconds = 0;
    if (std::sscanf(xh::ReadTextFile("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "%llu", &nanoseconds) != 1) {
        return false;
    }
    *cpuSeconds = static_cast<double>(nanoseconds) / 1e9;
    const std::string status = xh::ReadTextFile("/proc/" + std::to_string(pid) + "/status");
    long total = 0;
    for (const char *field : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
        const size_t at = status.find(field);
        if (at == std::string::npos) return false;
        total += std::strtol(status.c_str() + at + std::strlen(field), nullptr, 10);
    }
    *switches = static_cast<double>(total);
    return true;
}

struct SettledFigures {
    double rssMib = 0, anonMib = 0, fileMib = 0, shmemMib = 0, idleCpu = 0, idleWakeups = 0;
};

// The resident set's parts, from /proc/<pid>/status.
bool ResidentParts(pid_t pid, SettledFigures *figures)
{
    const std::string status = xh::ReadTextFile("/proc/" + std::to_string(pid) + "/status");
    const std::pair<const char *, double *> parts[] = {
        {"RssAnon:", &figures->anonMib}, {"RssFile:", &figures->fileMib}, {"RssShmem:", &figures->shmemMib}};
    for (const auto &[field, into] : parts) {
        const size_t at = status.find(field);
        if (at == std::string::npos) return false;
        *into = static_cast<double>(std::strtol(status.c_str() + at + std::strlen(field), nullptr, 10)) / 1024.0;
    }
    return true;
}

// Resident memory 3 s after start, then CPU and wake-ups over the idle seconds.
bool Settled(const xh::LaunchOptions &launch, SettledFigures *figures)
{
    xh::ChildProcess child;
    if (!xh::Launch(launch, &child)) return false;
    xh::SleepMs(static_cast<int>(SETTLE_SECONDS * 1000));
    long kilobytes = 0;
    double cpu0 = 0, cpu1 = 0, switches0 = 0, switches1 = 0;
    bool ok = xh::ResidentKilobytes(child.pid, &kilobytes) && ResidentParts(child.pid, figures) &&
              CpuAndSwitches(child.pid, &cpu0, &switches0);
    xh::SleepMs(static_cast<int>(IDLE_SECONDS * 1000));
    ok = ok && CpuAndSwitches(child.pid, &cpu1, &switches1) && xh::IsRunning(&child);
    xh::KillChild(&child);
    figures->rssMib = static_cast<double>(kilobytes) / 1024.0;
    figures->idleCpu = cpu1 - cpu0;
    figures->idleWakeups = switches1 - switches0;
    return ok;
}

//----------------------------------------------------------------------------------
// Key press to changed pixels
//----------------------------------------------------------------------------------
bool KeysOnWayland(const char *calculatorPath, wh::WaylandServer *server, wh::ScreenCopy *copy, KeyLatency *latency)
{
    xh::LaunchOptions launch;
    launch.argv = {calculatorPath};
    launch.extraEnv = wh::ClientEnvironment(*server);
    xh::ChildProcess child;
    wh::WindowInfo window;
    bool ok = xh::Launch(launch, &child) && wh::MovePointer(server, PARK_X, PARK_Y) &&
              wh::WaitForWindow(*server, "io.github.exactcalc.Calculator", WINDOW_TIMEOUT_S, &window);
    if (ok) {
        xh::SleepMs(static_cast<int>(KEY_SETTLE_S * 1000));
        ok = MeasureWaylandKeyLatency(server, copy, window, KEY_PRESSES, latency);
    } else {
        std::fprintf(stderr, "bench_wayland: no calculator window on Wayland: %s\n", wh::LastError().c_str());
    }
    xh::KillChild(&child);
    // The next run's window must not be found as this one's.
    const double deadline = xh::Now() + WINDOW_TIMEOUT_S;
    while (wh::FindWindow(*server, "io.github.exactcalc.Calculator", &window) && xh::Now() < deadline) xh::SleepMs(10);
    return ok;
}

bool KeysOnX11(const char *calculatorPath, const xh::XServer &x, double pollSeconds, KeyLatency *latency)
{
    const Subject subject{SUBJECT_CALCULATOR, "X11", calculatorPath};
    if (!WaitForNoWindow(x.display, WINDOW_TITLE, WINDOW_TIMEOUT_S)) return false;
    xh::MoveMouseOnScreen(x.display, PARK_X, PARK_Y);
    xh::LaunchOptions launch;
    launch.argv = {calculatorPath};
    launch.display = x.name;
    xh::ChildProcess child;
    xh::XWindow window = 0;
    xh::WindowGeometry geometry;
    bool ok = xh::Launch(launch, &child) &&
              xh::FindWindowByTitle(x.display, WINDOW_TITLE, WINDOW_TIMEOUT_S, &window) &&
              xh::GetWindowGeometry(x.display, window, &geometry);
    const double deadline = xh::Now() + WINDOW_TIMEOUT_S;
    while (ok && !ShowsFirstFrame(x.display, subject, window, geometry)) {
        ok = xh::Now() < deadline;
        xh::SleepMs(1);
    }
    if (ok) {
        xh::SleepMs(static_cast<int>(KEY_SETTLE_S * 1000));
        ok = MeasureKeyLatency(x.display, subject, window, KEY_PRESSES, latency, pollSeconds);
    } else {
        std::fprintf(stderr, "bench_wayland: no calculator window on X11: %s\n", xh::LastError().c_str());
    }
    xh::KillChild(&child);
    return ok;
}

std::vector<double> Every(const std::vector<KeyLatency> &runs)
{
    std::vector<double> all;
    for (const KeyLatency &run : runs) all.insert(all.end(), run.ms.begin(), run.ms.end());
    return all;
}

std::vector<double> RunMedians(const std::vector<KeyLatency> &runs)
{
    std::vector<double> medians;
    for (const KeyLatency &run : runs) medians.push_back(Median(run.ms));
    return medians;
}

double Quantile(std::vector<double> values, double q)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

void PrintPresses(const char *name, const std::vector<KeyLatency> &runs)
{
    const std::vector<double> all = Every(runs);
    int missed = 0;
    for (const KeyLatency &run : runs) missed += run.missed;
    std::printf("  %-9s every press: min %.2f, median %.2f, 90%% %.2f, max %.2f ms over %zu, %d missed\n", name,
                Quantile(all, 0), Quantile(all, 0.5), Quantile(all, 0.9), Quantile(all, 1), all.size(), missed);
}

}  // namespace

int main(int argc, char **argv)
{
    int runs = 5;
    bool keysOnly = false;
    const char *calculatorPath = CALC_CALCULATOR_PATH;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--calculator") == 0 && i + 1 < argc) {
            calculatorPath = argv[++i];
        } else if (std::strcmp(argv[i], "keys") == 0) {
            keysOnly = true;
        } else {
            runs = std::atoi(argv[i]);
        }
    }
    if (runs < 1) {
        std::fprintf(stderr, "usage: bench_wayland [runs] [keys] [--calculator PATH]\n");
        return 2;
    }
    wh::WaylandServer server;
    if (!wh::StartCompositor(&server, wh::CompositorOptions{})) {
        std::fprintf(stderr, "bench_wayland: no compositor: %s\n", wh::LastError().c_str());
        return 1;
    }
    xh::XServer x;
    if (!xh::StartXServer(&x)) {
        std::fprintf(stderr, "bench_wayland: no Xvfb: %s\n", xh::LastError().c_str());
        wh::StopCompositor(&server);
        return 1;
    }
    const Program calculator{"calculator", calculatorPath, "io.github.exactcalc.Calculator"};
    const Program reference{"reference", CALC_REFERENCE_CLIENT_PATH, "reference"};

    // Start-up: five times the runs, the two programs alternating which goes first.
    std::vector<double> ours, theirs;
    double warm = 0;
    FirstFrame(server, calculator, &warm);
    FirstFrame(server, reference, &warm);
    for (int run = 0; !keysOnly && run < runs * 5; ++run) {
        double a = 0, b = 0;
        const bool ok = run % 2 == 0 ? FirstFrame(server, calculator, &a) && FirstFrame(server, reference, &b)
                                     : FirstFrame(server, reference, &b) && FirstFrame(server, calculator, &a);
        if (!ok) {
            std::fprintf(stderr, "bench_wayland: a start-up run failed\n");
            continue;
        }
        ours.push_back(a);
        theirs.push_back(b);
    }

    xh::LaunchOptions onWayland;
    onWayland.argv = {calculatorPath};
    onWayland.extraEnv = wh::ClientEnvironment(server);
    xh::LaunchOptions onX11;
    onX11.argv = {calculatorPath};
    onX11.display = x.name;
    std::vector<double> rssW, rssX, cpuW, cpuX, wakeW, wakeX;
    std::vector<double> anonW, anonX, fileW, fileX, shmemW, shmemX;
    for (int run = 0; !keysOnly && run < runs; ++run) {
        SettledFigures w, xf;
        const bool ok = run % 2 == 0 ? Settled(onWayland, &w) && Settled(onX11, &xf)
                                     : Settled(onX11, &xf) && Settled(onWayland, &w);
        if (!ok) {
            std::fprintf(stderr, "bench_wayland: a settled run failed\n");
            continue;
        }
        rssW.push_back(w.rssMib);
        rssX.push_back(xf.rssMib);
        anonW.push_back(w.anonMib);
        anonX.push_back(xf.anonMib);
        fileW.push_back(w.fileMib);
        fileX.push_back(xf.fileMib);
        shmemW.push_back(w.shmemMib);
        shmemX.push_back(xf.shmemMib);
        cpuW.push_back(w.idleCpu);
        cpuX.push_back(xf.idleCpu);
        wakeW.push_back(w.idleWakeups);
        wakeX.push_back(xf.idleWakeups);
    }

    // Three kinds of run, each round in another order: Wayland, X11 as
    // bench_desktop polls it, and X11 polled finer.
    std::vector<KeyLatency> keysW, keysX, keysFine;
    wh::ScreenCopy *copy = nullptr;
    if (!wh::OpenScreenCopy(server, &copy)) {
        std::fprintf(stderr, "bench_wayland: no screen copy: %s\n", wh::LastError().c_str());
    }
    for (int run = 0; copy != nullptr && run < runs; ++run) {
        KeyLatency kinds[3];
        bool ok = true;
        for (int turn = 0; turn < 3 && ok; ++turn) {
            const int kind = (run + turn) % 3;
            ok = kind == 0   ? KeysOnWayland(calculatorPath, &server, copy, &kinds[0])
                 : kind == 1 ? KeysOnX11(calculatorPath, x, KEY_POLL_S, &kinds[1])
                             : KeysOnX11(calculatorPath, x, FINE_POLL_S, &kinds[2]);
        }
        if (!ok) {
            std::fprintf(stderr, "bench_wayland: a key run failed\n");
            continue;
        }
        keysW.push_back(kinds[0]);
        keysX.push_back(kinds[1]);
        keysFine.push_back(kinds[2]);
    }
    wh::CloseScreenCopy(copy);
    xh::StopXServer(&x);
    wh::StopCompositor(&server);

    std::printf("%-44s %10s %10s %8s\n", "figure (medians)", "Wayland", "reference", "ratio");
    std::printf("%-44s %10.2f %10.2f %8.2f\n", "exec to first frame, ms (vs minimal wl_shm)", Median(ours),
                Median(theirs), Median(ours) / Median(theirs));
    std::printf("%-44s %10s %10s %8s\n", "", "Wayland", "X11", "ratio");
    std::printf("%-44s %10.2f %10.2f %8.2f\n", "RSS 3 s after start, MiB", Median(rssW), Median(rssX),
                Median(rssW) / Median(rssX));
    std::printf("%-44s %10.2f %10.2f\n", "  of which anonymous, MiB", Median(anonW), Median(anonX));
    std::printf("%-44s %10.2f %10.2f\n", "  of which files, MiB", Median(fileW), Median(fileX));
    std::printf("%-44s %10.2f %10.2f\n", "  of which shared memory, MiB", Median(shmemW), Median(shmemX));
    std::printf("%-44s %10.4f %10.4f\n", "CPU over 10 s idle, s", Median(cpuW), Median(cpuX));
    std::printf("%-44s %10.0f %10.0f\n", "wake-ups over 10 s idle", Median(wakeW), Median(wakeX));
    const double keyW = Median(RunMedians(keysW)), keyX = Median(RunMedians(keysX));
    const double keyFine = Median(RunMedians(keysFine));
    std::printf("%-44s %10.2f %10.2f %8.2f\n", "key press to changed pixels, ms", keyW, keyX, keyW / keyX);
    std::printf("%-44s %10.2f %10.2f %8.2f\n", "  X11 read back every 0.25 ms", keyW, keyFine, keyW / keyFine);
    PrintPresses("Wayland", keysW);
    PrintPresses("X11", keysX);
    PrintPresses("X11 0.25", keysFine);
    std::printf("(%zu start-up pairs, %zu settled pairs, %zu key rounds of %d presses)\n", ours.size(), rssW.size(),
                keysW.size(), KEY_PRESSES);
    return 0;
}
