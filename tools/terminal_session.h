/*
 * calc-eval at a terminal: a prompt, line editing and the session's history
 * through libedit, and the same result lines as piped input. Nothing is
 * read from or written to any file besides the terminal.
 */
#ifndef CALC_TOOLS_TERMINAL_SESSION_H
#define CALC_TOOLS_TERMINAL_SESSION_H

#include "eval_run.h"

// Reads expressions from the terminal until Ctrl+D. A line of only white
// space prompts again instead of giving an error.
void RunTerminalSession(EvalRun *run, const char *programName);

#endif
