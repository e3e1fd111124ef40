/*
 * calc-eval: the expression engine from a shell. Evaluates each argument, or
 * each line of standard input when there are none, and prints one result
 * text per line, flushed at once. "ans" stands for the last result of the
 * run that was not an error, as pressing "=" again and again in the window.
 * When standard input and output are both a terminal, it prompts for each
 * line and offers line editing and the session's history.
 * Exit status: 0 when every expression gave a value, 1 when any gave an
 * error message (or reading or writing failed), 2 for a usage error.
 */
#include "eval_run.h"
#include "line_reader.h"
#include "terminal_session.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#ifndef CALC_VERSION
#define CALC_VERSION "unknown"
#endif

namespace {

const char *const HELP_TEXT =
    "Usage: calc-eval [EXPRESSION]...\n"
    "       calc-eval < FILE\n"
    "Evaluate each EXPRESSION, or each line of standard input when none is\n"
    "given, and print one result per line. Lines longer than 16777216\n"
    "characters are not evaluated.\n"
    "\n"
    "Expressions use decimal numbers (2E3 for 2000), + - * / ^ and the\n"
    "postfix !, parentheses, PI, sqr (n-th root: 3sqr27, sqr9) and log\n"
    "(logarithm: 2log8, log100). Side-by-side operands multiply (2PI).\n"
    "\"ans\" is the last result of this run that was not an error.\n"
    "\n"
    "Run at a terminal without arguments, it prompts with \"> \" and edits\n"
    "the line: Left and Right move, Up and Down recall earlier lines of the\n"
    "session, an empty line prompts again, and Ctrl+D ends the session.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --         treat every later argument as an expression\n"
    "                 (for expressions such as --3 or --PI)\n"
    "\n"
    "Exit status: 0 when every expression gave a value, 1 when any gave an\n"
    "error message or reading or writing failed, 2 for a usage error.\n";

// One expression per line; the newline is not part of it, a CR before it is
// white space to the engine.
void EvaluateLines(EvalRun *run, int fd)
{
    LineReader reader;
    InitLineReader(&reader, fd);
    while (!ShouldStop(run)) {
        LineStatus status = ReadLine(&reader, MAX_LINE_LENGTH);
        if (status == LINE_END) break;
        if (status == LINE_FAILED) {
            ReportReadError(run, reader.error);
            break;
        }
        if (status == LINE_TOO_LONG) {
            RefuseLongLine(run, reader.lineNumber);
        } else {
            EvaluateOne(run, reader.line, reader.lineLength);
        }
    }
    FreeLineReader(&reader);
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The help and version texts fail like a result line that cannot be
// written: status 1 with a note, or quietly for a reader that went away.
int WriteAndExit(const char *text)
{
    EvalRun run = {};
    WriteOutput(&run, text);
    return ExitStatus(&run);
}

// Options stand before the first "--", whose index goes to *separator (0
// when there is none); an argument of "--" and a letter is an option,
// anything else an expression (-3, -PI and --3 included).
int ParseOptions(int argc, char **argv, int *separator, bool *done)
{
    *done = false;
    *separator = 0;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0) {
            *separator = i;
            return EXIT_VALUES;
        }
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            *done = true;
            return WriteAndExit(HELP_TEXT);
        }
        if (std::strcmp(arg, "--version") == 0) {
            *done = true;
            return WriteAndExit("calc-eval " CALC_VERSION "\n");
        }
        if (arg[0] == '-' && arg[1] == '-' && IsLetter(arg[2])) {
            std::fprintf(stderr, "calc-eval: unknown option '%s'\nTry 'calc-eval --help'.\n", arg);
            *done = true;
            return EXIT_USAGE;
        }
    }
    return EXIT_VALUES;
}

}  // namespace

int main(int argc, char **argv)
{
    // A reader that goes away must not kill the program mid-line; the
    // failed write reports EPIPE instead and the run ends quietly.
    std::signal(SIGPIPE, SIG_IGN);

    int separator = 0;
    bool done = false;
    int status = ParseOptions(argc, argv, &separator, &done);
    if (done) return status;

    EvalRun run = {};
    bool fromArguments = false;
    for (int i = 1; i < argc && !ShouldStop(&run); i++) {
        if (i == separator) continue;
        fromArguments = true;
        EvaluateOne(&run, argv[i], std::strlen(argv[i]));
    }
    if (!fromArguments) {
        if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
            RunTerminalSession(&run, argv[0]);
        } else {
            EvaluateLines(&run, STDIN_FILENO);
        }
    }
    return ExitStatus(&run);
}
