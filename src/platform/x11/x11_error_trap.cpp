/*
 * The X connection's error handler and its loss.
 *
 * An error names the request's serial number; a span keeps the serials of
 * its requests (from its first to its last, or open), so the handler tells
 * an expected error from ours without waiting for the server.
 */
#include "x11_error_trap.h"

#include <climits>
#include <cstdio>

namespace {

struct ErrorSpan {
    bool used;
    unsigned long first, last;  // serials; last is ULONG_MAX while the span is open
    int errors;
};

// An error of ours as told: the same failure again is not told again.
struct ToldError {
    unsigned char code, request, minor;
};
constexpr int TOLD_CAPACITY = 32;

struct ErrorTrap {
    Display *display;      // the connection whose spans these are
    X11ErrorReports reports;
    XErrorHandler before;  // for the errors outside spans, when nothing is reported
    bool lost;
    ErrorSpan spans[X11_ERROR_SPANS];
    ToldError told[TOLD_CAPACITY];
    int toldCount;
};

ErrorTrap trap;

void NoteLoss()
{
    if (trap.lost) return;
    trap.lost = true;
    if (trap.reports.connectionLost != nullptr) trap.reports.connectionLost();
}

// True the first time this failure is seen; past the table's room every
// failure counts as told.
bool FirstTelling(const XErrorEvent &error)
{
    const ToldError now{error.error_code, error.request_code, error.minor_code};
    for (int i = 0; i < trap.toldCount; ++i) {
        const ToldError &was = trap.told[i];
        if (was.code == now.code && was.request == now.request && was.minor == now.minor) return false;
    }
    if (trap.toldCount == TOLD_CAPACITY) return false;
    trap.told[trap.toldCount++] = now;
    return true;
}

int OnError(Display *display, XErrorEvent *error)
{
    if (display == trap.display) {
        for (ErrorSpan &span : trap.spans) {
            if (span.used && error->serial >= span.first && error->serial <= span.last) {
                ++span.errors;
                return 0;
            }
        }
    }
    if (trap.reports.ownError == nullptr) return trap.before != nullptr ? trap.before(display, error) : 0;
    if (!FirstTelling(*error)) return 0;
    // XGetErrorText reads Xlib's own table: no request goes out from here.
    char name[96] = "";
    XGetErrorText(display, error->error_code, name, sizeof name);
    char line[192];
    std::snprintf(line, sizeof line, "the X server refused a request of the window (%s, request %d.%d)", name,
                  static_cast<int>(error->request_code), static_cast<int>(error->minor_code));
    trap.reports.ownError(line);
    return 0;
}

// Both return: the program then leaves through its own way out.
int OnConnectionLost(Display *)
{
    NoteLoss();
    return 0;
}

void OnConnectionLostExit(Display *, void *)
{
    NoteLoss();
}

// Spans whose requests the server has all answered are done.
void ReclaimSpans(Display *display)
{
    const unsigned long answered = LastKnownRequestProcessed(display);
    for (ErrorSpan &span : trap.spans) {
        if (span.used && span.last != ULONG_MAX && span.last <= answered) span = ErrorSpan{};
    }
}

int FreeSpan()
{
    for (int i = 0; i < X11_ERROR_SPANS; ++i) {
        if (!trap.spans[i].used) return i;
    }
    return -1;
}

}  // namespace

void InstallX11ErrorHandlers(Display *display, X11ErrorReports reports)
{
    trap = ErrorTrap{};
    trap.display = display;
    trap.reports = reports;
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnConnectionLost);
    XSetIOErrorExitHandler(display, OnConnectionLostExit, nullptr);
}

void WatchX11ConnectionLoss(Display *display)
{
    XSetIOErrorExitHandler(display, OnConnectionLostExit, nullptr);
}

void RemoveX11ErrorHandlers()
{
    trap = ErrorTrap{};
    XSetErrorHandler(nullptr);
    XSetIOErrorHandler(nullptr);
}

bool X11ConnectionLost()
{
    return trap.lost;
}

int BeginX11ErrorSpan(Display *display)
{
    if (display != trap.display) {
        trap = ErrorTrap{};
        trap.display = display;
        trap.before = XSetErrorHandler(OnError);
        if (trap.before == OnError) trap.before = nullptr;
    }
    ReclaimSpans(display);
    int span = FreeSpan();
    if (span < 0) {
        XSync(display, False);
        ReclaimSpans(display);
        span = FreeSpan();
    }
    // Every span closed and answered after the sync: only open ones remain,
    // and no caller keeps that many open.
    if (span < 0) return -1;
    trap.spans[span] = ErrorSpan{true, NextRequest(display), ULONG_MAX, 0};
    return span;
}

int EndX11ErrorSpan(Display *display, int span)
{
    if (span < 0 || span >= X11_ERROR_SPANS || !trap.spans[span].used) return 0;
    ErrorSpan &closing = trap.spans[span];
    closing.last = NextRequest(display) - 1;
    return closing.errors;
}

int X11ErrorSpanErrors(int span)
{
    if (span < 0 || span >= X11_ERROR_SPANS || !trap.spans[span].used) return 0;
    return trap.spans[span].errors;
}
