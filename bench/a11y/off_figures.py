#!/usr/bin/python3
"""Figures of the calculator with the accessibility bus up and no assistive
technology wanted (IsEnabled and ScreenReaderEnabled false), against the
calculator with no bus at all, and how fast it comes back on.

Run by run-a11y-off.sh inside dbus-run-session with a private Xvfb and
at-spi2-core's bus up. Round after round, one run of each in turn:

    no bus        the root window's AT_SPI_BUS taken away while it runs, and
                  no runtime folder or session bus in its environment
    off           the bus up, the setting off (ours)
    off, ref      the same with a reference build, when given
    VmRSS 3 s after exec, MiB, and whether calculator-a11y.so or libsystemd
    is mapped then. Then, for ours: with the setting off, IsEnabled set on,
    and the time until the calculator is among the registry's children
    (polled every 1 ms by a pyatspi client), and the setting off again.

Printed per run, then the medians with min and max and the ratios. A
benchmark: nothing is asserted.

Usage: off_figures.py CALCULATOR [REFERENCE] [RUNS]
"""

import os
import statistics
import subprocess
import sys
import time

CALCULATOR = sys.argv[1]
REFERENCE = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else None
RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 5
TIMEOUT_S = 30.0


def rss_mib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def loaded(pid):
    with open("/proc/%d/maps" % pid) as maps:
        text = maps.read()
    return "calculator-a11y.so" in text or "libsystemd" in text


def set_status(name, value):
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:" + name,
                    "variant:boolean:" + ("true" if value else "false")], check=True, stdout=subprocess.DEVNULL)


def root_property():
    shown = subprocess.run(["xprop", "-root", "AT_SPI_BUS"], capture_output=True, text=True).stdout
    return shown.partition(" = ")[2].strip().strip('"') if " = " in shown else ""


def measured(program, environment):
    calculator = subprocess.Popen([program], env=environment, stdout=subprocess.DEVNULL)
    time.sleep(3.0)
    figures = (rss_mib(calculator.pid), loaded(calculator.pid))
    calculator.terminate()
    calculator.wait()
    return figures


def no_bus_run():
    address = root_property()
    subprocess.run(["xprop", "-root", "-remove", "AT_SPI_BUS"], check=True)
    environment = dict(os.environ)
    for name in ("XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
        environment.pop(name, None)
    figures = measured(CALCULATOR, environment)
    if address:
        subprocess.run(["xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", address], check=True)
    return figures


def back_on_ms():
    import pyatspi
    from gi.repository import GLib

    def registered():
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        desktop = pyatspi.Registry.getDesktop(0)
        return any(desktop.getChildAtIndex(i) is not None and desktop.getChildAtIndex(i).name == "Calculator"
                   for i in range(desktop.childCount))

    calculator = subprocess.Popen([CALCULATOR], stdout=subprocess.DEVNULL)
    time.sleep(2.0)
    off_loaded = loaded(calculator.pid)
    start = time.monotonic()
    set_status("IsEnabled", True)
    while not registered() and time.monotonic() < start + TIMEOUT_S:
        time.sleep(0.001)
    ms = (time.monotonic() - start) * 1000.0
    set_status("IsEnabled", False)
    calculator.terminate()
    calculator.wait()
    return ms, off_loaded


def main():
    set_status("IsEnabled", False)
    set_status("ScreenReaderEnabled", False)
    sides = ["no bus", "off"] + (["off, ref"] if REFERENCE else [])
    rss = {side: [] for side in sides}
    back = []
    for run in range(RUNS):
        for side in sides:
            if side == "no bus":
                figures = no_bus_run()
            else:
                figures = measured(CALCULATOR if side == "off" else REFERENCE, dict(os.environ))
            rss[side].append(figures[0])
            print("run %d %-9s RSS %.3f MiB  module or libsystemd %s" % (run + 1, side, figures[0],
                  "mapped" if figures[1] else "not mapped"), flush=True)
        ms, off_loaded = back_on_ms()
        back.append(ms)
        print("run %d back on: registered %.1f ms after IsEnabled was set; mapped while off: %s"
              % (run + 1, ms, off_loaded), flush=True)
    print()
    base = statistics.median(rss["no bus"])
    for side in sides:
        values = rss[side]
        print("%-9s RSS median %.3f MiB (%.3f-%.3f)  ratio to no bus %.3f" % (side, statistics.median(values),
              min(values), max(values), statistics.median(values) / base))
    print("back on: median %.1f ms (%.1f-%.1f)" % (statistics.median(back), min(back), max(back)))


main()
