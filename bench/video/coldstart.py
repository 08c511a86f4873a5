#!/usr/bin/env python3
"""Cold start to a playing episode: process start to the continue-watching episode's first frame.

Usage: bench/video/coldstart.py BUILD_DIR [RUNS]   (under an X server: xvfb-run -a -s "-screen 0 1920x1080x24")
A local tangliguo-server with its demo account, which has a week of viewing history; the app is signed in
through a session record written before it starts. A first start (not counted) fills the picture cache and
has the back end make the episode's clip; then RUNS starts (default 5) with the same HOME, the cache filled,
each one: the process started (the bench's clock), the continue-watching card's "继续观看" tapped in the first
window frame drawn after the viewing history answered, and the first video frame drawn (the player's frame
log, on the same clock). The window keeps the size it opens at (1280 x 720). Prints the median and worst of
each step; nothing passes or fails.
"""
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "home"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from home import App, xdo  # noqa: E402  (the home benchmark's app with a timed log)
from e2e import Server, wait_for  # noqa: E402
from playback import PATTERN, frames_after  # noqa: E402
os.environ.setdefault("TANGLIGUO_BINARY", "")  # read by the pay tests' module, unused here
from test_pay import sign_in, write_session  # noqa: E402  (a session through the dev endpoints)

DEMO_MOBILE = "18800008888"  # the back end's seeded account, with its viewing history
RULES = ("tangliguo.startup.info=true;tangliguo.frames.debug=true;tangliguo.http.debug=true;"
         "qt.scenegraph.time.renderloop.debug=true")
# "继续观看" on the card, which keeps its size in window pixels at the bottom right of the featured view.
WINDOW = (1280, 720)
CONTINUE = (WINDOW[0] - 144, WINDOW[1] - 68)
RENDERED = ("frame rendered", "Frame rendered")


def first_line(app, predicate):
    return next(((t, m) for t, c, m in app.lines() if predicate(c, m)), None)


def one_start(build, server, home):
    """(process start -> history answered, -> a frame drawn with the card, -> card tapped, -> first video frame),
    in ms."""
    started = time.monotonic()
    app = App(build, server, home, RULES, {"QT_MESSAGE_PATTERN": PATTERN, "QSG_RENDER_TIMING": "1"})
    try:
        app.window()  # shown before the history can answer: the pointer waits where the card's button comes
        xdo("mousemove", app.origin[0] + CONTINUE[0], app.origin[1] + CONTINUE[1])
        answered = wait_for(lambda: first_line(app, lambda c, m: c == "tangliguo.http" and "getPlayletList" in m),
                            20, 0.005, "the viewing history")[0]
        drawn = wait_for(lambda: next((t for t, _, m in app.lines() if t > answered and any(r in m for r in RENDERED)),
                                      None), 10, 0.005, "a frame with the card")
        offset = app.offset()
        tapped = time.monotonic()
        xdo("click", 1)
        frames = wait_for(lambda: frames_after(app, offset), 20, 0.01, "the episode's first frame")
        return tuple((t - started) * 1000 for t in (answered, drawn, tapped, frames[0][0]))
    finally:
        app.stop()


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    server = Server(f"{build}/server/tangliguo-server", extra=["--dev"])
    home = tempfile.mkdtemp(prefix="tlg-bench-cold-")
    try:
        write_session(home, sign_in(server, DEMO_MOBILE))
        one_start(build, server, home)  # fills the picture cache; the back end makes the clip
        samples = [one_start(build, server, home) for _ in range(runs)]
    finally:
        server.stop()
    load = os.getloadavg()
    print(f"process start -> continue-watching episode, cache filled ({runs} starts, load average "
          f"{load[0]:.1f} {load[1]:.1f} {load[2]:.1f})")
    for index, name in enumerate(("viewing history answered", "frame with the card", "card tapped", "first video frame")):
        values = [s[index] for s in samples]
        print(f"  start -> {name:26s} median {statistics.median(values):6.0f} ms   worst {max(values):6.0f} ms")
    print("  each (ms): " + ", ".join("/".join(f"{v:.0f}" for v in s) for s in samples))


if __name__ == "__main__":
    main()
