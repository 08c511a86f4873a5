"""What a walk does to the app as a user would: start it in a placed window, point, click, press keys, type and
take screenshots, and tap controls found by their accessible names (the names a screen reader reads), so a
walk does not depend on where a control sits. Design positions are left for what has no name: a point in the
picture, a position on a slider, an empty spot to rest the pointer on."""
import os
import subprocess

import a11y
from e2e import App, screenshot, wait_for

SHOTS = os.environ.get("TANGLIGUO_SHOTS", "shots")
# Where the pointer rests to leave nothing hovered: the bottom of the side panel (the player's controls hide
# 3 s after the last move).
REST = (1700, 1060)


def xdo(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)


def move(point):
    xdo("mousemove", *point)


def click(point, button=1):
    xdo("mousemove", *point, "click", button)


def double_click(point):
    xdo("mousemove", *point, "click", "--repeat", 2, "--delay", 80, 1)


def wheel(point, notches):
    """Turns the wheel over `point`: positive notches scroll down, negative ones up."""
    move(point)
    for _ in range(abs(notches)):
        xdo("click", 5 if notches > 0 else 4)


def rest():
    move(REST)


def key(*names):
    """Presses and releases each key (xdotool names: "Escape", "ctrl+a", ...) in turn."""
    xdo("key", *names)


def type_text(text, delay=40):
    xdo("type", "--delay", delay, text)


def shot(name, window=None):
    """A screenshot into the shots folder; `name` without ".png" gets it."""
    return screenshot(os.path.join(SHOTS, name if name.endswith(".png") else name + ".png"), window)


def start(binary, args=(), size=(1920, 1080), extra_env=None, **options):
    """The app in a window at the screen's origin, `size` big (at 1920 × 1080 design positions are screen
    positions). Under a session bus of its own (dbus-run-session) the app keeps it with its accessibility tree
    on, which tap() reads; `options` go to App."""
    env = dict(extra_env or {})
    if os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        options["session_bus"] = True
    app = App(binary, args, extra_env=env, **options)
    try:
        App.place(app.window(), *size)
    except AssertionError:
        app.stop()
        app.cleanup()
        raise
    return app


def controls(role="push button"):
    """(name, (x, y, width, height)) of the named controls of `role` (AT-SPI's role names: "push button",
    "check box", "text", ...; None for all) that show, each box cut to the part inside the window, top to
    bottom, then left to right."""
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        raise AssertionError("finding controls by name needs a session bus of the walk's own (dbus-run-session)")
    found = a11y.nodes()
    frames = [box for r, _, box, _ in found if r == "frame"]
    left, top, width, height = max(frames, key=lambda b: b[2] * b[3]) if frames else (0, 0, 1 << 16, 1 << 16)
    visible = []
    for r, n, (x, y, w, h), showing in found:
        if not n or not showing or (role and r != role):
            continue
        x0, y0, x1, y1 = max(x, left), max(y, top), min(x + w, left + width), min(y + h, top + height)
        if x1 > x0 and y1 > y0:
            visible.append((n, (x0, y0, x1 - x0, y1 - y0)))
    return sorted(visible, key=lambda c: (c[1][1], c[1][0]))


def centre(box):
    x, y, w, h = box
    return x + w // 2, y + h // 2


def find(name, role=None, nth=0, timeout=20.0):
    """The centre of the `nth` showing control called `name` (counted from the bottom when negative), once
    there is one."""
    def found():
        boxes = [box for n, box in controls(role) if n == name]
        return centre(boxes[nth]) if -len(boxes) <= nth < len(boxes) else None
    return wait_for(found, timeout, 0.2, what=f'a control called "{name}"')


def tap(name, role=None, nth=0, timeout=20.0):
    """Clicks the `nth` showing control called `name` once it shows; returns where it clicked."""
    point = find(name, role, nth, timeout)
    click(point)
    return point



def open_first_cover(server, opened=None, timeout=30.0):
    """Opens the back end's first channel and taps its first cover; with `opened`, taps again until that says
    the video page took a tap (the channel's grid may still be on its way)."""
    channel, titles = server.channel()
    tap(channel)
    if opened is None:
        tap(titles[0])
        return

    def tapped():
        if opened():
            return True
        try:
            tap(titles[0], timeout=5)
        except AssertionError:
            pass  # no longer shown: the video page is on its way
        try:
            return wait_for(opened, 6, what="the video page")
        except AssertionError:
            return False
    wait_for(tapped, timeout, what="the video page")
