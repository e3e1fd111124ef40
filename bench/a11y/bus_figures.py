#!/usr/bin/python3
"""Figures of the calculator on a real accessibility bus.

Run by run-a11y-figures.sh inside dbus-run-session with a private Xvfb and
at-spi2-core's bus up, IsEnabled on. The runs alternate between a calculator
that finds no bus (its launch environment names no runtime folder, so it
never loads the module: the unregistered figure) and one that registers:

    registered    exec (just before the fork) to the application's first
                  appearance among the registry's children, polled every 1 ms
                  by a pyatspi client (so it includes the client's own lag)
    RSS start     VmRSS 3 s after exec of the unregistered calculator, MiB
                  (the root window's AT_SPI_BUS is taken away while it runs)
    RSS walked    VmRSS of the registered one once a client has read the
                  name, role, states and box of every object, MiB
    idle CPU      user + system CPU over 10 s with nothing happening
                  (/proc/PID/schedstat), registered with no client calls,
                  and unregistered

Printed per run, then the medians with min and max. A benchmark: nothing is
asserted.

Usage: bus_figures.py CALCULATOR [RUNS] [IDLE_SECONDS]
"""

import os
import statistics
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

CALCULATOR = sys.argv[1]
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
IDLE_S = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
TIMEOUT_S = 30.0


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def rss_mib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def cpu_seconds(pid):
    with open("/proc/%d/schedstat" % pid) as schedstat:
        return int(schedstat.read().split()[0]) / 1e9


def calculator_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "Calculator":
            return app
    return None


def wait_gone():
    deadline = time.monotonic() + TIMEOUT_S
    while calculator_app() is not None and time.monotonic() < deadline:
        pump()
        time.sleep(0.01)


def walk(node):
    node.name, node.getRoleName(), node.getState().getStates()
    if node.getRoleName() != "application":
        node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for index in range(node.childCount):
        walk(node.getChildAtIndex(index))


def module_mapped(pid):
    with open("/proc/%d/maps" % pid) as maps:
        return 1.0 if "calculator-a11y.so" in maps.read() else 0.0


def idle_cpu(pid):
    before = cpu_seconds(pid)
    time.sleep(IDLE_S)
    return (cpu_seconds(pid) - before) * 10.0 / IDLE_S


def root_property():
    shown = subprocess.run(["xprop", "-root", "AT_SPI_BUS"], capture_output=True, text=True).stdout
    return shown.partition(" = ")[2].strip().strip('"') if " = " in shown else ""


def unregistered_run():
    """A calculator that finds no bus: the root window's AT_SPI_BUS is taken
    away while it runs (and put back), and it gets no runtime folder."""
    address = root_property()
    subprocess.run(["xprop", "-root", "-remove", "AT_SPI_BUS"], check=True)
    environment = dict(os.environ)
    environment.pop("XDG_RUNTIME_DIR", None)
    calculator = subprocess.Popen([CALCULATOR], env=environment, stdout=subprocess.DEVNULL)
    time.sleep(3.0)  # the resident set is taken at 3 s after exec, as in the start figures
    figures = {"rss start": rss_mib(calculator.pid), "module unregistered": module_mapped(calculator.pid),
               "idle unregistered": idle_cpu(calculator.pid)}
    calculator.terminate()
    calculator.wait()
    if address:
        subprocess.run(["xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", address], check=True)
    return figures


def registered_run():
    wait_gone()
    start = time.monotonic()
    calculator = subprocess.Popen([CALCULATOR], stdout=subprocess.DEVNULL)
    app = None
    while app is None and time.monotonic() < start + TIMEOUT_S:
        pump()
        app = calculator_app()
        if app is None:
            time.sleep(0.001)
    registered = (time.monotonic() - start) * 1000.0
    time.sleep(max(0.0, start + 3.0 - time.monotonic()))
    rss_registered = rss_mib(calculator.pid)
    walk(app)
    walk(app)
    figures = {"registered ms": registered, "rss registered": rss_registered,
               "rss walked": rss_mib(calculator.pid), "module registered": module_mapped(calculator.pid),
               "idle registered": idle_cpu(calculator.pid)}
    calculator.terminate()
    calculator.wait()
    return figures


def main():
    registered_run()  # warm-up
    runs = []
    for run in range(RUNS):
        figures = unregistered_run()
        figures.update(registered_run())
        runs.append(figures)
        print("run %d: " % (run + 1) + ", ".join("%s %.4f" % item for item in sorted(figures.items())), flush=True)
    print()
    for name in sorted(runs[0]):
        values = [run[name] for run in runs]
        print("%-18s median %9.4f  min %9.4f  max %9.4f" % (name, statistics.median(values), min(values), max(values)))
    median = lambda name: statistics.median(run[name] for run in runs)
    print("RSS walked - RSS start: %.2f MiB (target <= 2)" % (median("rss walked") - median("rss start")))
    print("idle CPU registered - unregistered: %.4f s per 10 s (target <= 0.005)"
          % (median("idle registered") - median("idle unregistered")))


main()
