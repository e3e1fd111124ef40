#!/usr/bin/python3
"""The calculator with Orca itself: what a screen-reader user hears.

Run by run_orca_e2e.sh in a PID namespace with a private Xvfb, openbox and
session bus. Orca runs with a silent speech server and its debug log on a
pseudo-terminal, so the log comes line by line as Orca writes it; every
"SPEECH OUTPUT" line is what a user would hear. Each step below is done as
a user would (keys through XTest, a button through its accessible action)
and checked against what Orca says, with one column of expectations for the
Orca of Debian 12 (43, which learns of keys from the application) and one
for that of Debian 13 (48, which reads the keyboard itself).

A step passes when every expected phrase is heard, in order, each within
some utterance of the step (case ignored), and every phrase marked "once"
is a whole utterance exactly once.
"""

import os
import pty
import re
import shutil
import subprocess
import sys
import threading
import time

CALCULATOR = os.environ["CALC_CALCULATOR"]
XTEST_INPUT = os.environ["CALC_XTEST_INPUT"]
PREFS = os.environ["CALC_ORCA_PREFS"]
SPEECH_MODULE = os.environ["CALC_ORCA_SPEECH"]
TIMEOUT_S = 30.0  # generous: the machine may be loaded
SETTLE_S = 1.5  # after a step's last phrase, for anything said twice

FIRST_HELP_LINE = "C/Ctrl key - Clear all"

# step: (what is done, heard on Orca 43 to 46, heard on Orca 47 and later,
# phrases that must be whole utterances exactly once)
STEPS = [
    ("start", None,
     ["Calculator frame", "Expression entry"],
     ["Calculator frame", "Expression entry"], []),
    ("7", ("type", "7"), ["7"], ["7"], []),
    # Orca 43 says the key's name, 48 the character (a synthesizer says "plus").
    ("+", ("type", "+"), ["plus"], ["+"], []),
    ("8", ("type", "8"), ["8"], ["8"], []),
    ("Enter", ("key", "Return"), ["return", "15"], ["return", "15"], ["15"]),
    # The caret goes before the 8: the character at the caret is said.
    ("Left", ("key", "Left"), ["8"], ["8"], []),
    # The plus before the caret goes.
    ("BackSpace", ("key", "BackSpace"), ["backspace", "+"], ["backspace", "+"], []),
    ("Left again", ("key", "Left"), ["7"], ["7"], []),
    # The 7 after the caret goes: the character that comes to the caret is said.
    ("Delete", ("key", "Delete"), ["delete", "8"], ["delete", "8"], []),
    # The theme picker: its name, and the swatch of the theme in use.
    ("Tab", ("key", "Tab"), ["Themes panel", "theme 28", "selected radio button"],
     ["Themes panel", "theme 28 selected radio button"], []),
    # The keys still edit the expression: Enter gives its result, said once.
    ("Enter in themes", ("key", "Return"), ["return", "8"], ["return", "8"], ["8"]),
    # The keypad back: its name, then the expression with the result.
    ("Tab again", ("key", "Tab"), ["Keypad panel", "Expression entry 8"], ["Keypad panel", "Expression entry 8"], []),
    # The help page: its name and lines, then the first line, which has the focus.
    ("F1", ("key", "F1"), ["Help panel", FIRST_HELP_LINE + " label"], ["Help " + FIRST_HELP_LINE, FIRST_HELP_LINE], []),
    # A key typed under the help page goes before the 8; Enter gives 18, said once.
    ("1 in help", ("type", "1"), ["1"], ["1"], []),
    ("Enter in help", ("key", "Return"), ["return", "18"], ["return", "18"], ["18"]),
    # The keypad back again.
    ("F1 again", ("key", "F1"), ["Keypad panel", "Expression entry 18"], ["Keypad panel", "Expression entry 18"], []),
    # A 2 after the 1; the keypad's equals button, pressed through its action.
    ("2", ("type", "2"), ["2"], ["2"], []),
    ("equals action", ("action", "equals"), ["128"], ["128"], ["128"]),
    # Orca's own command "where am I" (keypad Enter), which the calculator ignores.
    ("where am I", ("key", "KP_Enter"), ["Expression entry 128"], ["Expression entry 128"], []),
]

# The utterance, then a voice's name and its settings where Orca gives them.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(?:voice=\S+\s*)?(?:\{.*)?$")

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, flush=True)
    return condition


class OrcaLog:
    """Orca's debug log, read from the pseudo-terminal as it is written."""

    def __init__(self, master):
        self.master = master
        self.lines = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *complete, pending = pending.split(b"\n")
            with self.lock:
                self.lines.extend(line.decode(errors="replace").rstrip("\r") for line in complete)

    def mark(self):
        with self.lock:
            return len(self.lines)

    def reasons(self, since):
        with self.lock:
            return reasons_in(self.lines[since:])

    def spoken(self, since):
        with self.lock:
            lines = self.lines[since:]
        said = []
        for line in lines:
            found = SPEECH.search(line)
            if found:
                said.append(found.group(1).strip().rstrip(".").strip())
        return said


