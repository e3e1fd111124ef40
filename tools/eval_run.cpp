/*
 * Evaluation and output shared by calc-eval's modes: one result line per
 * expression, flushed at once, and the "ans" of the run.
 */
#include "eval_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void RecordResult(EvalRun *run, const char *result)
{
    if (IsErrorText(result)) {
        run->anyError = true;
    } else {
        std::snprintf(run->answer, sizeof run->answer, "%s", result);
    }
}

// A reader that closed the pipe ends the run quietly; any other failure to
// write is reported.
void RecordWriteFailure(EvalRun *run)
{
    if (errno == EPIPE) {
        run->outputClosed = true;
    } else {
        run->ioFailed = true;
        std::fprintf(stderr, "calc-eval: write error: %s\n", std::strerror(errno));
    }
}

void WriteResultLine(EvalRun *run, const char *result)
{
    errno = 0;
    if (std::fputs(result, stdout) >= 0 && std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0) return;
    RecordWriteFailure(run);
}

}  // namespace

void WriteOutput(EvalRun *run, const char *text)
{
    errno = 0;
    if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return;
    RecordWriteFailure(run);
}

// A NUL inside the text would cut it short unseen, so such a line is
// refused as a symbol the engine lacks.
void EvaluateOne(EvalRun *run, const char *text, size_t length)
{
    char result[RESULT_TEXT_SIZE];
    if (std::memchr(text, '\0', length)) {
        std::snprintf(result, sizeof result, "%s", MESSAGE_UNSUPPORTED_SYMBOL);
    } else {
        EvaluateExpression(text, result, run->answer);
    }
    RecordResult(run, result);
    WriteResultLine(run, result);
}

void RefuseLongLine(EvalRun *run, size_t lineNumber)
{
    std::fprintf(stderr, "calc-eval: line %zu is longer than %zu characters; not evaluated\n", lineNumber,
                 MAX_LINE_LENGTH);
    RecordResult(run, MESSAGE_INVALID_INPUT);
    WriteResultLine(run, MESSAGE_INVALID_INPUT);
}

void ReportReadError(EvalRun *run, int error)
{
    std::fprintf(stderr, "calc-eval: read error: %s\n", std::strerror(error));
    run->ioFailed = true;
}

bool ShouldStop(const EvalRun *run)
{
    return run->outputClosed || run->ioFailed;
}

int ExitStatus(const EvalRun *run)
{
    return (run->anyError || run->ioFailed) ? EXIT_SOME_ERROR : EXIT_VALUES;
}
