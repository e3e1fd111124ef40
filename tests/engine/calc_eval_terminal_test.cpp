/*
 * calc-eval at a terminal, driven through a pseudo-terminal: the prompt, line
 * editing with the session's history, "ans", an empty line, Ctrl+D and the
 * exit status; and that a terminal on only one side, or arguments, leave
 * the output exactly as piped input gives it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#ifndef CALC_EVAL_PATH
#error "CALC_EVAL_PATH must name the calc-eval under test"
#endif

namespace {

// How long to wait for an awaited text or for the exit before calling the
// run stuck; generous for a loaded machine, never reached when all is well.
constexpr int PATIENCE_MS = 20000;

struct PtySession {
    pid_t pid;
    int master;        // the terminal's other side: what we type, what it shows
    int outputPipe;    // calc-eval's standard output when it is not the terminal, else -1
    std::string shown; // everything the terminal showed so far
    bool closed;       // the terminal's last writer has gone
};

long long NowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Starts calc-eval on a new 80 x 24 terminal with HOME set to home; with
// pipeOutput its standard output goes to a pipe instead of the terminal.
bool StartSession(PtySession *session, const char *home, bool pipeOutput, const char *argument)
{
    *session = PtySession{-1, -1, -1, "", false};
    int pipeEnds[2] = {-1, -1};
    if (pipeOutput && pipe(pipeEnds) != 0) return false;
    winsize size = {};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_t pid = forkpty(&session->master, nullptr, nullptr, &size);
    if (pid < 0) return false;
    if (pid == 0) {
        if (pipeOutput) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
        }
        setenv("HOME", home, 1);
        setenv("TERM", "xterm", 1);
        unsetenv("EDITRC");
        execl(CALC_EVAL_PATH, "calc-eval", argument, static_cast<char *>(nullptr));
        _exit(127);
    }
    session->pid = pid;
    if (pipeOutput) {
        close(pipeEnds[1]);
        session->outputPipe = pipeEnds[0];
    }
    return true;
}

// Reads what the terminal shows for up to waitMs; false once it is closed.
bool ReadShown(PtySession *session, int waitMs)
{
    if (session->closed) return false;
    pollfd ready = {session->master, POLLIN, 0};
    if (poll(&ready, 1, waitMs) <= 0) return true;
    char buffer[4096];
    ssize_t got = read(session->master, buffer, sizeof buffer);
    // Linux reports EIO on the master once the slave side is closed.
    if (got <= 0 && errno != EINTR && errno != EAGAIN) {
        session->closed = true;
        return false;
    }
    if (got > 0) session->shown.append(buffer, static_cast<size_t>(got));
    return true;
}

// Waits until text shows at or after position from; returns the position
// just after it, or npos when it never came.
size_t WaitFor(PtySession *session, const std::string &text, size_t from)
{
    long long deadline = NowMs() + PATIENCE_MS;
    while (true) {
        size_t at = session->shown.find(text, from);
        if (at != std::string::npos) return at + text.size();
        long long left = deadline - NowMs();
        if (left <= 0 || !ReadShown(session, static_cast<int>(left < 100 ? left : 100))) break;
    }
    size_t at = session->shown.find(text, from);
    return at == std::string::npos ? std::string::npos : at + text.size();
}

// libedit writes its prompt before it takes the terminal out of line mode.
// A Ctrl+D typed in that moment is the line discipline's end of file, which
// reaches the editor as a NUL once line mode is off, so keys go in only when
// the editor has the terminal, as they do from a person at the keyboard.
// The master reports the terminal's own modes.
bool WaitForEditingMode(PtySession *session)
{
    long long deadline = NowMs() + PATIENCE_MS;
    termios modes;
    while (tcgetattr(session->master, &modes) == 0) {
        if ((modes.c_lflag & ICANON) == 0) return true;
        if (NowMs() > deadline) return false;
        usleep(1000);
    }
    return false;
}

void Type(PtySession *session, const char *keys)
{
    size_t length = std::strlen(keys);
    ASSERT_EQ(write(session->master, keys, length), static_cast<ssize_t>(length));
}

// Drains the terminal until calc-eval exits; its exit status, or -1 when
// it did not end in time (it is then killed).
int WaitForExit(PtySession *session)
{
    long long deadline = NowMs() + PATIENCE_MS;
    int status = 0;
    while (waitpid(session->pid, &status, WNOHANG) == 0) {
        if (NowMs() > deadline) {
            kill(session->pid, SIGKILL);
            waitpid(session->pid, &status, 0);
            return -1;
        }
        if (!ReadShown(session, 50)) usleep(10000);
    }
    while (ReadShown(session, 0) && !session->closed) {
        pollfd ready = {session->master, POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0) break;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    return text;
}

int CountEntries(const char *folder)
{
    DIR *dir = opendir(folder);
    if (!dir) return -1;
    int entries = 0;
    while (dirent *entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) entries++;
    }
    closedir(dir);
    return entries;
}

class TerminalSession : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/calc-eval-home-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
    }

    void TearDown() override
    {
        if (session.pid > 0 && waitpid(session.pid, nullptr, WNOHANG) == 0) {
            kill(session.pid, SIGKILL);
            waitpid(session.pid, nullptr, 0);
        }
        if (session.master >= 0) close(session.master);
        if (session.outputPipe >= 0) close(session.outputPipe);
        rmdir(home.c_str());
    }

    // Types keys once the prompt that follows position from has shown;
    // returns the position after that prompt.
    size_t TypeAtPrompt(const char *keys, size_t from)
    {
        size_t prompt = WaitFor(&session, "> ", from);
        EXPECT_NE(prompt, std::string::npos) << "no prompt; the terminal showed:\n" << session.shown;
        if (prompt == std::string::npos) return prompt;
        EXPECT_TRUE(WaitForEditingMode(&session)) << "the editor never took the terminal";
        Type(&session, keys);
        return prompt;
    }

    // Types one line at the next prompt and waits for the result line it
    // should give; returns the position after it.
    size_t Evaluate(const char *keys, const char *result, size_t from)
    {
        size_t prompt = TypeAtPrompt(keys, from);
        if (prompt == std::string::npos) return prompt;
        size_t after = WaitFor(&session, std::string("\r\n") + result + "\r\n", prompt);
        EXPECT_NE(after, std::string::npos) << "no result " << result << "; the terminal showed:\n" << session.shown;
        return after;
    }

    std::string home;
    PtySession session = {-1, -1, -1, "", false};
};

TEST_F(TerminalSession, RecallsAndEditsALineAndEndsOnCtrlD)
{
    ASSERT_TRUE(StartSession(&session, home.c_str(), false, nullptr));
    size_t at = Evaluate("2+3\r", "5", 0);
    // Up recalls "2+3"; two steps left put the caret after the 2, which
    // Backspace deletes, and a 7 goes in its place: 7+3.
    if (at != std::string::npos) at = Evaluate("\x1b[A\x1b[D\x1b[D\x7f" "7\r", "10", at);
    if (at != std::string::npos) at = Evaluate("ans*2\r", "20", at);
    // An empty line only prompts again: no error, so the status stays 0.
    if (at != std::string::npos) at = TypeAtPrompt("\r", at);
    if (at != std::string::npos) at = Evaluate("1+1\r", "2", at);
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(TypeAtPrompt("\x04", at), std::string::npos);
    EXPECT_EQ(WaitForExit(&session), 0) << session.shown;
    EXPECT_EQ(session.shown.find("ERROR"), std::string::npos) << session.shown;
    EXPECT_EQ(CountEntries(home.c_str()), 0) << "the session wrote into HOME";
}

TEST_F(TerminalSession, AnErrorInTheSessionGivesStatusOne)
{
    ASSERT_TRUE(StartSession(&session, home.c_str(), false, nullptr));
    size_t at = Evaluate("1/0\r", "ERROR: Math operation failed", 0);
    if (at != std::string::npos) at = Evaluate("4\r", "4", at);
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(TypeAtPrompt("\x04", at), std::string::npos);
    EXPECT_EQ(WaitForExit(&session), 1) << session.shown;
}

// Arguments at a terminal: the result lines alone, with no prompt and no
// escape sequence (the terminal turns each newline into CR LF).
TEST_F(TerminalSession, ArgumentsPrintOnlyTheirResults)
{
    ASSERT_TRUE(StartSession(&session, home.c_str(), false, "2+2"));
    EXPECT_EQ(WaitForExit(&session), 0);
    EXPECT_EQ(session.shown, "4\r\n");
}

// Typed input with the output going to a pipe is read as piped lines: the
// pipe gets exactly the result, and the terminal shows only its own echo.
TEST_F(TerminalSession, OutputToAPipeGivesPlainLines)
{
    ASSERT_TRUE(StartSession(&session, home.c_str(), true, nullptr));
    Type(&session, "2+3\n\x04");
    EXPECT_EQ(WaitForExit(&session), 0);
    EXPECT_EQ(ReadAll(session.outputPipe), "5\n");
    EXPECT_EQ(session.shown.find("> "), std::string::npos) << session.shown;
}

}  // namespace
