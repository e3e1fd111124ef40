/*
 * The terminal session on libedit's own interface (histedit.h), which,
 * unlike the readline-compatible one, reads no start-up file: the editor
 * starts with emacs-style keys, and the history lives in memory only.
 */
#include "terminal_session.h"

#include <histedit.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int HISTORY_SIZE = 1000;

const char *Prompt(EditLine *)
{
    return "> ";
}

bool IsBlank(const char *text, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r') return false;
    }
    return true;
}

// One line as el_gets returns it, in libedit's own buffer and with its
// newline when it has one. The history gets the line without the newline,
// so that recalling it leaves the caret at its end.
void EvaluateTyped(EvalRun *run, History *history, const char *text, size_t lineNumber)
{
    size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n') length--;
    if (IsBlank(text, length)) return;
    char *expression = static_cast<char *>(std::malloc(length + 1));
    if (!expression) {
        ReportReadError(run, ENOMEM);
        return;
    }
    std::memcpy(expression, text, length);
    expression[length] = '\0';
    HistEvent event;
    ::history(history, &event, H_ENTER, expression);
    if (length > MAX_LINE_LENGTH) {
        RefuseLongLine(run, lineNumber);
    } else {
        EvaluateOne(run, expression, length);
    }
    std::free(expression);
}

}  // namespace

void RunTerminalSession(EvalRun *run, const char *programName)
{
    EditLine *editor = el_init(programName, stdin, stdout, stderr);
    History *history = history_init();
    if (!editor || !history) {
        std::fputs("calc-eval: cannot start the line editor\n", stderr);
        run->ioFailed = true;
        if (history) history_end(history);
        if (editor) el_end(editor);
        return;
    }
    HistEvent event;
    ::history(history, &event, H_SETSIZE, HISTORY_SIZE);
    ::history(history, &event, H_SETUNIQUE, 1);
    el_set(editor, EL_EDITOR, "emacs");
    el_set(editor, EL_PROMPT, Prompt);
    el_set(editor, EL_HIST, ::history, history);
    // The terminal is put back in order when a signal ends the session.
    el_set(editor, EL_SIGNAL, 1);

    size_t lineNumber = 0;
    while (!ShouldStop(run)) {
        int count = 0;
        const char *line = el_gets(editor, &count);
        if (!line) {
            if (count < 0) ReportReadError(run, errno);
            break;
        }
        lineNumber++;
        EvaluateTyped(run, history, line, lineNumber);
    }
    // Ctrl+D leaves the caret after the prompt; the shell's prompt goes on a
    // line of its own.
    if (!ShouldStop(run)) WriteOutput(run, "\n");
    history_end(history);
    el_end(editor);
}
