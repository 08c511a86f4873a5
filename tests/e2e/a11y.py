"""The accessibility tree of a running app as screen readers see it: AT-SPI over the accessibility bus of the
test's own session bus (the app needs QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1). Run by the system's Python, which
has the GObject bindings: `python3 a11y.py` prints [[role, name, [x, y, width, height], showing], ...] as JSON,
boxes in screen pixels."""
import json
import os
import subprocess
import sys

try:
    from gi.repository import Gio, GLib
except ImportError:  # the tests' own Python; the walk runs in the system's
    Gio = GLib = None

ROOT = "/org/a11y/atspi/accessible/root"
ACCESSIBLE = "org.a11y.atspi.Accessible"
COMPONENT = "org.a11y.atspi.Component"
SHOWING = 1 << 25  # in the first word of GetState: on screen, not hidden or scrolled away
SCREEN = 0  # GetExtents' coordinate type


def _bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def _call(bus, name, path, method, reply, interface=ACCESSIBLE, args=None):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply), Gio.DBusCallFlags.NONE,
                         5000, None).unpack()[0]


def _box(bus, name, path):
    try:
        return list(_call(bus, name, path, "GetExtents", "((iiii))", COMPONENT, GLib.Variant("(u)", (SCREEN,))))
    except GLib.Error:
        return [0, 0, 0, 0]  # no component: the application node


def _name(bus, name, path):
    return bus.call_sync(name, path, "org.freedesktop.DBus.Properties", "Get",
                         GLib.Variant("(ss)", (ACCESSIBLE, "Name")), GLib.VariantType("(v)"),
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]


def _walk(app_names=("tangliguo", "糖栗果视频"), limit=3000):
    bus = _bus()
    apps = _call(bus, "org.a11y.atspi.Registry", ROOT, "GetChildren", "(a(so))")
    found = []
    for name, path in apps:
        if _name(bus, name, path) not in app_names:
            continue
        todo = [(name, path)]
        while todo and len(found) < limit:
            node = todo.pop()
            try:
                showing = bool(_call(bus, *node, "GetState", "(au)")[0] & SHOWING)
                found.append((_call(bus, *node, "GetRoleName", "(s)"), _name(bus, *node), _box(bus, *node),
                              showing))
                todo.extend(_call(bus, *node, "GetChildren", "(a(so))"))
            except GLib.Error:
                continue  # gone while walking
    return found


def nodes():
    """(role, name, (x, y, width, height), showing) of every node in the app's tree."""
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    out = subprocess.run([python, os.path.abspath(__file__)], capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise AssertionError(out.stderr)
    return [(role, name, tuple(box), showing) for role, name, box, showing in json.loads(out.stdout)]


def controls():
    """(role, name) of every node in the app's tree, roles as AT-SPI names them ("push button", ...)."""
    return [(role, name) for role, name, _, _ in nodes()]


def named(found, role="push button"):
    return {name for r, name in found if r == role and name}


if __name__ == "__main__":
    print(json.dumps(_walk(), ensure_ascii=False))
