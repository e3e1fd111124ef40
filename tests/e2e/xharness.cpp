/*
 * X harness: a private Xvfb, child processes, window lookup, XTest input,
 * pixel read-back and PNG output (see xharness.h).
 */
#include "xharness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// Drives a program from outside through a private X server: it forks processes, finds a window by
// title, injects keys and clicks through XTest and reads pixels back. StartXServer comes first,
// because it opens the display connection and installs the error handlers the X calls below rely
// on; Launch then starts a program with its output going to scratch files. Steps report failure as
// false, and Fail leaves the reason in one shared string. Live process ids and scratch paths sit
// in file-level lists that an exit handler works through. None of this shared state is locked, so
// the calls belong on one thread.
extern char **environ;

namespace xh {

namespace {

// Overwritten by the next failure and not cleared by a success, so it means something only right
// after a call has returned false.
std::string lastError;

// The constant false lets a caller write "return Fail(...)" or "ok || Fail(...)"; in the second
// form the message is stored only when ok is false.
bool Fail(const std::string &message)
{
    lastError = message;
    return false;
}

// Children still alive, killed when the harness's process exits, so that a
// failed or aborted scenario leaves no Xvfb or calculator behind.
std::vector<pid_t> liveChildren;
// Emptied of its files before the folder goes, since rmdir removes only an empty folder.
std::vector<std::string> scratchFiles;
// Empty until the first scratch file is requested; after that one folder serves the whole process.
std::string scratchFolder;

// Runs on a return from main or on std::exit, but not when a signal ends the process. For that
// case the children carry the parent-death signal set in PrepareChild.
void CleanUpAtExit()
{
    for (pid_t pid : liveChildren) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    liveChildren.clear();
    // The variable counts as set even when its value is empty. The children are already dead here,
    // so keeping the output leaves no process running.
    if (std::getenv("XH_KEEP_OUTPUT") != nullptr) return;
    for (const std::string &path : scratchFiles) unlink(path.c_str());
    if (!scratchFolder.empty()) rmdir(scratchFolder.c_str());
}

// Registers the clean-up once, however many children follow. Handlers run in reverse order, so one
// registered after the file-level lists were built runs before they are destroyed.
void TrackChild(pid_t pid)
{
    static bool registered = false;
    if (!registered) {
        std::atexit(CleanUpAtExit);
        registered = true;
    }
    liveChildren.push_back(pid);
}

// A reaped process id has to leave the list: the kernel may hand the number to an unrelated
// process, which the exit handler would then kill. An id that is not listed changes nothing.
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
    if (scratchFolder.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/calc-e2e-XXXXXX";
        // mkdtemp writes the chosen name over the six X characters, so it needs a writable,
        // zero-terminated copy. A TMPDIR that is set but empty is treated like an unset one.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) return Fail("cannot create a scratch folder: " + std::string(strerror(errno)));
        scratchFolder = buffer.data();
    }
    // Shared by all stems, so names do not repeat within the folder: a first server and then a
    // child give xvfb-log-1, stdout-2 and stderr-3.
    static int counter = 0;
    *path = scratchFolder + "/" + stem + "-" + std::to_string(++counter);
    // The file is created and closed at once; PrepareChild opens it again in the child without
    // O_CREAT and so depends on it being there.
    int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Fail("cannot create " + *path + ": " + strerror(errno));
    close(fd);
    scratchFiles.push_back(*path);
    return true;
}

// In a freshly forked child: die with the harness, and take stdin from
// /dev/null and stdout/stderr from the given files.
void PrepareChild(pid_t parent, const std::string &outPath, const std::string &errPath)
{
    // Linux ties this signal to the thread that forked, not to the whole process, so a thread that
    // starts a child has to live as long as the child should.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died between the fork and the prctl, the signal would never come. The child
    // then has a new parent, which this comparison notices.
    if (getppid() != parent) _exit(127);
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
    int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
}

// Reads until a newline or the timeout; false on timeout or end of file.
bool ReadLineWithTimeout(int fd, double timeoutSeconds, std::string *line)
{
    // Fixed once, so the timeout covers the whole line and does not start afresh with each byte or
    // interrupted poll.
    double deadline = Now() + timeoutSeconds;
    line->clear();
    while (true) {
        int remainingMs = static_cast<int>((deadline - Now()) * 1000);
        if (remainingMs <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, remainingMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        // One byte per read, so nothing behind the newline is taken from the pipe. When the result
        // is false, the line may still hold the part that had arrived.
        char c;
        ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (c == '\n') return true;
        line->push_back(c);
    }
}

// X errors (a window that vanished between two requests, say) must not end
// the test program, as Xlib's default handler does: they are counted instead.
int xErrorCount = 0;
int xLastErrorCode = 0;

// Xlib calls this while it handles replies, so it only records the error and makes no X request.
// Xlib ignores the returned value.
int CountXError(Display *, XErrorEvent *event)
{
    ++xErrorCount;
    xLastErrorCode = event->error_code;
    return 0;
}

// Xlib ends the process itself if this handler returns. Leaving through std::exit lets the
// registered clean-up kill the children first.
int ReportXIOError(Display *)
{
    std::fputs("xharness: lost the connection to the X server\n", stderr);
    std::exit(2);
}

// Traps share one counter and do not nest: a second one resets the count of the first. End a trap
// before calling a helper that opens its own.
void BeginErrorTrap()
{
    xErrorCount = 0;
}

bool EndErrorTrap(Display *display)
{
    // Xlib buffers requests and errors arrive later, so the count is final only after this round
    // trip. False keeps the queued events.
    XSync(display, False);
    return xErrorCount == 0;
}

// Viewable means mapped with all its ancestors mapped too. A window that disappears during the
// query gives false rather than an error.
bool GetViewable(Display *display, XWindow window)
{
    XWindowAttributes attributes;
    BeginErrorTrap();
    Status ok = XGetWindowAttributes(display, window, &attributes);
    if (!EndErrorTrap(display) || ok == 0) return false;
    return attributes.map_state == IsViewable;
}

bool TitleMatches(Display *display, XWindow window, const std::string &title)
{
    std::string name;
    return GetWindowTitle(display, window, &name) && name == title;
}

// Searches the children of a window, and their children, for the title.
XWindow SearchTree(Display *display, XWindow parent, const std::string &title, int depth)
{
    Window root, ownParent;
    Window *children = nullptr;
    unsigned int count = 0;
    BeginErrorTrap();
    Status ok = XQueryTree(display, parent, &root, &ownParent, &children, &count);
    // A window destroyed during the walk only ends its own branch; the caller goes on with the
    // siblings.
    if (!EndErrorTrap(display) || ok == 0) return 0;
    XWindow found = 0;
    // All windows of this level are tested before any is entered, so a direct child wins over a
    // deeper window with the same title.
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (GetViewable(display, children[i]) && TitleMatches(display, children[i], title)) found = children[i];
    }
    for (unsigned int i = 0; i < count && found == 0 && depth > 0; ++i) {
        found = SearchTree(display, children[i], title, depth - 1);
    }
    if (children != nullptr) XFree(children);
    return found;
}

// XTest works with physical keys, not symbols, so a symbol has to be turned into a keycode plus
// the state of shift before it can be sent.
struct KeyStroke {
    KeyCode code = 0;
    bool shift = false;
};

// The key a user would press for the keysym, and whether with shift. Of the
// keys that carry it unshifted or shifted, the lowest keycode wins: that is the
// main keyboard's key ('(' is shift+9, not the extra key some keymaps add).
bool StrokeFor(Display *display, KeySymbol keysym, KeyStroke *stroke)
{
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    KeySym *map = XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    if (map == nullptr) return Fail("cannot read the keyboard mapping");
    bool found = false;
    for (int code = minCode; code <= maxCode && !found; ++code) {
        // The map is one flat table with perCode entries for each keycode. With minCode 8 and
        // perCode 7, keycode 10 starts at (10 - 8) * 7 = 14: entry 14 is the plain symbol and
        // entry 15 the shifted one.
        const KeySym *syms = map + static_cast<long>(code - minCode) * perCode;
        // Only the first two levels can be reached with shift alone. A symbol that needs another
        // modifier is reported as having no key.
        for (int level = 0; level < 2 && level < perCode && !found; ++level) {
            if (syms[level] == keysym) {
                *stroke = KeyStroke{static_cast<KeyCode>(code), level == 1};
                found = true;
            }
        }
    }
    XFree(map);
    return found || Fail("no key produces keysym " + std::to_string(keysym));
}

// Text is taken one byte at a time, so it has to be Latin-1. The unsigned cast keeps bytes above
// 127 from turning into negative values; '(' is 40, which is also its keysym.
KeySymbol KeysymForChar(char c)
{
    switch (c) {
    case '\n': return XK_Return;
    case '\t': return XK_Tab;
    case '\b': return XK_BackSpace;
    default: return static_cast<unsigned char>(c);  // Latin-1 keysyms equal their codes
    }
}

// Only queues the event in Xlib's buffer; the caller has to flush or sync before the server sees
// it. CurrentTime is 0 and here means no delay.
bool SendKey(Display *display, KeyCode code, bool down)
{
    if (XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime) == 0) return Fail("XTestFakeKeyEvent failed");
    return true;
}

