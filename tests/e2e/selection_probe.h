/*
 * The test's side of a selection transfer, without xclip: a window of the
 * test's own asks a selection's owner for a target and reads the answer,
 * and a request can be sent as any client could forge it.
 */
#ifndef CALC_TESTS_E2E_SELECTION_PROBE_H
#define CALC_TESTS_E2E_SELECTION_PROBE_H

#include "screen_view.h"
#include "xharness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace probe {

constexpr double ANSWER_TIMEOUT_S = 10;

struct Answer {
    bool answered = false;  // a SelectionNotify came
    bool refused = false;   // ... naming no property
    Atom type = None;
    int format = 0;
    std::string bytes;      // 32-bit items as Xlib gives them: longs
};

inline Atom AtomOf(Display *display, const char *name)
{
    return XInternAtom(display, name, False);
}

// The whole property of the window, deleted once read; false when none.
inline bool TakeProperty(Display *display, Window window, Atom property, Answer *answer)
{
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1 << 22, True, AnyPropertyType, &answer->type,
                           &answer->format, &count, &after, &data) != Success ||
        answer->type == None) {
        return false;
    }
    const size_t size = answer->format == 32 ? count * sizeof(long) : count * static_cast<size_t>(answer->format / 8);
    answer->bytes.assign(reinterpret_cast<const char *>(data), size);
    XFree(data);
    return true;
}

inline std::vector<long> Longs(const std::string &bytes)
{
    std::vector<long> items(bytes.size() / sizeof(long));
    for (size_t i = 0; i < items.size(); ++i) items[i] = reinterpret_cast<const long *>(bytes.data())[i];
    return items;
}

// Asks the owner of the selection for the target into the requestor's
// property and waits for the answer.
inline Answer Convert(Display *display, Window requestor, Atom selection, Atom target, Atom property)
{
    Answer answer;
    XConvertSelection(display, selection, target, property, requestor, CurrentTime);
    XFlush(display);
    const double until = xh::Now() + ANSWER_TIMEOUT_S;
    while (xh::Now() < until) {
        XEvent event;
        if (!XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event)) {
            xh::SleepMs(2);
            continue;
        }
        answer.answered = true;
        answer.refused = event.xselection.property == None;
        if (!answer.refused) TakeProperty(display, requestor, event.xselection.property, &answer);
        return answer;
    }
    return answer;
}

// The same from a fresh window of the test's own, destroyed afterwards.
inline Answer Convert(Display *display, Atom selection, Atom target)
{
    const Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Answer answer = Convert(display, requestor, selection, target, AtomOf(display, "CALC_TEST_ANSWER"));
    XDestroyWindow(display, requestor);
    XSync(display, False);
    return answer;
}

// A SelectionRequest as any client can send it, to the owner's window.
inline void ForgeRequest(Display *display, Window owner, Window requestor, Atom selection, Atom target,
                         Atom property)
{
    XEvent event{};
    event.xselectionrequest.type = SelectionRequest;
    event.xselectionrequest.owner = owner;
    event.xselectionrequest.requestor = requestor;
    event.xselectionrequest.selection = selection;
    event.xselectionrequest.target = target;
    event.xselectionrequest.property = property;
    event.xselectionrequest.time = CurrentTime;
    XSendEvent(display, owner, False, NoEventMask, &event);
}

// A window id that no window has now: one of the test's own, destroyed.
inline Window GoneWindow(Display *display)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, window);
    XSync(display, False);
    return window;
}

// 12+3 evaluated and its result clicked: the calculator owns CLIPBOARD with "15".
inline testing::AssertionResult CopyFifteen(const xh::XServer &server, const e2e::CalculatorRun &run)
{
    if (!screen::ClearAll(server, run) || !xh::TypeText(server.display, "12+3")) {
        return testing::AssertionFailure() << "cannot type";
    }
    xh::Image line;
    if (!screen::EvaluateAndReadResult(server, run, &line)) return testing::AssertionFailure() << "no result";
    if (!xh::Click(server.display, run.window, screen::WIDTH / 2, screen::RESULT_TOP + screen::LINE_HEIGHT / 2)) {
        return testing::AssertionFailure() << xh::LastError();
    }
    const Atom clipboard = AtomOf(server.display, "CLIPBOARD");
    const double until = xh::Now() + ANSWER_TIMEOUT_S;
    while (xh::Now() < until) {
        if (XGetSelectionOwner(server.display, clipboard) == run.window) return testing::AssertionSuccess();
        xh::SleepMs(5);
    }
    return testing::AssertionFailure() << "the calculator never took CLIPBOARD";
}

}  // namespace probe

#endif
