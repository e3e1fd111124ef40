#!/usr/bin/python3
"""The calculator as a screen reader meets it, end to end.

Run by run_a11y_e2e.sh inside dbus-run-session, with a private Xvfb, HOME and
XDG folders of its own and GSETTINGS_BACKEND=memory:

    a11y_e2e.py no-bus     no accessibility bus: nothing of the module is loaded
    a11y_e2e.py disabled   a bus with IsEnabled false registers nothing and
                           never maps anything of the module or libsystemd;
                           switching it on, off and on again follows, and off
                           again leaves the module unmapped (libsystemd too,
                           unless it is NODELETE); the calculator outlives
                           its buses
    a11y_e2e.py late-bus   a bus that comes up after the calculator is noticed
    a11y_e2e.py tree       the objects, the text and caret after typing, clicks
                           through actions and the events, with pyatspi
    a11y_e2e.py restarts   a registry and then a bus launcher that restart are
                           found again and registered with
    a11y_e2e.py session-bus  (Wayland) the bus is had from the session bus's
                           launcher with DISPLAY naming an X server the
                           launcher never saw, and with the session bus found
                           only at $XDG_RUNTIME_DIR/bus

Every wait polls with a generous deadline; a scenario fails with what it saw.

With CALC_BACKEND=wayland the calculator is a client of a private headless
sway (the wayland_rig tool named by CALC_WAYLAND_RIG, which also types through
its virtual keyboard) and there is no X display at all: the accessibility bus
is found through the session bus, boxes on the screen are the window's own,
and the tree scenario also takes the keyboard away from the window and gives
it back, and sets the output's scale to 2, where boxes are in the window's
logical pixels.
"""

import atexit
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

CALCULATOR = os.environ["CALC_CALCULATOR"]
WAYLAND = os.environ.get("CALC_BACKEND") == "wayland"
XTEST_INPUT = None if WAYLAND else os.environ["CALC_XTEST_INPUT"]
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
TIMEOUT_S = 30.0  # generous: the machine may be loaded
MODULE_NAME = "calculator-a11y.so"
# A look for the bus is made every few seconds; four cover more than one look.
QUIET_S = 4.0

failures = []
checked = []


def check(condition, what):
    checked.append(what)
    if not condition:
        failures.append(what)
        print("FAIL: " + what, flush=True)
    return condition


def pump():
    """Lets pyatspi take what came on its bus, if it is loaded."""
    if "gi.repository.GLib" in sys.modules:
        context = sys.modules["gi.repository.GLib"].MainContext.default()
        while context.iteration(False):
            pass


def wait_for(predicate, what, timeout=TIMEOUT_S):
    deadline = time.monotonic() + timeout
    while True:
        pump()
        try:
            value = predicate()
        except Exception:  # the object may not be there yet
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            check(False, "timed out waiting for " + what)
            return None
        time.sleep(0.02)


def holds_for(predicate, seconds):
    """True when the predicate stays true for the whole time."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        if not predicate():
            return False
        time.sleep(0.05)
    return True


def mapped(pid):
    try:
        with open("/proc/%d/maps" % pid) as maps:
            return maps.read()
    except OSError:
        return ""


class WaylandRig:
    """The private headless sway and its virtual keyboard (wayland_rig), one
    command a line; the calculator connects to it by its socket's path."""

    def __init__(self):
        self.rig = subprocess.Popen([os.environ["CALC_WAYLAND_RIG"]], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)
        for line in self.rig.stdout:
            line = line.strip()
            if line.startswith("WAYLAND_DISPLAY="):
                os.environ["WAYLAND_DISPLAY"] = line.partition("=")[2]
            if line == "ready" or line.startswith("error"):
                break
        if line != "ready":
            sys.exit("wayland_rig did not start: %s %s" % (line, self.rig.stderr.read()))

    def stop(self):
        """The end of its input stops the compositor; waited for, so no sway outlives the scenario."""
        self.rig.stdin.close()
        try:
            self.rig.wait(timeout=TIMEOUT_S)
        except subprocess.TimeoutExpired:
            self.rig.kill()
            self.rig.wait()

    def ask(self, command):
        self.rig.stdin.write(command + "\n")
        self.rig.stdin.flush()
        return self.rig.stdout.readline().strip()


rig = WaylandRig() if WAYLAND else None
if rig is not None:
    atexit.register(rig.stop)


def wayland_window():
    """The calculator's box on the output, or None."""
    answer = rig.ask("window").split()
    return tuple(int(value) for value in answer[1:]) if answer[:1] == ["ok"] else None


def window_shown():
    if WAYLAND:
        box = wayland_window()
        return box is not None and box[2] > 0
    result = subprocess.run(["xwininfo", "-name", "Calculator"], capture_output=True, text=True)
    return result.returncode == 0 and "IsViewable" in result.stdout


def window_origin():
    """Where the screen's boxes start: the window's corner on X11; on Wayland,
    where no client knows where its window is, the window's own 0,0."""
    if WAYLAND:
        return 0, 0
    result = subprocess.run(["xwininfo", "-name", "Calculator"], capture_output=True, text=True)
    values = {}
    for line in result.stdout.splitlines():
        if ":" in line:
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
    return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])


def start_calculator(environment=None, removed=()):
    given = {name: value for name, value in os.environ.items() if name not in removed}
    return subprocess.Popen([CALCULATOR], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            env=dict(given, **(environment or {})))