REASON = re.compile(r" - (DEFAULT|INFO|SCRIPT UTILITIES|AXUtilities\w*|EVENT MANAGER): ")


def reasons_in(lines):
    """Orca's reasons for what it did and did not say, for a failed step."""
    return [line for line in lines if REASON.search(line)][-60:]


def heard_in_order(said, phrases):
    """True when each phrase lies in an utterance, in order."""
    at = 0
    for phrase in phrases:
        while at < len(said) and phrase.lower() not in said[at].lower():
            at += 1
        if at == len(said):
            return False
        at += 1
    return True


def wait_for(predicate, timeout=TIMEOUT_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()


def orca_major():
    version = subprocess.run(["orca", "--version"], capture_output=True, text=True).stdout
    found = re.search(r"(\d+)\.", version)
    return int(found.group(1)) if found else 0


def write_settings():
    """Orca's settings folder: a silent speech server and no braille."""
    os.makedirs(PREFS, exist_ok=True)
    shutil.copy(SPEECH_MODULE, os.path.join(PREFS, "orca_silent_speech.py"))
    with open(os.path.join(PREFS, "orca-customizations.py"), "w") as customizations:
        customizations.write("import sys\n"
                             "sys.path.insert(0, %r)\n"
                             "import orca.settings\n"
                             "orca.settings.speechServerFactory = 'orca_silent_speech'\n"
                             "orca.settings.speechFactoryModules = ['orca_silent_speech']\n"
                             "orca.settings.enableBraille = False\n" % PREFS)


def start_orca():
    master, slave = pty.openpty()
    # Orca writes its log line by line to a terminal.
    orca = subprocess.Popen(["orca", "-u", PREFS, "--debug-file", "/dev/stdout"],
                            stdin=subprocess.DEVNULL, stdout=slave, stderr=slave, close_fds=True)
    os.close(slave)
    return orca, OrcaLog(master)


def end(process):
    if process.poll() is None:
        process.terminate()
    try:
        process.wait(timeout=TIMEOUT_S)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def xtest(*arguments):
    result = subprocess.run([XTEST_INPUT] + list(arguments), capture_output=True, text=True, timeout=TIMEOUT_S)
    check(result.returncode == 0, "xtest_input %s: %s" % (" ".join(arguments), result.stderr))


def press_button(name):
    """A keypad button pressed through its accessible action, as a screen reader's user may."""
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is None or app.name != "Calculator":
            continue
        keypad = pyatspi.findDescendant(app, lambda node: node.name == "Keypad" and node.getRole() == pyatspi.ROLE_PANEL)
        button = pyatspi.findDescendant(keypad, lambda node: node.name == name) if keypad else None
        if check(button is not None, "a keypad button named %r" % name):
            check(button.queryAction().doAction(0), "the button %r takes its action" % name)
        return
    check(False, "the calculator on the accessibility bus")


def act(action):
    kind, what = action
    if kind == "action":
        press_button(what)
    else:
        xtest(kind, what)


def run_step(log, step, column):
    name, action, heard43, heard48, once = step
    expected = heard43 if column == 43 else heard48
    since = log.mark()
    if action is not None:
        act(action)
    heard = wait_for(lambda: heard_in_order(log.spoken(since), expected))
    time.sleep(SETTLE_S)
    said = log.spoken(since)
    print("%-14s Orca said: %s" % (name, said), flush=True)
    if not check(heard, "%s: Orca says %s in this order, said %s" % (name, expected, said)):
        print("\n".join(log.reasons(since)), flush=True)
    for phrase in once:
        count = sum(1 for utterance in said if utterance == phrase)
        check(count == 1, "%s: %r said once, said %d times: %s" % (name, phrase, count, said))


def main():
    major = orca_major()
    column = 43 if major <= 46 else 48
    print("Orca %d: the expectations of Orca %d" % (major, column), flush=True)
    write_settings()
    orca, log = start_orca()
    calculator = None
    try:
        if not check(wait_for(lambda: "Screen reader on" in " ".join(log.spoken(0))),
                     "Orca started: %s" % log.lines[-20:]):
            return
        calculator = subprocess.Popen([CALCULATOR], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for step in STEPS:
            run_step(log, step, column)
        check(calculator.poll() is None, "the calculator runs on")
    finally:
        if calculator is not None:
            end(calculator)
        end(orca)


if __name__ == "__main__":
    main()
    print("orca e2e: %s" % ("%d failure(s)" % len(failures) if failures else "passed"), flush=True)
    sys.exit(1 if failures else 0)
