/*
 * calc-eval: the expression engine from a shell. Evaluates each argument, or
 * each line of standard input when there are none, and prints one result
 * text per line, flushed at once. "ans" stands for the last result of the
 * run that was not an error, as pressing "=" again and again in the window.
 * Exit status: 0 when every expression gave a value, 1 when any gave an
 * error message (or output failed), 2 for a usage error.
 */
#include "engine/engine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/types.h>

#ifndef CALC_VERSION
#define CALC_VERSION "unknown"
#endif

namespace {

constexpr int EXIT_VALUES = 0;
constexpr int EXIT_SOME_ERROR = 1;
constexpr int EXIT_USAGE = 2;

const char *const HELP_TEXT =
    "Usage: calc-eval [EXPRESSION]...\n"
    "       calc-eval < FILE\n"
    "Evaluate each EXPRESSION, or each line of standard input when none is\n"
    "given, and print one result per line.\n"
    "\n"
    "Expressions use decimal numbers (2E3 for 2000), + - * / ^ and the\n"
    "postfix !, parentheses, PI, sqr (n-th root: 3sqr27, sqr9) and log\n"
    "(logarithm: 2log8, log100). Side-by-side operands multiply (2PI).\n"
    "\"ans\" is the last result of this run that was not an error.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --         treat every later argument as an expression\n"
    "                 (for expressions such as --3 or --PI)\n"
    "\n"
    "Exit status: 0 when every expression gave a value, 1 when any gave an\n"
    "error message, 2 for a usage error.\n";

struct EvalRun {
    char answer[RESULT_TEXT_SIZE];
    bool anyError;
    bool outputClosed;  // standard output is a closed pipe: stop quietly
    bool outputFailed;  // any other write error
};

// Writes one result line and flushes it; records why if that fails.
void WriteResult(EvalRun *run, const char *result)
{
    errno = 0;
    if (std::fputs(result, stdout) >= 0 && std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0) return;
    if (errno == EPIPE) {
        run->outputClosed = true;
    } else {
        run->outputFailed = true;
        std::fprintf(stderr, "calc-eval: write error: %s\n", std::strerror(errno));
    }
}

// Evaluates one expression of the given length. A NUL inside it would cut
// it short unseen, so such a line is refused as a symbol the engine lacks.
void EvaluateOne(EvalRun *run, const char *text, size_t length)
{
    char result[RESULT_TEXT_SIZE];
    if (std::memchr(text, '\0', length)) {
        std::snprintf(result, sizeof result, "%s", MESSAGE_UNSUPPORTED_SYMBOL);
    } else {
        EvaluateExpression(text, result, run->answer);
    }
    if (std::strncmp(result, ERROR_PREFIX, ERROR_PREFIX_LENGTH) == 0) {
        run->anyError = true;
    } else {
        std::memcpy(run->answer, result, sizeof result);
    }
    WriteResult(run, result);
}

// One expression per line; the newline is not part of it, a CR before it is
// white space to the engine. The line buffer grows only as far as the
// longest line.
void EvaluateLines(EvalRun *run, FILE *input)
{
    char *line = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    while (!run->outputClosed && !run->outputFailed && (length = getline(&line, &capacity, input)) >= 0) {
        size_t used = static_cast<size_t>(length);
        if (used > 0 && line[used - 1] == '\n') line[--used] = '\0';
        EvaluateOne(run, line, used);
    }
    if (length < 0 && std::ferror(input)) {
        std::fprintf(stderr, "calc-eval: read error: %s\n", std::strerror(errno));
        run->outputFailed = true;
    }
    std::free(line);
}

int ExitStatus(const EvalRun *run)
{
    return (run->anyError || run->outputFailed) ? EXIT_SOME_ERROR : EXIT_VALUES;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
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
            std::fputs(HELP_TEXT, stdout);
            *done = true;
            return EXIT_VALUES;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("calc-eval %s\n", CALC_VERSION);
            *done = true;
            return EXIT_VALUES;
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
    for (int i = 1; i < argc && !run.outputClosed && !run.outputFailed; i++) {
        if (i == separator) continue;
        fromArguments = true;
        EvaluateOne(&run, argv[i], std::strlen(argv[i]));
    }
    if (!fromArguments) EvaluateLines(&run, stdin);
    return ExitStatus(&run);
}