def end_calculator(calculator):
    if calculator.poll() is None:
        calculator.terminate()
    try:
        calculator.wait(timeout=TIMEOUT_S)
    except subprocess.TimeoutExpired:
        calculator.kill()
        calculator.wait()
    errors = calculator.stderr.read().decode(errors="replace")
    check(errors == "", "the calculator said nothing on stderr, got: " + errors)


def launcher_socket():
    """bus_N for X display :N; without a display the launcher names its socket bus."""
    display = os.environ.get("DISPLAY", "").rpartition(":")[2].split(".")[0]
    return os.path.join(os.environ["XDG_RUNTIME_DIR"], "at-spi", "bus_" + display if display else "bus")


def start_bus():
    """The accessibility bus, as a desktop session starts it."""
    launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(lambda: os.path.exists(launcher_socket()), "the accessibility bus's socket")
    return launcher


def set_status(name, value):
    import dbus
    bus = dbus.SessionBus()
    properties = dbus.Interface(bus.get_object("org.a11y.Bus", "/org/a11y/bus"),
                                "org.freedesktop.DBus.Properties")
    properties.Set("org.a11y.Status", name, dbus.Boolean(value))
    wait_for(lambda: bool(properties.Get("org.a11y.Status", name)) == value, "org.a11y.Status." + name)


def calculator_app():
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "Calculator":
            return app
    return None


def xtest(*arguments):
    """Types or taps a key into the calculator's window: through XTest, or the rig's virtual keyboard."""
    if WAYLAND:
        answer = rig.ask(" ".join(arguments))
        check(answer == "ok", "wayland_rig %s: %s" % (" ".join(arguments), answer))
        return
    result = subprocess.run([XTEST_INPUT] + list(arguments), capture_output=True, text=True, timeout=TIMEOUT_S)
    check(result.returncode == 0, "xtest_input %s: %s" % (" ".join(arguments), result.stderr))


#------------------------------------------------------------------------------
# no-bus
#------------------------------------------------------------------------------
def scenario_no_bus():
    calculator = start_calculator()
    wait_for(window_shown, "the calculator's window")
    loaded = lambda: any(name in mapped(calculator.pid) for name in (MODULE_NAME, "libsystemd", "libdbus", "libglib"))
    check(holds_for(lambda: not loaded(), QUIET_S), "with no accessibility bus nothing of the module is mapped")
    linked = subprocess.run(["ldd", CALCULATOR], capture_output=True, text=True).stdout
    check("libsystemd" not in linked and "libdbus" not in linked, "the program links no D-Bus library: " + linked)
    end_calculator(calculator)


#------------------------------------------------------------------------------
# disabled
#------------------------------------------------------------------------------
def module_mapped(pid):
    maps = mapped(pid)
    return MODULE_NAME in maps or "libsystemd" in maps


DF_1_NODELETE = 0x8
DT_FLAGS_1 = 0x6ffffffb
PT_DYNAMIC = 2


def nodelete(path):
    """Whether the shared object is marked never to be unloaded: its dynamic
    section's DT_FLAGS_1 has DF_1_NODELETE."""
    with open(path, "rb") as elf:
        data = elf.read()
    if data[:4] != b"\x7fELF":
        raise ValueError(path + " is not ELF")
    wide, order = data[4] == 2, "<" if data[5] == 1 else ">"
    if wide:
        phoff, = struct.unpack_from(order + "Q", data, 0x20)
        phentsize, phnum = struct.unpack_from(order + "HH", data, 0x36)
    else:
        phoff, = struct.unpack_from(order + "I", data, 0x1c)
        phentsize, phnum = struct.unpack_from(order + "HH", data, 0x2a)
    for index in range(phnum):
        at = phoff + index * phentsize
        if struct.unpack_from(order + "I", data, at)[0] != PT_DYNAMIC:
            continue
        offset, = struct.unpack_from(order + ("Q" if wide else "I"), data, at + (8 if wide else 4))
        entry = order + ("qQ" if wide else "iI")
        room = (len(data) - offset) // struct.calcsize(entry) * struct.calcsize(entry)
        for tag, value in struct.iter_unpack(entry, data[offset:offset + room]):
            if tag == 0:
                break
            if tag == DT_FLAGS_1:
                return value & DF_1_NODELETE != 0
    return False


def mapped_libsystemd(pid):
    """The paths of the libsystemd the process maps."""
    paths = set()
    for line in mapped(pid).splitlines():
        fields = line.split(None, 5)
        if len(fields) == 6 and "libsystemd" in os.path.basename(fields[5]):
            paths.add(fields[5].strip())
    return paths


def module_gone(pid):
    """The module unmapped, and libsystemd with it unless it cannot be unloaded."""
    return MODULE_NAME not in mapped(pid) and all(nodelete(path) for path in mapped_libsystemd(pid))


def timed_registration(what):
    start = time.monotonic()
    app = wait_for(calculator_app, what)
    print("%s: %.2f s" % (what, time.monotonic() - start), flush=True)
    return app


def loader_opened(folder):
    """The shared objects the dynamic loader has opened, from its LD_DEBUG=files log."""
    said = ""
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), errors="replace") as log:
            said += log.read()
    return [line for line in said.splitlines() if "file=" in line]