// Shift goes down first, or the program would read the key as unshifted. StrokeUp mirrors this and
// lets go of shift last.
bool StrokeDown(Display *display, const KeyStroke &stroke)
{
    if (stroke.shift && !SendKey(display, XKeysymToKeycode(display, XK_Shift_L), true)) return false;
    return SendKey(display, stroke.code, true);
}

bool StrokeUp(Display *display, const KeyStroke &stroke)
{
    if (!SendKey(display, stroke.code, false)) return false;
    return !stroke.shift || SendKey(display, XKeysymToKeycode(display, XK_Shift_L), false);
}

bool TapStroke(Display *display, const KeyStroke &stroke)
{
    if (!StrokeDown(display, stroke)) return false;
    // Gets the press to the server before the hold begins. Otherwise press and release would leave
    // in one batch, and a program that samples the keyboard once per frame could miss the key.
    XSync(display, False);
    SleepMs(TAP_HOLD_MS);
    if (!StrokeUp(display, stroke)) return false;
    XSync(display, False);
    return true;
}

// The number of bits a channel mask is shifted up by, and its width.
void MaskShape(unsigned long mask, int *shift, int *bits)
{
    *shift = 0;
    *bits = 0;
    // Without this return the next loop would never end, since a zero mask has no set bit to stop
    // at.
    if (mask == 0) return;
    // Counts the zeros below the mask, then the ones in it: 0xff00 gives shift 8 and 8 bits,
    // 0xf800 gives shift 11 and 5 bits. The set bits have to be adjacent.
    while ((mask & 1) == 0) {
        mask >>= 1;
        ++*shift;
    }
    while ((mask & 1) != 0) {
        mask >>= 1;
        ++*bits;
    }
}

