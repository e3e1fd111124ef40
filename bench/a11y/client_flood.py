#!/usr/bin/python3
"""A client that asks a lot: keeps 64 calls in flight to the calculator's
expression entry, GetText and GetCharacterExtents in turn, each answer
sending the next call, until it is killed. Prints "flooding" once the
calculator is found and the calls go out, then once a second how many
answers came.

Run on a session bus whose accessibility bus is up and where the calculator
registers. A benchmark's load: nothing is asserted.

Usage: client_flood.py [IN_FLIGHT]
"""

import sys
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

IN_FLIGHT = int(sys.argv[1]) if len(sys.argv) > 1 else 64
TEXT = "org.a11y.atspi.Text"
ACCESSIBLE = "org.a11y.atspi.Accessible"
PROPERTIES = "org.freedesktop.DBus.Properties"
ENTRY_PATH = "/org/a11y/atspi/accessible/2"

loop = dbus.mainloop.glib.DBusGMainLoop()
session = dbus.SessionBus(mainloop=loop)
address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
bus = dbus.bus.BusConnection(str(address), mainloop=loop)


def calculator_name():
    root = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", introspect=False)
    for name, path in root.GetChildren(dbus_interface=ACCESSIBLE):
        child = bus.get_object(name, path, introspect=False)
        if child.Get(ACCESSIBLE, "Name", dbus_interface=PROPERTIES) == "Calculator":
            return str(name)
    return None


deadline = time.monotonic() + 30
name = None
while name is None and time.monotonic() < deadline:
    name = calculator_name()
    if name is None:
        time.sleep(0.05)
if name is None:
    sys.exit("client_flood: no calculator on the accessibility bus")
entry = bus.get_object(name, ENTRY_PATH, introspect=False)
answers = [0]


def ask(turn):
    def answered(*_):
        answers[0] += 1
        ask(turn + 1)

    def failed(error):
        print("client_flood: %s" % error, flush=True)
        ask(turn + 1)

    if turn % 2 == 0:
        entry.GetText(0, -1, dbus_interface=TEXT, reply_handler=answered, error_handler=failed)
    else:
        entry.GetCharacterExtents(turn % 3, dbus.UInt32(0), dbus_interface=TEXT, reply_handler=answered,
                                  error_handler=failed)


def report():
    print("answers %d" % answers[0], flush=True)
    answers[0] = 0
    return True


for first in range(IN_FLIGHT):
    ask(first)
print("flooding", flush=True)
GLib.timeout_add(1000, report)
GLib.MainLoop().run()