def scenario_disabled():
    launcher = start_bus()
    set_status("IsEnabled", False)
    import pyatspi  # noqa: F401  (only now: pyatspi would start the bus itself)
    # The loader logs every object it opens: a module loaded and unloaded between two looks is seen.
    loader_log = tempfile.mkdtemp()
    calculator = start_calculator({"LD_DEBUG": "files", "LD_DEBUG_OUTPUT": os.path.join(loader_log, "ld")})
    wait_for(window_shown, "the calculator's window")
    # Off means off: the setting is asked first, and the module never loaded.
    check(holds_for(lambda: not module_mapped(calculator.pid) and calculator_app() is None, QUIET_S),
          "IsEnabled false: nothing registered and nothing of the module or libsystemd mapped")
    opened = [line for line in loader_opened(loader_log) if MODULE_NAME in line or "libsystemd" in line]
    check(opened == [], "IsEnabled false from the start: the module and libsystemd never opened: %s" % opened[:2])
    set_status("IsEnabled", True)
    check(timed_registration("registration once IsEnabled is on") is not None, "registered when switched on")
    check(module_mapped(calculator.pid), "the module loaded while registered")
    check(any(MODULE_NAME in line for line in loader_opened(loader_log)), "the loader's log shows the module opened")
    shutil.rmtree(loader_log)
    set_status("IsEnabled", False)
    wait_for(lambda: calculator_app() is None, "the application gone once IsEnabled is off")
    wait_for(lambda: module_gone(calculator.pid),
             "the module unloaded again once IsEnabled is off, libsystemd with it unless it is NODELETE")
    left = mapped_libsystemd(calculator.pid)
    print("after off: " + ("%s left mapped, NODELETE" % ", ".join(sorted(left)) if left else "libsystemd unmapped"),
          flush=True)
    set_status("ScreenReaderEnabled", True)
    check(timed_registration("registration once ScreenReaderEnabled is on") is not None,
          "registered again when a screen reader is on")
    # The buses go away under it: the calculator goes on and says nothing.
    launcher.terminate()
    launcher.wait(timeout=TIMEOUT_S)
    wait_for(lambda: not os.path.exists(launcher_socket()), "the accessibility bus gone")
    check(holds_for(lambda: calculator.poll() is None, QUIET_S), "the calculator runs on without its buses")
    end_calculator(calculator)


#------------------------------------------------------------------------------
# late-bus
#------------------------------------------------------------------------------
def scenario_late_bus():
    calculator = start_calculator()
    wait_for(window_shown, "the calculator's window")
    check(MODULE_NAME not in mapped(calculator.pid), "no module before there is a bus")
    import dbus
    session = dbus.SessionBus()
    check(holds_for(lambda: not session.name_has_owner("org.a11y.Bus"), QUIET_S),
          "no bus launcher started by the calculator's asking")
    launcher = start_bus()
    set_status("IsEnabled", True)
    import pyatspi  # noqa: F401
    check(wait_for(calculator_app, "registration on a bus that came after the calculator") is not None,
          "a bus that appears later is noticed")
    end_calculator(calculator)
    launcher.terminate()


#------------------------------------------------------------------------------
# tree
#------------------------------------------------------------------------------
class Events:
    """Every event of the calculator's objects, in the order they came."""

    TYPES = ["object:text-changed", "object:text-caret-moved", "object:state-changed:showing",
             "object:state-changed:checked", "object:property-change:accessible-description",
             "object:announcement", "object:state-changed:focused", "object:children-changed",
             "object:property-change:accessible-parent"]

    def __init__(self):
        import pyatspi
        self.seen = []
        for kind in self.TYPES:
            pyatspi.Registry.registerEventListener(self.take, kind)

    def take(self, event):
        try:
            if event.host_application is None or event.host_application.name != "Calculator":
                return
            source = event.source.name
        except Exception:
            return
        data = event.any_data if isinstance(event.any_data, (str, int)) else getattr(event.any_data, "name", None)
        self.seen.append((event.type, source, event.detail1, data))

    def clear(self):
        pump()
        self.seen = []

    def of(self, prefix, source=None):
        return [e for e in self.seen if e[0].startswith(prefix) and (source is None or e[1] == source)]


class Keys:
    """Every key the registry's device event controller passes on, as a
    screen reader that listens for the toolkit's keys hears them."""

    def __init__(self):
        import pyatspi
        self.seen = []
        pyatspi.Registry.registerKeystrokeListener(self.take, mask=list(range(256)),
                                                   kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT))

    def take(self, event):
        import pyatspi
        self.seen.append((event.type == pyatspi.KEY_PRESSED_EVENT, event.id, event.event_string, bool(event.is_text),
                          event.hw_code, event.modifiers))
        return False

    def typed(self):
        """(pressed, text, is_text) of every key but Shift."""
        return [(e[0], e[2], e[3]) for e in self.seen if e[2] not in ("Shift_L", "Shift_R")]


def states_of(node):
    import pyatspi
    return set(pyatspi.stateToString(s) for s in node.getState().getStates())


def role(name):
    """pyatspi's ROLE_<name> as a number: at-spi2-core renames roles ("push button" became
    "button" in 2.56), their values stay."""
    import pyatspi
    return int(getattr(pyatspi, "ROLE_" + name))


def by_role_and_name(app):
    found = {}

    def walk(node):
        found[(int(node.getRole()), node.name)] = node
        for index in range(node.childCount):
            walk(node.getChildAtIndex(index))
    walk(app)
    return found