// Scales a channel of any width to 0..255. For a 5-bit channel top is 31, so 31 becomes 255 and 16
// becomes 16 * 255 / 31 = 131. A missing channel returns 0 before top could become a zero divisor.
uint8_t Channel(unsigned long pixel, unsigned long mask)
{
    int shift, bits;
    MaskShape(mask, &shift, &bits);
    if (bits == 0) return 0;
    unsigned long value = (pixel & mask) >> shift;
    unsigned long top = (1ul << bits) - 1;
    return static_cast<uint8_t>(value * 255 / top);
}

// PNG stores its integers with the highest byte first: 800 is 0x320 and is written as 00 00 03 20.
void PutBigEndian32(std::vector<uint8_t> *out, uint32_t value)
{
    out->push_back(static_cast<uint8_t>(value >> 24));
    out->push_back(static_cast<uint8_t>(value >> 16));
    out->push_back(static_cast<uint8_t>(value >> 8));
    out->push_back(static_cast<uint8_t>(value));
}

void PutPngChunk(std::vector<uint8_t> *out, const char *type, const std::vector<uint8_t> &data)
{
    PutBigEndian32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length field, because the checksum covers the type and the data but not the
    // length. The type has to be exactly four characters.
    size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    uLong crc = crc32(0, out->data() + start, static_cast<uInt>(out->size() - start));
    PutBigEndian32(out, static_cast<uint32_t>(crc));
}

bool ReadProcFile(pid_t pid, const char *name, std::string *text)
{
    *text = ReadTextFile("/proc/" + std::to_string(pid) + "/" + name);
    // ReadTextFile gives an empty string for a file it cannot open, so a process that has ended
    // shows up here.
    if (text->empty()) return Fail(std::string("cannot read /proc/") + std::to_string(pid) + "/" + name);
    return true;
}

// Forks with a close-on-exec pipe between parent and child, for the child to
// report on its start; both ends stay open on each side.
bool ForkWithPipe(int fds[2], pid_t *pid)
{
    if (pipe2(fds, O_CLOEXEC) != 0) return Fail("pipe2 failed: " + std::string(strerror(errno)));
    *pid = fork();
    // Both ends are closed on failure, so a caller can return at once without leaking descriptors.
    if (*pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return Fail("fork failed: " + std::string(strerror(errno)));
    }
    return true;
}

}  // namespace

// Returns a reference to the shared string, whose text changes with the next failure; copy it to
// keep it.
const std::string &LastError()
{
    return lastError;
}

