/*
 * X harness, processes: Xvfb, child processes and their /proc figures.
 */
#include "xharness_process.h"

#include "xharness_internal.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// Runs the external processes of the test harness: a private X server and the programs tested on
// it. Both kinds of child are forked with a close-on-exec pipe that tells the parent how the start
// went, write their output to scratch files, and stand in a shared list from their start until
// they are reaped. An exit handler kills whatever is still on that list and then removes the
// files. The functions that can fail return false and leave the reason in one shared string.
// Waiting is done by polling against deadlines on a monotonic clock, and memory and CPU figures
// are parsed from /proc text.
extern char **environ;

namespace xh {

namespace {

// Children still alive, killed when the harness's process exits, so that a
// failed or aborted scenario leaves no Xvfb or calculator behind.
std::vector<pid_t> liveChildren;
// Paths in the order of creation; the files must go before the folder, because rmdir removes only
// an empty one.
std::vector<std::string> scratchFiles;
std::string scratchFolder;

void CleanUpAtExit()
{
    for (pid_t pid : liveChildren) {
        // SIGKILL cannot be caught or ignored, so the blocking waitpid that follows does not hang
        // on a child that refuses to end.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    liveChildren.clear();
    // Setting the variable to any value, even an empty one, keeps the files; the children have
    // been killed by then either way.
    if (std::getenv("XH_KEEP_OUTPUT") != nullptr) return;
    for (const std::string &path : scratchFiles) unlink(path.c_str());
    if (!scratchFolder.empty()) rmdir(scratchFolder.c_str());
}

void TrackChild(pid_t pid)
{
    // The handler is registered with the first child, once per process however many children
    // follow.
    static bool registered = false;
    if (!registered) {
        std::atexit(CleanUpAtExit);
        registered = true;
    }
    liveChildren.push_back(pid);
}

// Call this once the child has been reaped: the kernel may then give its pid to another process,
// which CleanUpAtExit would kill if the pid stayed listed. An unknown pid is ignored.
void ForgetChild(pid_t pid)
{
    for (size_t i = 0; i < liveChildren.size(); ++i) {
        if (liveChildren[i] == pid) {
            liveChildren.erase(liveChildren.begin() + static_cast<long>(i));
            return;
        }
    }
}

// A fresh, empty file in the harness's scratch folder.
bool NewScratchFile(const char *stem, std::string *path)
{
    // The folder is made on first use and shared by the later files of this process. An unset or
    // empty TMPDIR falls back to /tmp.
    if (scratchFolder.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/calc-e2e-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
        // pattern.
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) return Fail("cannot create a scratch folder: " + std::string(strerror(errno)));
        scratchFolder = buffer.data();
    }
    // One counter serves all stems, so names do not repeat: a server started first gets
    // "xvfb-log-1", and a program launched next gets "stdout-2" and "stderr-3".
    static int counter = 0;
    *path = scratchFolder + "/" + stem + "-" + std::to_string(++counter);
    int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Fail("cannot create " + *path + ": " + strerror(errno));
    // The file only has to exist here; the child opens it again by its path, without O_CREAT.
    close(fd);
    scratchFiles.push_back(*path);
    return true;
}

// In a freshly forked child: die with the harness, and take stdin from
// /dev/null and stdout/stderr from the given files.
void PrepareChild(pid_t parent, const std::string &outPath, const std::string &errPath)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died between the fork and the prctl, no death signal will come. The child has
    // then been given another parent, which this comparison detects.
    if (getppid() != parent) _exit(127);
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
    int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
    // _exit, unlike exit, skips the atexit handlers. The child holds a copy of the list of
    // children, and CleanUpAtExit run here would kill its siblings and delete the harness's files.
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
}

// Reads until a newline or the timeout; false on timeout or end of file.
bool ReadLineWithTimeout(int fd, double timeoutSeconds, std::string *line)
{
    // The deadline is fixed once, so bytes that trickle in or interrupted calls do not extend the
    // wait.
    double deadline = Now() + timeoutSeconds;
    line->clear();
    while (true) {
        // Rounds down to whole milliseconds: with 0.0009 s left this is 0 and counts as a timeout.
        int remainingMs = static_cast<int>((deadline - Now()) * 1000);
        if (remainingMs <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, remainingMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char c;
        // Reads one byte at a time so that nothing after the newline is taken from the pipe.
        ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (c == '\n') return true;
        line->push_back(c);
    }
}

bool ReadProcFile(pid_t pid, const char *name, std::string *text)
{
    *text = ReadTextFile("/proc/" + std::to_string(pid) + "/" + name);
    // ReadTextFile gives an empty text for a file it cannot open, as when the process is gone, so
    // empty means failure here.
    if (text->empty()) return Fail(std::string("cannot read /proc/") + std::to_string(pid) + "/" + name);
    return true;
}

// Forks with a close-on-exec pipe between parent and child, for the child to
// report on its start; both ends stay open on each side.
bool ForkWithPipe(int fds[2], pid_t *pid)
{
    if (pipe2(fds, O_CLOEXEC) != 0) return Fail("pipe2 failed: " + std::string(strerror(errno)));
    *pid = fork();
    if (*pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return Fail("fork failed: " + std::string(strerror(errno)));
    }
    // Both processes get here: the caller is in the child when *pid is 0.
    return true;
}

}  // namespace

namespace detail {

std::string lastError;

// Returns false so that a caller can record the reason and fail in one statement. A later success
// does not clear the message.
bool Fail(const std::string &message)
{
    lastError = message;
    return false;
}

}  // namespace detail

const std::string &LastError()
{
    return detail::lastError;
}

// The starting point of the clock is arbitrary, so only differences between two values mean
// anything. Changes to the system time do not disturb them.
double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool StartXServer(XServer *server, const XServerOptions &options, double timeoutSeconds)
{
    *server = XServer{};
    if (!NewScratchFile("xvfb-log", &server->logPath)) return false;
    int fds[2];
    pid_t parent = getpid();
    pid_t pid = 0;
    if (!ForkWithPipe(fds, &pid)) return false;
    const std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x" +
                               std::to_string(options.depth);
    // The descriptor keeps its number across fork and exec, so the parent's value can be passed as
    // an argument.
    const std::string fdText = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fdText, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    std::vector<char *> argv;
    // These pointers refer to the strings in args, which must not be changed or resized after
    // this.
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (pid == 0) {
        PrepareChild(parent, server->logPath, server->logPath);
        // Clears close-on-exec on the write end alone, since Xvfb itself has to write the display
        // number to it after the exec.
        fcntl(fds[1], F_SETFD, 0);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    TrackChild(pid);
    server->pid = pid;
    // With the parent's copy closed, an Xvfb that fails to start or dies early gives end of file
    // at once instead of using up the timeout.
    close(fds[1]);
    std::string line;
    bool gotNumber = ReadLineWithTimeout(fds[0], timeoutSeconds, &line);
    close(fds[0]);
    if (!gotNumber || line.empty()) {
        std::string log = ReadTextFile(server->logPath);
        // Ends and reaps the server and resets pid, so a further StopXServer by the caller finds
        // nothing to do.
        StopXServer(server);
        return Fail("Xvfb did not report a display number; its log: " + log);
    }
    // For the line "5", number becomes 5 and name ":5".
    server->number = std::atoi(line.c_str());
    server->name = ":" + line;
    server->display = XOpenDisplay(server->name.c_str());
    if (server->display == nullptr) {
        StopXServer(server);
        return Fail("cannot connect to Xvfb on " + line);
    }
    detail::InstallErrorHandlers();
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(server->display, &eventBase, &errorBase, &major, &minor)) {
        StopXServer(server);
        return Fail("the X server has no XTest extension");
    }
    return true;
}

bool StartXServer(XServer *server, int width, int height, double timeoutSeconds)
{
    // The depth and the extra arguments keep their defaults.
    XServerOptions options;
    options.width = width;
    options.height = height;
    return StartXServer(server, options, timeoutSeconds);
}

void StopXServer(XServer *server)
{
    // The connection is closed while the server still runs; Xlib treats a lost connection as a
    // fatal I/O error.
    if (server->display != nullptr) {
        XCloseDisplay(server->display);
        server->display = nullptr;
    }
    if (server->pid > 0) {
        kill(server->pid, SIGTERM);
        double deadline = Now() + 3;
        // WNOHANG gives 0 while the server runs. It has 3 seconds to obey SIGTERM before SIGKILL
        // ends it.
        while (waitpid(server->pid, nullptr, WNOHANG) == 0) {
            if (Now() > deadline) {
                kill(server->pid, SIGKILL);
                waitpid(server->pid, nullptr, 0);
                break;
            }
            SleepMs(2);
        }
        ForgetChild(server->pid);
        server->pid = -1;
    }
}

bool Launch(const LaunchOptions &launch, ChildProcess *child)
{
    *child = ChildProcess{};
    if (launch.argv.empty()) return Fail("Launch: no program given");
    if (!NewScratchFile("stdout", &child->stdoutPath) || !NewScratchFile("stderr", &child->stderrPath)) return false;

    // Everything the child needs is built before the fork.
    std::vector<std::string> env;
    // Tells whether an inherited entry is to be left out. Comparing one character beyond the name
    // includes the '=': for "PATH=/bin" the first 5 characters of an extra entry must be "PATH=",
    // so "PATHX=1" does not replace it.
    auto replaced = [&](const char *entry) {
        const char *eq = std::strchr(entry, '=');
        size_t nameLength = eq != nullptr ? static_cast<size_t>(eq - entry) : std::strlen(entry);
        std::string name(entry, nameLength);
        // A display, X or Wayland, only as the launch options give it.
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY") return true;
        for (const std::string &removed : launch.removeEnv) {
            if (removed == name) return true;
        }
        for (const std::string &extra : launch.extraEnv) {
            if (extra.compare(0, nameLength + 1, name + "=") == 0) return true;
        }
        return false;
    };
    for (char **e = environ; *e != nullptr; ++e) {
        if (!replaced(*e)) env.push_back(*e);
    }
    if (!launch.display.empty()) env.push_back("DISPLAY=" + launch.display);
    // Extra entries are added after the filtering, so a name in both removeEnv and extraEnv ends
    // up set to the extra value.
    for (const std::string &extra : launch.extraEnv) env.push_back(extra);
    std::vector<char *> argvPointers, envPointers;
    // The pointers borrow from launch.argv and env, which both outlive the fork; execve does not
    // modify the strings despite the const_cast.
    for (const std::string &a : launch.argv) argvPointers.push_back(const_cast<char *>(a.c_str()));
    argvPointers.push_back(nullptr);
    for (const std::string &e : env) envPointers.push_back(const_cast<char *>(e.c_str()));
    envPointers.push_back(nullptr);

    // The child reports a failed exec through this pipe; a successful exec closes it.
    int fds[2];
    pid_t parent = getpid();
    child->startTime = Now();
    pid_t pid = 0;
    if (!ForkWithPipe(fds, &pid)) return false;
    if (pid == 0) {
        // The child only writes to the pipe. Its write end closes by itself when the exec
        // succeeds.
        close(fds[0]);
        PrepareChild(parent, child->stdoutPath, child->stderrPath);
        if (!launch.cwd.empty() && chdir(launch.cwd.c_str()) != 0) {
            int e = errno;
            (void)!write(fds[1], &e, sizeof e);
            _exit(127);
        }
        // execve does not search PATH, so argv[0] must be a path such as FindOnPath returns. A
        // relative one is resolved after the chdir above.
        execve(argvPointers[0], argvPointers.data(), envPointers.data());
        int e = errno;
        (void)!write(fds[1], &e, sizeof e);
        _exit(127);
    }
    TrackChild(pid);
    child->pid = pid;
    // The read below ends only when no write end is left open, so the parent has to give up its
    // own first.
    close(fds[1]);
    int childErrno = 0;
    ssize_t n;
    do {
        // Blocks until the child has either sent its errno, which makes n positive, or closed the
        // pipe by a successful exec, which makes n 0.
        n = read(fds[0], &childErrno, sizeof childErrno);
    } while (n < 0 && errno == EINTR);
    close(fds[0]);
    if (n > 0) {
        // The child exits right after its report, so this wait is short. Marking it reaped keeps
        // WaitForExit, IsRunning and KillChild away from a pid that may be reused.
        waitpid(pid, nullptr, 0);
        ForgetChild(pid);
        child->reaped = true;
        return Fail("cannot start " + launch.argv[0] + ": " + strerror(childErrno));
    }
    return true;
}

bool WaitForExit(ChildProcess *child, double timeoutSeconds, ExitStatus *status)
{
    if (child->pid <= 0 || child->reaped) return Fail("WaitForExit: no running child");
    double deadline = Now() + timeoutSeconds;
    while (true) {
        int raw = 0;
        // The status is checked before the deadline, so even a timeout of 0 notices a child that
        // has already ended.
        pid_t r = waitpid(child->pid, &raw, WNOHANG);
        if (r == child->pid) {
            child->reaped = true;
            ForgetChild(child->pid);
            *status = ExitStatus{};
            if (WIFEXITED(raw)) {
                status->exited = true;
                status->code = WEXITSTATUS(raw);
            } else if (WIFSIGNALED(raw)) {
                status->signal = WTERMSIG(raw);
            }
            return true;
        }
        if (r < 0 && errno != EINTR) return Fail("waitpid failed: " + std::string(strerror(errno)));
        // The child stays tracked after a timeout, so it can be waited for again or killed, and is
        // still cleaned up at exit.
        if (Now() > deadline) return Fail("the child did not exit within " + std::to_string(timeoutSeconds) + " s");
        SleepMs(2);
    }
}

bool IsRunning(ChildProcess *child)
{
    if (child->pid <= 0 || child->reaped) return false;
    siginfo_t info{};
    // WNOWAIT leaves an ended child to be reaped by WaitForExit.
    if (waitid(P_PID, static_cast<id_t>(child->pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    // With WNOHANG, waitid succeeds and leaves si_pid at 0 when the child has not ended.
    return info.si_pid == 0;
}

void KillChild(ChildProcess *child)
{
    if (child->pid <= 0 || child->reaped) return;
    kill(child->pid, SIGKILL);
    // Reaps the child, so that no zombie stays behind and its pid can be dropped from the list.
    waitpid(child->pid, nullptr, 0);
    ForgetChild(child->pid);
    child->reaped = true;
}

std::string FindOnPath(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    // For "/usr/bin:/bin" the passes take characters 0 to 7 and 9 to 12; start then becomes 14,
    // beyond the size of 13, and the loop ends. The first match wins.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// Reads in blocks until nothing more comes instead of asking for the size first, which matters for
// /proc files, as they report a size of 0. A missing file and an empty one both give an empty
// text.
std::string ReadTextFile(const std::string &path)
{
    std::string text;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

std::string ChildStdout(const ChildProcess &child)
{
    return ReadTextFile(child.stdoutPath);
}

std::string ChildStderr(const ChildProcess &child)
{
    return ReadTextFile(child.stderrPath);
}

// Empty lines inside the text are kept: "a\n\nb\n" gives "a", "" and "b". An empty text gives no
// lines.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool ResidentKilobytes(pid_t pid, long *kilobytes)
{
    std::string status;
    if (!ReadProcFile(pid, "status", &status)) return false;
    // The number starts after the 6 characters of the label; strtol skips the blanks before it and
    // stops at the unit. A process that has ended but is not yet reaped has no such line.
    size_t at = status.find("VmRSS:");
    if (at == std::string::npos) return Fail("no VmRSS line");
    *kilobytes = std::strtol(status.c_str() + at + 6, nullptr, 10);
    return true;
}

bool CpuSeconds(pid_t pid, double *seconds)
{
    std::string stat;
    if (!ReadProcFile(pid, "stat", &stat)) return false;
    // The command name may hold spaces and parentheses: fields count from the last ')'.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return Fail("malformed /proc stat");
    std::vector<std::string> fields;
    // Skips the parenthesis and the space after it, so the first field is the state letter.
    size_t at = close + 2;
    while (at < stat.size()) {
        size_t end = stat.find(' ', at);
        if (end == std::string::npos) end = stat.size();
        fields.push_back(stat.substr(at, end - at));
        at = end + 1;
    }
    // fields[0] is field 3 (state); utime and stime are fields 14 and 15.
    if (fields.size() < 13) return Fail("short /proc stat");
    // Index 11 is field 14, as the list starts at field 3. The sum is in clock ticks: 250 ticks at
    // 100 per second make 2.5 seconds.
    double ticks = std::strtod(fields[11].c_str(), nullptr) + std::strtod(fields[12].c_str(), nullptr);
    *seconds = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    return true;
}

}  // namespace xh