def check_table(app):
    """The fixed objects: role, name, states that must and must not be set, interfaces."""
    nodes = by_role_and_name(app)
    showing = {"enabled", "sensitive", "showing", "visible"}
    table = [
        (role("FRAME"), "Calculator", showing | {"active"}, set(), {"Accessible", "Component"}),
        (role("ENTRY"), "Expression", showing | {"editable", "focusable", "focused", "single line"}, set(),
         {"Accessible", "Component", "Text"}),
        (role("STATUS_BAR"), "Result", showing, set(), {"Accessible", "Component", "Text"}),
        (role("PANEL"), "Keypad", showing, set(), {"Accessible", "Component"}),
        (role("PANEL"), "Themes", {"enabled"}, {"showing", "visible"}, {"Accessible", "Component"}),
        (role("PANEL"), "Help", {"enabled"}, {"showing", "visible"}, {"Accessible", "Component"}),
        (role("PUSH_BUTTON"), "7", showing, set(), {"Accessible", "Component", "Action"}),
        (role("PUSH_BUTTON"), "equals", showing, set(), {"Accessible", "Component", "Action"}),
        (role("PUSH_BUTTON"), "root", showing, set(), {"Accessible", "Component", "Action"}),
        (role("PUSH_BUTTON"), "caret left", showing, set(), {"Accessible", "Component", "Action"}),
        (role("RADIO_BUTTON"), "theme 28", {"checked", "checkable"}, {"showing"}, {"Accessible", "Component", "Action"}),
        (role("RADIO_BUTTON"), "theme 1", {"checkable"}, {"checked", "showing"}, {"Accessible", "Component", "Action"}),
        (role("LABEL"), "Tab key - Theme selection", {"enabled"}, {"showing"}, {"Accessible", "Component"}),
    ]
    for kind, name, wanted, unwanted, interfaces in table:
        node = nodes.get((kind, name))
        if not check(node is not None, "an object of role %d named %r" % (kind, name)):
            continue
        states = states_of(node)
        check(wanted <= states, "%s %r has states %s, has %s" % (node.getRoleName(), name, sorted(wanted), sorted(states)))
        check(not (unwanted & states), "%s %r has none of %s, has %s" % (node.getRoleName(), name, sorted(unwanted), sorted(states)))
        check(interfaces <= set(node.get_interfaces()),
              "%s %r has interfaces %s, has %s" % (node.getRoleName(), name, sorted(interfaces), node.get_interfaces()))
    check(int(app.getRole()) == role("APPLICATION") and app.childCount == 1, "one frame under the application")
    keypad = nodes[(role("PANEL"), "Keypad")]
    children = [keypad.getChildAtIndex(i).name for i in range(keypad.childCount)]
    check(children[:1] == ["Expression"], "the entry first in the keypad while it shows: %s" % children)
    names = children[1:]
    check(len(names) == 30 and len(set(names)) == 30, "30 buttons with distinct names: %s" % names)
    check(names[:5] == ["root", "logarithm", "pi", "clear", "off"] and names[29] == "equals",
          "buttons in action-code order: %s" % names)
    check_place(nodes, "Keypad")
    equals = nodes[(role("PUSH_BUTTON"), "equals")].queryAction()
    check(equals.nActions == 1 and equals.getName(0) == "click" and equals.getKeyBinding(0) == "Return",
          "equals: one action click, key Return")
    help_panel = nodes[(role("PANEL"), "Help")]
    check(help_panel.childCount == 8, "eight help lines")
    return nodes


def check_place(nodes, parent_name):
    """The entry's place, asked both ways: its parent and index, and the
    children of the keypad and the frame."""
    entry = nodes[(role("ENTRY"), "Expression")]
    parent = entry.parent
    check(parent is not None and parent.name == parent_name and entry.getIndexInParent() == 0,
          "the entry is the first child of %r, is in %r at %d" % (parent_name, parent and parent.name,
                                                              entry.getIndexInParent()))
    for name, role_name in (("Keypad", "PANEL"), ("Calculator", "FRAME")):
        node = nodes[(role(role_name), name)]
        names = [node.getChildAtIndex(i).name for i in range(node.childCount)]
        check(("Expression" in names) == (name == parent_name), "the entry among %r's children: %s" % (name, names))
    for index in range(parent.childCount if parent else 0):
        child = parent.getChildAtIndex(index)
        check(child.getIndexInParent() == index, "%r's child %d says it is at %d" % (parent.name, index,
                                                                                  child.getIndexInParent()))


def check_boxes(app, nodes):
    import pyatspi
    if WAYLAND:
        # Away from the output's corner, so that boxes that took the window's place would show it.
        xtest("move", "120", "60")
        wait_for(lambda: wayland_window()[:2] == (120, 60), "the window moved to 120,60")
    frame = nodes[(role("FRAME"), "Calculator")].queryComponent()
    x, y = window_origin()
    box = frame.getExtents(pyatspi.DESKTOP_COORDS)
    check((box.x, box.y, box.width, box.height) == (x, y, 500, 800),
          "the frame's screen box is the window's: %s at %d,%d" % (box, x, y))
    seven = nodes[(role("PUSH_BUTTON"), "7")].queryComponent()
    cell = seven.getExtents(pyatspi.WINDOW_COORDS)
    check((cell.x, cell.y, cell.width, cell.height) == (0, 426, 100, 94), "button 7's box in the window: %s" % cell)
    on_screen = seven.getExtents(pyatspi.DESKTOP_COORDS)
    check((on_screen.x, on_screen.y) == (x, y + 426), "button 7's box on the screen: %s" % on_screen)