// A steady clock does not jump when the system time is set, so deadlines hold. Only differences
// between two readings mean anything.
double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Replaces whatever the struct held without stopping it, so a running server has to go through
// StopXServer first. After the fork, the failure paths stop the server before they return.
bool StartXServer(XServer *server, int width, int height, double timeoutSeconds)
{
    *server = XServer{};
    if (!NewScratchFile("xvfb-log", &server->logPath)) return false;
    int fds[2];
    pid_t parent = getpid();
    pid_t pid = 0;
    if (!ForkWithPipe(fds, &pid)) return false;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fdText = std::to_string(fds[1]);
    if (pid == 0) {
        PrepareChild(parent, server->logPath, server->logPath);
        // The pipe was made close-on-exec; clearing the flag on the write end lets Xvfb inherit
        // it. With -displayfd Xvfb picks a free display number and writes it there, so no number
        // has to be guessed.
        fcntl(fds[1], F_SETFD, 0);
        execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char *>(nullptr));
        // _exit skips the exit handlers. The forked copy would otherwise run CleanUpAtExit and
        // kill the children of the real harness.
        _exit(127);
    }
    TrackChild(pid);
    server->pid = pid;
    // With the parent's copy closed, an Xvfb that dies or cannot be started shows as end of file
    // at once instead of using up the whole timeout.
    close(fds[1]);
    std::string line;
    bool gotNumber = ReadLineWithTimeout(fds[0], timeoutSeconds, &line);
    close(fds[0]);
    if (!gotNumber || line.empty()) {
        std::string log = ReadTextFile(server->logPath);
        StopXServer(server);
        return Fail("Xvfb did not report a display number; its log: " + log);
    }
    server->number = std::atoi(line.c_str());
    server->name = ":" + line;
    server->display = XOpenDisplay(server->name.c_str());
    if (server->display == nullptr) {
        StopXServer(server);
        return Fail("cannot connect to Xvfb on " + line);
    }
    // Both handlers apply to the whole process, not just to this connection.
    XSetErrorHandler(CountXError);
    XSetIOErrorHandler(ReportXIOError);
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(server->display, &eventBase, &errorBase, &major, &minor)) {
        StopXServer(server);
        return Fail("the X server has no XTest extension");
    }
    return true;
}

