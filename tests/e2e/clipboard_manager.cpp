/*
 * A clipboard manager of the tests' own: it owns CLIPBOARD_MANAGER and,
 * asked to convert it to SAVE_TARGETS, saves the clipboard the way the
 * desktop's managers do, then owns CLIPBOARD itself and serves what it saved.
 *
 *   test_clipboard_manager save    asks the owner for the listed targets in
 *                                  one MULTIPLE request, with TIMESTAMP and
 *                                  text/html (which the owner lacks) added
 *   test_clipboard_manager silent  takes every request and never answers
 *
 * On stdout, one line each: "asked" for a SAVE_TARGETS request, then
 * "<target> <value>" for each target saved (TIMESTAMP as a number),
 * "refused <target>" for each one the owner refused, and "saved" once it
 * owns CLIPBOARD and has answered; "failed <why>" when the owner did not
 * take part.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int ANSWER_TIMEOUT_MS = 5000;

struct Manager {
    Display *display;
    Window window;
    Atom clipboard, manager, saveTargets, targets, multiple, atomPair, timestamp, utf8String, html, pairsProperty;
    std::map<Atom, std::string> saved;  // target: bytes as the owner wrote them
    bool owning;                         // CLIPBOARD, once saved
};

std::string NameOf(Display *display, Atom atom)
{
    char *name = XGetAtomName(display, atom);
    std::string text = name != nullptr ? name : "?";
    if (name != nullptr) XFree(name);
    return text;
}

void Say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The whole property, deleted once read; false when there is none.
bool TakeProperty(Display *display, Window window, Atom property, Atom *type, int *format, std::string *bytes)
{
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, type, format, &count,
                           &after, &data) != Success ||
        *type == None) {
        return false;
    }
    const size_t size = *format == 32 ? count * sizeof(long) : count * static_cast<size_t>(*format / 8);
    bytes->assign(reinterpret_cast<const char *>(data), size);
    XFree(data);
    return true;
}

// Waits for the owner's SelectionNotify to our window.
bool AwaitNotify(Manager *m, XSelectionEvent *answer)
{
    int waited = 0;
    while (waited < ANSWER_TIMEOUT_MS) {
        XEvent event;
        if (XCheckTypedWindowEvent(m->display, m->window, SelectionNotify, &event)) {
            *answer = event.xselection;
            return true;
        }
        pollfd connection{ConnectionNumber(m->display), POLLIN, 0};
        poll(&connection, 1, 10);
        waited += 10;
    }
    return false;
}

void Refuse(Display *display, const XSelectionRequestEvent &request)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = None;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// The targets the requestor listed in its property, or the text's two.
std::vector<Atom> ListedTargets(Manager *m, const XSelectionRequestEvent &request)
{
    Atom type = None;
    int format = 0;
    std::string bytes;
    std::vector<Atom> listed;
    if (request.property != None &&
        TakeProperty(m->display, request.requestor, request.property, &type, &format, &bytes) && type == XA_ATOM &&
        format == 32) {
        const long *items = reinterpret_cast<const long *>(bytes.data());
        for (size_t i = 0; i < bytes.size() / sizeof(long); ++i) listed.push_back(static_cast<Atom>(items[i]));
    }
    if (listed.empty()) listed = {m->utf8String, XA_STRING};
    return listed;
}

void Save(Manager *m, const XSelectionRequestEvent &request)
{
    Display *display = m->display;
    std::vector<Atom> wanted = ListedTargets(m, request);
    wanted.push_back(m->timestamp);
    wanted.push_back(m->html);
    std::vector<long> pairs;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const std::string name = "CALC_TEST_SAVED_" + std::to_string(i);
        pairs.push_back(static_cast<long>(wanted[i]));
        pairs.push_back(static_cast<long>(XInternAtom(display, name.c_str(), False)));
    }
    XChangeProperty(display, m->window, m->pairsProperty, m->atomPair, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(pairs.data()), static_cast<int>(pairs.size()));
    XConvertSelection(display, m->clipboard, m->multiple, m->pairsProperty, m->window, CurrentTime);
    XFlush(display);
    XSelectionEvent answer{};
    if (!AwaitNotify(m, &answer)) return Say("failed no answer to MULTIPLE");
    if (answer.property == None) return Say("failed MULTIPLE refused");
    Atom type = None;
    int format = 0;
    std::string bytes;
    if (!TakeProperty(display, m->window, m->pairsProperty, &type, &format, &bytes)) return Say("failed no pairs");
    const long *back = reinterpret_cast<const long *>(bytes.data());
    for (size_t i = 0; i + 1 < bytes.size() / sizeof(long); i += 2) {
        const Atom target = static_cast<Atom>(back[i]);
        const Atom property = static_cast<Atom>(back[i + 1]);
        std::string value;
        if (property == None || !TakeProperty(display, m->window, property, &type, &format, &value)) {
            Say("refused " + NameOf(display, target));
            continue;
        }
        if (target == m->timestamp) {
            Say("TIMESTAMP " + std::to_string(*reinterpret_cast<const long *>(value.data())));
            continue;
        }
        m->saved[target] = value;
        Say(NameOf(display, target) + " " + value);
    }
    XSetSelectionOwner(display, m->clipboard, m->window, CurrentTime);
    m->owning = XGetSelectionOwner(display, m->clipboard) == m->window;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = request.property;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
    Say("saved");
}

// What was saved, to whoever pastes now.
void ServeSaved(Manager *m, const XSelectionRequestEvent &request)
{
    auto found = m->saved.find(request.target);
    if (!m->owning || request.selection != m->clipboard || found == m->saved.end() || request.property == None) {
        return Refuse(m->display, request);
    }
    XChangeProperty(m->display, request.requestor, request.property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(found->second.data()),
                    static_cast<int>(found->second.size()));
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = request.property;
    reply.xselection.time = request.time;
    XSendEvent(m->display, request.requestor, False, NoEventMask, &reply);
    XFlush(m->display);
}

}  // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "save";
    Manager m{};
    m.display = XOpenDisplay(nullptr);
    if (m.display == nullptr) return 2;
    m.window = XCreateSimpleWindow(m.display, DefaultRootWindow(m.display), 0, 0, 1, 1, 0, 0, 0);
    m.clipboard = XInternAtom(m.display, "CLIPBOARD", False);
    m.manager = XInternAtom(m.display, "CLIPBOARD_MANAGER", False);
    m.saveTargets = XInternAtom(m.display, "SAVE_TARGETS", False);
    m.targets = XInternAtom(m.display, "TARGETS", False);
    m.multiple = XInternAtom(m.display, "MULTIPLE", False);
    m.atomPair = XInternAtom(m.display, "ATOM_PAIR", False);
    m.timestamp = XInternAtom(m.display, "TIMESTAMP", False);
    m.utf8String = XInternAtom(m.display, "UTF8_STRING", False);
    m.html = XInternAtom(m.display, "text/html", False);
    m.pairsProperty = XInternAtom(m.display, "CALC_TEST_PAIRS", False);
    XSetSelectionOwner(m.display, m.manager, m.window, CurrentTime);
    XSync(m.display, False);
    while (true) {
        XEvent event;
        XNextEvent(m.display, &event);
        if (event.type != SelectionRequest) continue;
        const XSelectionRequestEvent &request = event.xselectionrequest;
        if (request.selection == m.manager && request.target == m.saveTargets) {
            Say("asked");
            if (mode == "save") Save(&m, request);
        } else {
            ServeSaved(&m, request);
        }
    }
}