INT_MIN, INT_MAX = -2 ** 31, 2 ** 31 - 1


def check_offsets(text, expected):
    """Offsets a client gives at the ends of the int range are answered as
    outside the text (the sanitizer build aborts on an overflow), and the
    character at a point is the one whose box holds it."""
    import pyatspi
    for offset in (INT_MIN, INT_MIN + 1, -1, len(expected), INT_MAX - 1, INT_MAX):
        names = ["getTextAtOffset"]
        if offset not in (-1, len(expected)):  # the first character is after -1, the last before the end
            names += ["getTextBeforeOffset", "getTextAfterOffset"]
        for name in names:
            got = getattr(text, name)(offset, pyatspi.TEXT_BOUNDARY_CHAR)
            check(got[0] == "", "%s(%d) gives no character: %r" % (name, offset, got))
        check(text.getCharacterAtOffset(offset) == 0, "no character at %d" % offset)
    check(text.getTextBeforeOffset(1, pyatspi.TEXT_BOUNDARY_CHAR)[0] == expected[0], "the character before 1")
    check(text.getTextAfterOffset(len(expected) - 2, pyatspi.TEXT_BOUNDARY_CHAR)[0] == expected[-1],
          "the character after the last but one")
    check(text.getText(INT_MIN, INT_MAX) == expected, "the widest range is the whole text")
    check(text.getText(INT_MAX, INT_MIN) == "", "a range from past the end is empty")
    for offset in range(len(expected)):
        x, y, width, height = text.getCharacterExtents(offset, pyatspi.WINDOW_COORDS)
        for px in (x, x + width // 2, x + width - 1):
            got = text.getOffsetAtPoint(px, y + height // 2, pyatspi.WINDOW_COORDS)
            check(got == offset, "the offset at %d,%d is %d, got %d" % (px, y + height // 2, offset, got))
    for point in ((INT_MIN, INT_MIN), (INT_MAX, INT_MAX), (-1, 0)):
        check(text.getOffsetAtPoint(point[0], point[1], pyatspi.WINDOW_COORDS) == -1, "no offset at %s" % (point,))


def settled(read, what):
    """What read() gives once two reads a moment apart agree: a new size takes
    the calculator a frame or two to settle."""
    def steady():
        first = read()
        time.sleep(0.2)
        return first if read() == first else None
    return wait_for(steady, what)


def outward_half(box):
    """A box of buffer pixels at scale 2 in logical pixels, each edge rounded
    away from the inside."""
    x, y, width, height = box
    left, top = x // 2, y // 2
    return (left, top, -(-(x + width) // 2) - left, -(-(y + height) // 2) - top)


def check_scaled_boxes(nodes):
    """At the output's scale 2 a window of 300 x 450 draws a buffer of 600 x 900,
    laid out as the window of 600 x 900 is at scale 1: its boxes are those
    boxes halved (rounded outward), in the window's logical pixels."""
    import pyatspi
    frame = nodes[(role("FRAME"), "Calculator")].queryComponent()
    entry = nodes[(role("ENTRY"), "Expression")]
    seven = nodes[(role("PUSH_BUTTON"), "7")].queryComponent()

    def extent(component):
        box = component.getExtents(pyatspi.WINDOW_COORDS)
        return box.x, box.y, box.width, box.height

    def boxes():
        return (extent(entry.queryComponent()), extent(seven),
                tuple(entry.queryText().getCharacterExtents(0, pyatspi.WINDOW_COORDS)))

    check(len(text_of(entry)) > 0, "the entry has a character to measure")
    xtest("resize", "600", "900")
    wait_for(lambda: extent(frame) == (0, 0, 600, 900), "the frame at 600 x 900 at scale 1")
    buffer_boxes = settled(boxes, "the boxes at 600 x 900 at scale 1")
    xtest("scale", "2")
    xtest("resize", "300", "450")
    # Only a frame box in logical pixels comes to 300 x 450; in buffer pixels it is 600 x 900.
    wait_for(lambda: extent(frame) == (0, 0, 300, 450), "the frame at 300 x 450 at scale 2")
    if buffer_boxes is None:
        return
    # The scale and the size come in separate configures, and a loaded machine
    # may show a step between them for a while: the boxes must come to the
    # halved ones, and stay there.
    expected = tuple(outward_half(box) for box in buffer_boxes)
    last = [None]

    def halved():
        last[0] = boxes()
        return last[0] == expected
    if not wait_for(halved, "the boxes at 300 x 450 at scale 2"):
        for what, buffer_box, got in zip(("the entry", "button 7", "the first character"), buffer_boxes, last[0] or ()):
            check(got == outward_half(buffer_box), "%s at scale 2 is %s: its buffer box %s halved" % (what, got, buffer_box))
        return
    check(holds_for(lambda: boxes() == expected, 0.5), "the halved boxes stay: %s" % (boxes(),))


def text_of(node):
    text = node.queryText()
    return text.getText(0, -1)


def check_keyboard_focus(nodes, events):
    """The frame's active and the entry's focused states follow the window's
    keyboard: sway's empty workspace 2 takes it away, workspace 1 gives it back."""
    frame, entry = nodes[(role("FRAME"), "Calculator")], nodes[(role("ENTRY"), "Expression")]
    for workspace, has_keyboard in (("2", False), ("1", True)):
        events.clear()
        xtest("workspace", workspace)
        wait_for(lambda: ("active" in states_of(frame)) == has_keyboard,
                 "the frame %s on workspace %s" % ("active" if has_keyboard else "not active", workspace))
        check(("focused" in states_of(entry)) == has_keyboard,
              "the entry %sfocused on workspace %s: %s" % ("" if has_keyboard else "not ", workspace, states_of(entry)))
        wait_for(lambda: events.of("object:state-changed:focused"), "the entry's focus event on workspace " + workspace)
        focus = [(e[1], e[2]) for e in events.of("object:state-changed:focused")]
        check(focus == [("Expression", int(has_keyboard))], "the focus event on workspace %s: %s" % (workspace, focus))
    # The keyboard that came back types again.
    xtest("type", "9")
    wait_for(lambda: text_of(entry).endswith("9"), "a key typed once the window has the keyboard again")


def click(nodes, kind, name):
    check(nodes[(kind, name)].queryAction().doAction(0), "the click on %r is taken" % name)


def scenario_tree():
    launcher = start_bus()
    set_status("IsEnabled", True)
    import pyatspi
    events = Events()
    calculator = start_calculator()
    app = wait_for(calculator_app, "the calculator on the accessibility bus")
    if app is None:
        end_calculator(calculator)
        return
    # The window takes the keyboard as a user's click or window manager would
    # give it (a Shift press acts on nothing); then the frame is active.
    xtest("key", "Shift_L")
    frame = by_role_and_name(app)[(role("FRAME"), "Calculator")]
    wait_for(lambda: "active" in states_of(frame), "the frame active once the window has the focus")
    nodes = check_table(app)
    check_boxes(app, nodes)
    entry, status = nodes[(role("ENTRY"), "Expression")], nodes[(role("STATUS_BAR"), "Result")]

    # Typing: each key reported as it comes, each character inserted at the
    # caret, the caret after it.
    keys = Keys()
    events.clear()
    xtest("type", "12+3")
    wait_for(lambda: text_of(entry) == "12+3", "the typed text in the entry")
    wait_for(lambda: entry.queryText().caretOffset == 4, "the caret after the typed text")
    wait_for(lambda: len(events.of("object:text-caret-moved")) >= 4, "four caret events")
    inserted = [(e[2], e[3]) for e in events.of("object:text-changed:insert", "Expression")]
    check(inserted == [(0, "1"), (1, "2"), (2, "+"), (3, "3")], "one insert event a character: %s" % inserted)
    wait_for(lambda: len(keys.typed()) >= 8, "a press and a release of each key")
    expected_keys = [(pressed, c, True) for c in "12+3" for pressed in (True, False)]
    check(keys.typed() == expected_keys, "each key pressed and released, with its text: %s" % keys.seen)
    check([e[1] for e in keys.seen if e[2] == "+"] == [ord("+")] * 2, "the plus key's symbol: %s" % keys.seen)
    # X's key codes (on Wayland evdev's plus 8) and modifiers: plus is the equals key with Shift.
    codes = [(e[2], e[4], e[5] & 1) for e in keys.seen if e[2] in ("1", "+")]
    check(codes == [("1", 10, 0)] * 2 + [("+", 21, 1)] * 2, "the keys' codes and Shift: %s" % codes)
    carets = [e[2] for e in events.of("object:text-caret-moved")]
    check(carets == [1, 2, 3, 4], "the caret events in order: %s" % carets)
    first = entry.queryText().getCharacterExtents(0, pyatspi.WINDOW_COORDS)
    second = entry.queryText().getCharacterExtents(1, pyatspi.WINDOW_COORDS)
    check(first[2] > 0 and first[3] > 0 and second[0] >= first[0] + first[2] - 1,
          "characters have boxes, one after the other: %s %s" % (first, second))
    check_offsets(entry.queryText(), "12+3")

    # Keys that type nothing go by their names.
    keys.seen = []
    xtest("key", "Left")
    xtest("key", "Right")
    wait_for(lambda: len(keys.typed()) >= 4, "the caret keys")
    check(keys.typed() == [(True, "Left", False), (False, "Left", False), (True, "Right", False), (False, "Right", False)],
          "keys that type nothing go by name: %s" % keys.seen)

    # Enter: the result in the status bar and the focused entry's description,
    # which a screen reader speaks; no announcement besides, or it is said twice.
    events.clear()
    xtest("key", "Return")
    wait_for(lambda: text_of(status) == "15", "the result in the status bar")
    wait_for(lambda: events.of("object:property-change:accessible-description"), "the entry's description changed")
    check(entry.description == "15", "the entry's description is the result: %r" % entry.description)
    check(holds_for(lambda: not events.of("object:announcement"), 0.5), "no announcement while the entry has the focus")
    kinds = [e[0] for e in events.seen]
    check(kinds.index("object:text-changed:insert") < kinds.index("object:property-change:accessible-description"),
          "result events in order: %s" % kinds)

    # Clicks through actions do what the mouse does: clear, then 7 * 6 =.
    events.clear()
    for name in ("clear", "7", "times", "6", "equals"):
        click(nodes, role("PUSH_BUTTON"), name)
        pump()
    wait_for(lambda: text_of(status) == "42", "7*6 evaluated through the keypad's actions")
    check(text_of(entry) == "7*6", "the keypad's actions typed 7*6, got %r" % text_of(entry))
    deleted = [e[3] for e in events.of("object:text-changed:delete", "Expression")]
    check(deleted == ["12+3"], "clearing deleted the old text in one event: %s" % deleted)

    # Tab: the theme picker shows, the keypad hides; a swatch's click applies its theme.
    events.clear()
    xtest("key", "Tab")
    wait_for(lambda: "showing" in states_of(nodes[(role("PANEL"), "Themes")]), "the theme picker showing")
    check("showing" not in states_of(nodes[(role("PANEL"), "Keypad")]), "the keypad hidden")
    # The states are read at once; their events come over the bus in their own time.
    panel_shows = lambda: [(e[1], e[2]) for e in events.of("object:state-changed:showing") if e[1] in ("Keypad", "Themes")]
    wait_for(lambda: len(panel_shows()) >= 2, "the panels' showing events")
    shows = panel_shows()
    check(shows == [("Keypad", 0), ("Themes", 1)], "showing events, hidden then shown: %s" % shows)
    # The accessible focus goes to the theme in use, so a screen reader names the panel and the theme.
    wait_for(lambda: len(events.of("object:state-changed:focused")) >= 2, "the focus moved")
    focus = [(e[1], e[2]) for e in events.of("object:state-changed:focused")]
    check(focus == [("Expression", 0), ("theme 28", 1)], "the focus from the entry to the theme in use: %s" % focus)
    check("focused" in states_of(nodes[(role("RADIO_BUTTON"), "theme 28")]) and "focused" not in states_of(entry),
          "the swatch has the focused state, the entry not")
    check(not nodes[(role("PUSH_BUTTON"), "7")].queryAction().doAction(0), "a hidden button refuses its click")
    # The entry left the keypad before it hid, for the frame.
    moves = [(e[0], e[1], e[2], e[3]) for e in events.of("object:children-changed")]
    check(moves == [("object:children-changed:remove", "Keypad", 0, "Expression"),
                    ("object:children-changed:add", "Calculator", 0, "Expression")], "the entry moved: %s" % moves)
    kinds = [(e[0], e[1]) for e in events.seen]
    check(kinds.index(("object:children-changed:remove", "Keypad")) < kinds.index(("object:state-changed:showing", "Keypad")),
          "the entry out before the keypad hides: %s" % kinds)
    check([e[3] for e in events.of("object:property-change:accessible-parent")] == ["Calculator"],
          "the entry's new parent told: %s" % events.seen)
    check_place(nodes, "Calculator")
    events.clear()
    click(nodes, role("RADIO_BUTTON"), "theme 1")
    wait_for(lambda: "checked" in states_of(nodes[(role("RADIO_BUTTON"), "theme 1")]), "theme 1 checked")
    check("checked" not in states_of(nodes[(role("RADIO_BUTTON"), "theme 28")]), "theme 28 no longer checked")
    checks = [(e[1], e[2]) for e in events.of("object:state-changed:checked")]
    check(checks == [("theme 28", 0), ("theme 1", 1)], "checked events: %s" % checks)
    check(text_of(entry) == "7*6", "choosing a theme left the expression alone")
    focus = [(e[1], e[2]) for e in events.of("object:state-changed:focused")]
    check(focus == [("theme 28", 0), ("theme 1", 1)], "the focus follows the theme in use: %s" % focus)

    # Enter in the theme picker: the entry has no focus, so the swatch with
    # the focus takes the result on as its description, which a screen
    # reader speaks; no announcement besides, or it is said twice.
    events.clear()
    xtest("type", "+1")
    xtest("key", "Return")
    swatch = nodes[(role("RADIO_BUTTON"), "theme 1")]
    wait_for(lambda: events.of("object:property-change:accessible-description", "theme 1"), "the swatch's description")
    check([e[3] for e in events.of("object:property-change:accessible-description", "theme 1")] == ["43"],
          "the result as the focused swatch's description, once: %s" % events.seen)
    check(swatch.description == "43", "the swatch's description is the result: %r" % swatch.description)
    check(nodes[(role("RADIO_BUTTON"), "theme 28")].description == "", "no other swatch has it")
    check(holds_for(lambda: not events.of("object:announcement"), 0.5), "no announcement: %s" % events.seen)

    # F1: the help page, its first line focused; F1 again: the keypad, the entry focused.
    events.clear()
    xtest("key", "F1")
    wait_for(lambda: "showing" in states_of(nodes[(role("PANEL"), "Help")]), "the help page showing")
    check("showing" in states_of(nodes[(role("LABEL"), "Tab key - Theme selection")]), "its lines showing")
    wait_for(lambda: len(events.of("object:state-changed:focused")) >= 2, "the focus moved to the help page")
    focus = [(e[1], e[2]) for e in events.of("object:state-changed:focused")]
    check(focus == [("theme 1", 0), ("C/Ctrl key - Clear all", 1)], "the focus on the first help line: %s" % focus)
    # The result stays with the focus it was heard with.
    check([e[3] for e in events.of("object:property-change:accessible-description", "theme 1")] == [""],
          "the swatch gives the result up with the focus: %s" % events.seen)
    check(swatch.description == "", "the swatch's description empty again: %r" % swatch.description)
    check(not events.of("object:children-changed"), "the entry stays in the frame: %s" % events.seen)
    events.clear()
    xtest("key", "F1")
    wait_for(lambda: len(events.of("object:state-changed:focused")) >= 2, "the focus back in the entry")
    focus = [(e[1], e[2]) for e in events.of("object:state-changed:focused")]
    check(focus == [("C/Ctrl key - Clear all", 0), ("Expression", 1)], "the focus back in the entry: %s" % focus)
    check("focused" in states_of(entry), "the entry focused again")
    # The entry came back into the keypad once it showed, before the focus.
    kinds = [(e[0], e[1]) for e in events.seen]
    check(kinds.index(("object:state-changed:showing", "Keypad")) < kinds.index(("object:children-changed:add", "Keypad"))
          < kinds.index(("object:state-changed:focused", "Expression")), "the entry in, then focused: %s" % kinds)
    check_place(nodes, "Keypad")
    if WAYLAND:
        check_keyboard_focus(nodes, events)
        check_scaled_boxes(nodes)

    end_calculator(calculator)
    launcher.terminate()


#------------------------------------------------------------------------------
# restarts
#------------------------------------------------------------------------------
REGISTERED_PROBE = """
import pyatspi, sys
desktop = pyatspi.Registry.getDesktop(0)
names = [desktop.getChildAtIndex(i).name for i in range(desktop.childCount)]
sys.exit(0 if "Calculator" in names else 1)
"""


def registered_now():
    """Asked by a client of its own each time: a client of the old buses
    would not follow their restart. Asking starts a registry that is not running."""
    try:
        return subprocess.run(["/usr/bin/python3", "-c", REGISTERED_PROBE], capture_output=True,
                              timeout=TIMEOUT_S).returncode == 0
    except subprocess.TimeoutExpired:
        return False


def accessibility_bus():
    import dbus
    address = dbus.Interface(dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus"),
                             "org.a11y.Bus").GetAddress()
    return dbus.bus.BusConnection(str(address))


def registry_pid():
    import dbus
    bus = accessibility_bus()
    daemon = dbus.Interface(bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"), "org.freedesktop.DBus")
    if not daemon.NameHasOwner("org.a11y.atspi.Registry"):
        return None
    return int(daemon.GetConnectionUnixProcessID("org.a11y.atspi.Registry"))


def scenario_restarts():
    launcher = start_bus()
    set_status("IsEnabled", True)
    calculator = start_calculator()
    check(wait_for(registered_now, "the calculator registered"), "registered at start")

    # The registry (started by the bus for the first client) ends and a new
    # one starts: the calculator is embedded in the new one.
    old = registry_pid()
    check(old is not None, "a registry runs")
    if old is not None:
        os.kill(old, 15)
        wait_for(lambda: registry_pid() != old, "the old registry gone")
        check(wait_for(registered_now, "registration with the new registry"), "registered after the registry restarted")
        check(registry_pid() not in (None, old), "a new registry runs")

    # The launcher and its bus end and come back at a new address.
    launcher.terminate()
    launcher.wait(timeout=TIMEOUT_S)
    wait_for(lambda: not os.path.exists(launcher_socket()), "the accessibility bus gone")
    launcher = start_bus()
    set_status("IsEnabled", True)
    check(wait_for(registered_now, "registration on the new bus"), "registered after the launcher restarted")
    check(calculator.poll() is None, "the calculator runs on")
    end_calculator(calculator)
    launcher.terminate()


#------------------------------------------------------------------------------
# session-bus
#------------------------------------------------------------------------------
def scenario_session_bus():
    launcher = start_bus()
    set_status("IsEnabled", True)
    # A systemd user session's bus is at $XDG_RUNTIME_DIR/bus: this session's, linked there.
    address = os.environ["DBUS_SESSION_BUS_ADDRESS"]
    session_socket = dict(part.partition("=")[::2] for part in address.partition(":")[2].split(",")).get("path")
    if not check(address.startswith("unix:") and session_socket, "the session bus has a socket path: " + address):
        launcher.terminate()
        return
    runtime_bus = os.path.join(os.environ["XDG_RUNTIME_DIR"], "bus")
    os.symlink(session_socket, runtime_bus)
    cases = [
        ("DISPLAY names an X server (XWayland's) the launcher never saw", {"DISPLAY": ":77"}, ()),
        ("the session bus found only at $XDG_RUNTIME_DIR/bus", {}, ("DBUS_SESSION_BUS_ADDRESS",)),
    ]
    try:
        for what, environment, removed in cases:
            calculator = start_calculator(environment, removed)
            check(wait_for(registered_now, "registration: " + what), "registered: " + what)
            end_calculator(calculator)
            check(wait_for(lambda: not registered_now(), "the application gone: " + what), "unregistered: " + what)
    finally:
        os.unlink(runtime_bus)
        launcher.terminate()


SCENARIOS = {"no-bus": scenario_no_bus, "disabled": scenario_disabled, "late-bus": scenario_late_bus,
             "tree": scenario_tree, "restarts": scenario_restarts, "session-bus": scenario_session_bus}

if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in SCENARIOS:
        sys.exit("usage: a11y_e2e.py " + "|".join(SCENARIOS))
    SCENARIOS[sys.argv[1]]()
    print("%s on %s: %d checks, %s" % (sys.argv[1], "Wayland" if WAYLAND else "X11", len(checked),
                                       "%d failure(s)" % len(failures) if failures else "passed"), flush=True)
    sys.exit(1 if failures else 0)