// The connection is closed while the server still lives; after its death an X call could reach the
// I/O error handler, which ends the process. The null display and the pid of -1 make a second call
// do nothing.
void StopXServer(XServer *server)
{
    if (server->display != nullptr) {
        XCloseDisplay(server->display);
        server->display = nullptr;
    }
    if (server->pid > 0) {
        kill(server->pid, SIGTERM);
        double deadline = Now() + 3;
        // waitpid gives 0 while the server runs. SIGTERM lets Xvfb remove its lock and socket;
        // after three seconds SIGKILL ends it.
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

bool Launch(const LaunchSpec &launch, ChildProcess *child)
{
    *child = ChildProcess{};
    if (launch.argv.empty()) return Fail("Launch: no program given");
    if (!NewScratchFile("stdout", &child->stdoutPath) || !NewScratchFile("stderr", &child->stderrPath)) return false;

    // Everything the child needs is built before the fork.
    std::vector<std::string> env;
    // Tells which inherited variables to drop. DISPLAY always goes, so a child gets a display only
    // when the launch names one.
    auto replaced = [&](const char *entry) {
        const char *eq = std::strchr(entry, '=');
        size_t nameLength = eq != nullptr ? static_cast<size_t>(eq - entry) : std::strlen(entry);
        std::string name(entry, nameLength);
        if (name == "DISPLAY") return true;
        for (const std::string &removed : launch.removeEnv) {
            if (removed == name) return true;
        }
        for (const std::string &extra : launch.extraEnv) {
            // The '=' is part of the comparison, so only the whole name matches: an extra "LANG=C"
            // drops LANG but leaves LANGUAGE alone.
            if (extra.compare(0, nameLength + 1, name + "=") == 0) return true;
        }
        return false;
    };
    for (char **e = environ; *e != nullptr; ++e) {
        if (!replaced(*e)) env.push_back(*e);
    }
    if (!launch.display.empty()) env.push_back("DISPLAY=" + launch.display);
    for (const std::string &extra : launch.extraEnv) env.push_back(extra);
    // The pointers refer to the strings in launch.argv and env, so neither may change before the
    // exec. Both arrays end with a null pointer, as execve requires.
    std::vector<char *> argvPointers, envPointers;
    for (const std::string &a : launch.argv) argvPointers.push_back(const_cast<char *>(a.c_str()));
    argvPointers.push_back(nullptr);
    for (const std::string &e : env) envPointers.push_back(const_cast<char *>(e.c_str()));
    envPointers.push_back(nullptr);

    // The child reports a failed exec through this pipe; a successful exec closes it.
    int fds[2];
    pid_t parent = getpid();
    // Taken before the fork, so a time measured from it includes the creation of the process.
    child->startTime = Now();
    pid_t pid = 0;
    if (!ForkWithPipe(fds, &pid)) return false;
    if (pid == 0) {
        close(fds[0]);
        PrepareChild(parent, child->stdoutPath, child->stderrPath);
        // Comes after PrepareChild has opened the output files, so relative scratch paths still
        // resolve from the old folder. A relative program path, in contrast, is resolved from the
        // new one.
        if (!launch.cwd.empty() && chdir(launch.cwd.c_str()) != 0) {
            int e = errno;
            (void)!write(fds[1], &e, sizeof e);
            _exit(127);
        }
        // execve does not search PATH, so argv[0] has to be a path. The lines below run only when
        // it fails.
        execve(argvPointers[0], argvPointers.data(), envPointers.data());
        int e = errno;
        (void)!write(fds[1], &e, sizeof e);
        _exit(127);
    }
    TrackChild(pid);
    child->pid = pid;
    // While the parent held a write end itself, the read below would never see end of file after a
    // successful exec and would block for good.
    close(fds[1]);
    int childErrno = 0;
    ssize_t n;
    do {
        n = read(fds[0], &childErrno, sizeof childErrno);
    } while (n < 0 && errno == EINTR);
    close(fds[0]);
    // A successful exec closes the pipe and the read gives 0 bytes; a failed start delivers the
    // child's errno. The child is then reaped here, and reaped makes the later wait and kill calls
    // leave it alone.
    if (n > 0) {
        waitpid(pid, nullptr, 0);
        ForgetChild(pid);
        child->reaped = true;
        return Fail("cannot start " + launch.argv[0] + ": " + strerror(childErrno));
    }
    return true;
}

// Reaps the child, so it succeeds once per child. After a timeout the child still runs and stays
// tracked, and the caller may wait again or use KillChild.
bool WaitForExit(ChildProcess *child, double timeoutSeconds, ExitStatus *status)
{
    if (child->pid <= 0 || child->reaped) return Fail("WaitForExit: no running child");
    double deadline = Now() + timeoutSeconds;
    while (true) {
        int raw = 0;
        pid_t r = waitpid(child->pid, &raw, WNOHANG);
        if (r == child->pid) {
            child->reaped = true;
            ForgetChild(child->pid);
            *status = ExitStatus{};
            // An exit with code 1 gives exited true and code 1. A child ended by SIGKILL leaves
            // exited false and sets signal to 9.
            if (WIFEXITED(raw)) {
                status->exited = true;
                status->code = WEXITSTATUS(raw);
            } else if (WIFSIGNALED(raw)) {
                status->signal = WTERMSIG(raw);
            }
            return true;
        }
        if (r < 0 && errno != EINTR) return Fail("waitpid failed: " + std::string(strerror(errno)));
        if (Now() > deadline) return Fail("the child did not exit within " + std::to_string(timeoutSeconds) + " s");
        SleepMs(2);
    }
}

bool IsRunning(ChildProcess *child)
{
    if (child->pid <= 0 || child->reaped) return false;
    // Zeroed because waitid returns 0 also when nobody has ended; si_pid then stays 0, which means
    // the child is still running.
    siginfo_t info{};
    // WNOWAIT leaves an ended child to be reaped by WaitForExit.
    if (waitid(P_PID, static_cast<id_t>(child->pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    return info.si_pid == 0;
}

// Does nothing for a child that never started or was already reaped, so a tear-down can call it in
// every case. The output files stay readable.
void KillChild(ChildProcess *child)
{
    if (child->pid <= 0 || child->reaped) return;
    kill(child->pid, SIGKILL);
    waitpid(child->pid, nullptr, 0);
    ForgetChild(child->pid);
    child->reaped = true;
}

// A file that cannot be opened gives the same empty string as an empty one. It reads to the end
// instead of asking for the size, which /proc files report as 0.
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

// A newline ends a line rather than separating two: "a\nb\n" gives two lines, "a\n\nb" gives three
// with an empty one in the middle, and empty text gives none.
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

XWindow FindWindowNow(Display *display, const std::string &title)
{
    // Depth 1 covers the root's children and one level below, where a window manager that wraps
    // windows in frames puts the program's window.
    return SearchTree(display, DefaultRootWindow(display), title, 1);
}

// Searches at least once even with a timeout of 0. On failure the window is left at 0.
bool FindWindowByTitle(Display *display, const std::string &title, double timeoutSeconds, XWindow *window)
{
    double deadline = Now() + timeoutSeconds;
    while (true) {
        *window = FindWindowNow(display, title);
        if (*window != 0) return true;
        if (Now() > deadline) return Fail("no viewable window titled \"" + title + "\" appeared");
        SleepMs(1);
    }
}

bool GetWindowGeometry(Display *display, XWindow window, WindowGeometry *geometry)
{
    XWindowAttributes attributes;
    BeginErrorTrap();
    Status ok = XGetWindowAttributes(display, window, &attributes);
    if (!EndErrorTrap(display) || ok == 0) return Fail("the window is gone");
    Window child;
    int rootX = 0, rootY = 0;
    // The attributes hold a position relative to the parent, which may be a frame, so the window's
    // own origin is translated to the root.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child);
    *geometry = WindowGeometry{rootX, rootY, attributes.width, attributes.height, attributes.map_state == IsViewable};
    return true;
}

// Untitled windows are normal during a search, so false comes without a message for LastError.
bool GetWindowTitle(Display *display, XWindow window, std::string *title)
{
    title->clear();
    // _NET_WM_NAME (UTF-8) first, as window managers prefer it, then WM_NAME.
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    BeginErrorTrap();
    // The length counts 32-bit units, so at most 4096 bytes of the title are read. A missing
    // property is no error: it returns another type, and the code goes on to WM_NAME.
    int r = XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data);
    bool ok = EndErrorTrap(display) && r == Success;
    if (ok && data != nullptr && type == utf8 && format == 8) {
        title->assign(reinterpret_cast<char *>(data), count);
        XFree(data);
        return true;
    }
    if (data != nullptr) XFree(data);
    if (!ok) return false;
    char *name = nullptr;
    BeginErrorTrap();
    Status fetched = XFetchName(display, window, &name);
    ok = EndErrorTrap(display) && fetched != 0 && name != nullptr;
    if (ok) *title = name;
    if (name != nullptr) XFree(name);
    return ok;
}

bool FocusWindow(Display *display, XWindow window)
{
    // The X server rejects focus for a window that is not viewable, so this is checked first and
    // gets its own message.
    if (!GetViewable(display, window)) return Fail("FocusWindow: the window is not viewable");
    BeginErrorTrap();
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    if (!EndErrorTrap(display)) return Fail("XSetInputFocus failed");
    return true;
}

bool ResizeWindow(Display *display, XWindow window, int width, int height, double timeoutSeconds)
{
    BeginErrorTrap();
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!EndErrorTrap(display)) return Fail("XResizeWindow failed");
    double deadline = Now() + timeoutSeconds;
    WindowGeometry geometry;
    // The resize is only a request, so the geometry is polled until it matches. A match says
    // nothing about whether the program has redrawn. If the window goes away the loop ends, and
    // the message is the one from GetWindowGeometry.
    while (GetWindowGeometry(display, window, &geometry)) {
        if (geometry.width == width && geometry.height == height) return true;
        if (Now() > deadline) {
            return Fail("the window stayed at " + std::to_string(geometry.width) + "x" +
                        std::to_string(geometry.height));
        }
        SleepMs(2);
    }
    return false;
}

bool GetSizeHints(Display *display, XWindow window, SizeHints *result)
{
    XSizeHints hints{};
    long supplied = 0;
    BeginErrorTrap();
    Status ok = XGetWMNormalHints(display, window, &hints, &supplied);
    if (!EndErrorTrap(display) || ok == 0) return Fail("the window has no WM_NORMAL_HINTS");
    *result = SizeHints{};
    // The numbers below count only when their flag is set; a window may supply hints without a
    // minimum or maximum.
    result->hasMin = (hints.flags & PMinSize) != 0;
    result->minWidth = hints.min_width;
    result->minHeight = hints.min_height;
    result->hasMax = (hints.flags & PMaxSize) != 0;
    result->maxWidth = hints.max_width;
    result->maxHeight = hints.max_height;
    return true;
}

bool GetMinSizeHint(Display *display, XWindow window, int *width, int *height)
{
    SizeHints hints;
    if (!GetSizeHints(display, window, &hints)) return false;
    if (!hints.hasMin) return Fail("WM_NORMAL_HINTS has no minimum size");
    *width = hints.minWidth;
    *height = hints.minHeight;
    return true;
}

// Sends the message a window manager sends for its close button. The window is not destroyed here:
// the program decides, so the caller has to wait for the exit.
bool RequestClose(Display *display, XWindow window)
{
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom *list = nullptr;
    int count = 0;
    bool supported = false;
    BeginErrorTrap();
    if (XGetWMProtocols(display, window, &list, &count) != 0) {
        for (int i = 0; i < count; ++i) supported = supported || list[i] == deleteWindow;
        XFree(list);
    }
    EndErrorTrap(display);
    if (!supported) return Fail("the window does not take WM_DELETE_WINDOW");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    BeginErrorTrap();
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    if (!EndErrorTrap(display)) return Fail("XSendEvent failed");
    return true;
}

// Tells a destroyed window from one that is merely unmapped; GrabWindow fails for both.
bool WindowExists(Display *display, XWindow window)
{
    XWindowAttributes attributes;
    BeginErrorTrap();
    Status ok = XGetWindowAttributes(display, window, &attributes);
    return EndErrorTrap(display) && ok != 0;
}

// Waits until the server has handled the requests, not until the program has reacted to them.
void Sync(Display *display)
{
    XSync(display, False);
}

bool TapKey(Display *display, KeySymbol keysym)
{
    KeyStroke stroke;
    return StrokeFor(display, keysym, &stroke) && TapStroke(display, stroke);
}

// Sends the key alone, even when the symbol sits on the shifted level. The key stays down until
// ReleaseKey is called with the same symbol.
bool PressKey(Display *display, KeySymbol keysym)
{
    KeyStroke stroke;
    if (!StrokeFor(display, keysym, &stroke) || !SendKey(display, stroke.code, true)) return false;
    XFlush(display);
    return true;
}

bool ReleaseKey(Display *display, KeySymbol keysym)
{
    KeyStroke stroke;
    if (!StrokeFor(display, keysym, &stroke) || !SendKey(display, stroke.code, false)) return false;
    XFlush(display);
    return true;
}

// Looks up and taps one character at a time, so when a character has no key, the ones before it
// have already been typed.
bool TypeText(Display *display, const std::string &text)
{
    for (char c : text) {
        KeyStroke stroke;
        if (!StrokeFor(display, KeysymForChar(c), &stroke) || !TapStroke(display, stroke)) return false;
    }
    return true;
}

bool TypeBurst(Display *display, const std::string &text)
{
    // All strokes are looked up before the first is sent, so a character without a key means that
    // nothing is typed. The keys then go out without a hold time, and many can reach the program
    // within one frame.
    std::vector<KeyStroke> strokes;
    for (char c : text) {
        KeyStroke stroke;
        if (!StrokeFor(display, KeysymForChar(c), &stroke)) return false;
        strokes.push_back(stroke);
    }
    for (const KeyStroke &stroke : strokes) {
        if (!StrokeDown(display, stroke) || !StrokeUp(display, stroke)) return false;
    }
    XSync(display, False);
    return true;
}

bool MoveMouse(Display *display, XWindow window, int x, int y)
{
    Window child;
    int rootX = 0, rootY = 0;
    BeginErrorTrap();
    // XTest moves the pointer in screen coordinates: with the window at (100, 50), the point (10,
    // 20) becomes (110, 70).
    Bool same = XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    if (!EndErrorTrap(display) || !same) return Fail("MoveMouse: the window is gone");
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XFlush(display);
    return true;
}

bool MoveMouseOnScreen(Display *display, int x, int y)
{
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XFlush(display);
    return true;
}

// The press goes wherever the pointer is, so move it first.
bool PressButton(Display *display, int button)
{
    if (XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime) == 0) {
        return Fail("XTestFakeButtonEvent failed");
    }
    XFlush(display);
    return true;
}

bool ReleaseButton(Display *display, int button)
{
    if (XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime) == 0) {
        return Fail("XTestFakeButtonEvent failed");
    }
    XFlush(display);
    return true;
}

bool Click(Display *display, XWindow window, int x, int y, int button)
{
    if (!MoveMouse(display, window, x, y) || !PressButton(display, button)) return false;
    XSync(display, False);
    SleepMs(TAP_HOLD_MS);
    if (!ReleaseButton(display, button)) return false;
    XSync(display, False);
    return true;
}

bool GrabWindow(Display *display, XWindow window, Image *image)
{
    // Larger than any X window can be, so GrabRegion cuts the rectangle down to the window.
    return GrabRegion(display, window, 0, 0, 1 << 20, 1 << 20, image);
}

bool GrabRegion(Display *display, XWindow window, int left, int top, int width, int height, Image *image)
{
    XWindowAttributes attributes;
    BeginErrorTrap();
    Status ok = XGetWindowAttributes(display, window, &attributes);
    if (!EndErrorTrap(display) || ok == 0) return Fail("GrabWindow: the window is gone");
    if (attributes.map_state != IsViewable) return Fail("GrabWindow: the window is not viewable");
    left = std::max(0, left);
    top = std::max(0, top);
    // Cuts off what lies beyond the right edge: 100 columns from 450 in a window 500 wide give 50.
    // The image can thus be smaller than requested, and its pixel (0, 0) is the clipped corner.
    width = std::min(width, attributes.width - left);
    height = std::min(height, attributes.height - top);
    if (width <= 0 || height <= 0) return Fail("GrabRegion: the rectangle lies outside the window");
    // XGetImage raises an X error when part of the area is off the screen or the window has just
    // gone; the trap turns that into a plain failure.
    BeginErrorTrap();
    XImage *x = XGetImage(display, window, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                          AllPlanes, ZPixmap);
    if (!EndErrorTrap(display) || x == nullptr) {
        if (x != nullptr) XDestroyImage(x);
        return Fail("XGetImage failed");
    }
    image->width = x->width;
    image->height = x->height;
    image->rgb.resize(static_cast<size_t>(x->width) * static_cast<size_t>(x->height) * 3);
    uint8_t *out = image->rgb.data();
    // The usual 32-bit layout can be copied byte by byte; 0x112233 lies in memory as 33 22 11 and
    // a spare byte. Other layouts take the slower way through XGetPixel and the masks.
    bool common = x->bits_per_pixel == 32 && x->byte_order == LSBFirst && x->red_mask == 0xff0000 &&
                  x->green_mask == 0xff00 && x->blue_mask == 0xff;
    for (int row = 0; row < x->height; ++row) {
        // Rows in the X image may be padded, so each start comes from bytes_per_line; the output
        // has no padding.
        const uint8_t *line = reinterpret_cast<const uint8_t *>(x->data) + static_cast<long>(row) * x->bytes_per_line;
        for (int col = 0; col < x->width; ++col) {
            if (common) {
                const uint8_t *p = line + col * 4;  // B, G, R, X in memory
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            } else {
                unsigned long pixel = XGetPixel(x, col, row);
                out[0] = Channel(pixel, x->red_mask);
                out[1] = Channel(pixel, x->green_mask);
                out[2] = Channel(pixel, x->blue_mask);
            }
            out += 3;
        }
    }
    XDestroyImage(x);
    return true;
}

Rgb PixelAt(const Image &image, int x, int y)
{
    // A point outside the image gives a default colour, not an error, so a caller that must tell
    // the two apart has to check the size first.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return Rgb{};
    const uint8_t *p = image.rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(image.width) + x) * 3;
    return Rgb{p[0], p[1], p[2]};
}

