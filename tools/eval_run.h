/*
 * One run of calc-eval: the answer carried from line to line, whether any
 * expression failed, and what became of standard output. Every mode (the
 * arguments, piped lines, the terminal session) evaluates and writes
 * through these functions, so they give the same bytes and statuses.
 */
#ifndef CALC_TOOLS_EVAL_RUN_H
#define CALC_TOOLS_EVAL_RUN_H

#include "engine/engine.h"

#include <cstddef>

// The longest line that is evaluated, newline not counted. A longer line is
// read to its end without being kept and gives "ERROR: Invalid input".
constexpr size_t MAX_LINE_LENGTH = size_t{16} << 20;

constexpr int EXIT_VALUES = 0;
constexpr int EXIT_SOME_ERROR = 1;
constexpr int EXIT_USAGE = 2;

struct EvalRun {
    char answer[RESULT_TEXT_SIZE];
    bool anyError;
    bool outputClosed;  // standard output is a closed pipe: stop quietly
    bool ioFailed;      // any other write error, or a read error
};

// Writes text to standard output and flushes it; records why if that fails.
void WriteOutput(EvalRun *run, const char *text);

// Evaluates one expression of the given length and writes its result line.
void EvaluateOne(EvalRun *run, const char *text, size_t length);

// The result line of a line longer than MAX_LINE_LENGTH, with a note on
// standard error that names the line.
void RefuseLongLine(EvalRun *run, size_t lineNumber);

// A read that failed (errno value given) ends the run with status 1.
void ReportReadError(EvalRun *run, int error);

bool ShouldStop(const EvalRun *run);
int ExitStatus(const EvalRun *run);

#endif
