/*
 * X harness, processes: the private Xvfb, launching programs, their exit
 * status and output, and their /proc figures.
 */
#ifndef CALC_TESTS_SUPPORT_XHARNESS_PROCESS_H
#define CALC_TESTS_SUPPORT_XHARNESS_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

struct _XDisplay;

namespace xh {

struct XServer {
    pid_t pid = -1;
    int number = -1;           // the display number, e.g. 5 for ":5"
    std::string name;          // ":5"
    _XDisplay *display = nullptr;  // the harness's own connection
    std::string logPath;       // Xvfb's stdout and stderr
};

// The screen Xvfb offers, and any further arguments (e.g. "-extension", "MIT-SHM").
struct XServerOptions {
    int width = 1280;
    int height = 1024;
    int depth = 24;
    std::vector<std::string> extraArgs;
};

// How Launch starts a program.
struct LaunchOptions {
    std::vector<std::string> argv;      // argv[0] is the program's path
    std::string display;                // DISPLAY for the child; empty: DISPLAY unset
    std::vector<std::string> extraEnv;  // "NAME=value" entries added or replacing
    std::vector<std::string> removeEnv; // names taken out of the environment
    std::string cwd;                    // working folder; empty: the harness's own
};

struct ChildProcess {
    pid_t pid = -1;
    double startTime = 0;      // Now() just before the fork
    std::string stdoutPath;    // where the child's stdout and stderr went
    std::string stderrPath;
    bool reaped = false;
};

struct ExitStatus {
    bool exited = false;       // ended through exit(): code is valid
    int code = -1;
    int signal = 0;            // the signal that ended it, if not exited
};

// The reason the last failing call gave.
const std::string &LastError();

// Seconds on a monotonic clock.
double Now();
void SleepMs(int ms);

// X server. StartXServer launches Xvfb on a free display (it picks the number
// itself through -displayfd), with one screen and no window manager, and
// connects to it; the short form gives a 24-bit screen.
bool StartXServer(XServer *server, const XServerOptions &options, double timeoutSeconds = 10);
bool StartXServer(XServer *server, int width = 1280, int height = 1024, double timeoutSeconds = 10);
void StopXServer(XServer *server);

// Processes. The child gets the harness's environment with DISPLAY set as the
// launch options say, stdin from /dev/null, and stdout and stderr in fresh files.
bool Launch(const LaunchOptions &launch, ChildProcess *child);
// False on timeout (the child keeps running; KillChild ends it).
bool WaitForExit(ChildProcess *child, double timeoutSeconds, ExitStatus *status);
bool IsRunning(ChildProcess *child);
void KillChild(ChildProcess *child);
// The program's path in a folder of PATH (/usr/bin:/bin without one); empty
// when no folder has it.
std::string FindOnPath(const std::string &program);

std::string ReadTextFile(const std::string &path);
std::string ChildStdout(const ChildProcess &child);
std::string ChildStderr(const ChildProcess &child);
// Splits a text into lines; the newline ending the last line makes no empty line.
std::vector<std::string> SplitLines(const std::string &text);

// Linux /proc figures of a running process.
bool ResidentKilobytes(pid_t pid, long *kilobytes);
bool CpuSeconds(pid_t pid, double *seconds);

}  // namespace xh

#endif