bool WaitForPixels(Display *display, XWindow window, const std::function<bool(const Image &)> &predicate,
                   double timeoutSeconds, Image *last, int pollMs)
{
    double deadline = Now() + timeoutSeconds;
    Image local;
    Image *image = last != nullptr ? last : &local;
    while (true) {
        bool grabbed = GrabWindow(display, window, image);
        if (grabbed && predicate(*image)) return true;
        // A failed grab is retried while the window exists, as it may only be unmapped for a
        // moment. WindowExists stores no message, so the grab's own reason survives for the
        // timeout below.
        if (!grabbed && !WindowExists(display, window)) return Fail("WaitForPixels: the window is gone");
        if (Now() > deadline) {
            return Fail(grabbed ? "the window's pixels never matched" : "WaitForPixels: " + lastError);
        }
        SleepMs(pollMs);
    }
}

bool RegionIs(const Image &image, int x, int y, int w, int h, Rgb colour)
{
    // A rectangle that is empty or leaves the image gives false instead of being clipped, so wrong
    // coordinates cannot count as a match.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > image.width || y + h > image.height) return false;
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            if (!(PixelAt(image, col, row) == colour)) return false;
        }
    }
    return true;
}

bool SavePng(const Image &image, const std::string &path)
{
    if (image.width <= 0 || image.height <= 0) return Fail("SavePng: empty image");
    // Every row starts with filter byte 0 (none).
    size_t rowBytes = static_cast<size_t>(image.width) * 3;
    std::vector<uint8_t> raw;
    // One extra byte per row for the filter: 500x800 takes (1500 + 1) * 800 = 1200800 bytes.
    raw.reserve((rowBytes + 1) * static_cast<size_t>(image.height));
    for (int row = 0; row < image.height; ++row) {
        raw.push_back(0);
        const uint8_t *line = image.rgb.data() + rowBytes * static_cast<size_t>(row);
        raw.insert(raw.end(), line, line + rowBytes);
    }
    // The worst-case size. compress2 replaces it with the size used, and the resize below drops
    // the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        return Fail("SavePng: zlib failed");
    }
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian32(&header, static_cast<uint32_t>(image.width));
    PutBigEndian32(&header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter choice, no interlace
    PutPngChunk(&png, "IHDR", header);
    PutPngChunk(&png, "IDAT", packed);
    PutPngChunk(&png, "IEND", {});

    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return Fail("SavePng: cannot write " + path);
    bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose writes out what is still buffered, so a full disk may show only here. It stands
    // before the && so that the file is closed even after a short write.
    written = std::fclose(f) == 0 && written;
    return written || Fail("SavePng: cannot write " + path);
}

bool ResidentKilobytes(pid_t pid, long *kilobytes)
{
    std::string status;
    if (!ReadProcFile(pid, "status", &status)) return false;
    size_t at = status.find("VmRSS:");
    if (at == std::string::npos) return Fail("no VmRSS line");
    *kilobytes = std::strtol(status.c_str() + at + 6, nullptr, 10);
    return true;
}

// Gives user plus system time since the process started, so the load over a period is the
// difference between two calls.
bool CpuSeconds(pid_t pid, double *seconds)
{
    std::string stat;
    if (!ReadProcFile(pid, "stat", &stat)) return false;
    // The command name may hold spaces and parentheses: fields count from the last ')'.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return Fail("malformed /proc stat");
    std::vector<std::string> fields;
    // Skips the ')' and the blank after it, so that the first piece is the state field.
    size_t at = close + 2;
    while (at < stat.size()) {
        size_t end = stat.find(' ', at);
        if (end == std::string::npos) end = stat.size();
        fields.push_back(stat.substr(at, end - at));
        at = end + 1;
    }
    // fields[0] is field 3 (state); utime and stime are fields 14 and 15.
    if (fields.size() < 13) return Fail("short /proc stat");
    // Field n sits at index n - 3, which puts 14 and 15 at 11 and 12. At 100 ticks per second, 150
    // and 50 ticks make 2.0 seconds.
    double ticks = std::strtod(fields[11].c_str(), nullptr) + std::strtod(fields[12].c_str(), nullptr);
    *seconds = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    return true;
}

}  // namespace xh
