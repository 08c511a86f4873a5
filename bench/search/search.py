#!/usr/bin/env python3
"""Search page benchmarks of tangliguo against a local tangliguo-server on loopback.

Usage: bench/search/search.py BUILD_DIR [RUNS] [PART ...]
       (under an X server: xvfb-run -a -s "-screen 0 1920x1080x24" bench/search/search.py build-bench)
PART is one of first, scroll (default: both). Each part prints its numbers; none passes or fails.

- first: Enter in the top bar's search box to the first frame drawn with the first page of results, split at
  the moment the answer arrived; RUNS searches (default 7) in one app start, the first one also building the
  search page.
- scroll: frame times while wheel clicks scroll the results of a keyword matching 200 dramas to their end,
  loading every page (QSG_RENDER_TIMING output: the render thread's "frame rendered" lines).
The app runs at its default size (1280 x 720); the server seeds 200 extra dramas, the only ones the keyword
matches. Times come from the app's own log lines (process clock): "search page 1" (tangliguo.search, at the
request), the answer (tangliguo.http) and "results drawn" (tangliguo.search, at the first frame after it).
"""
import os
import re
import shutil
import sqlite3
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "home"))
from home import App, percentile, xdo  # noqa: E402  (the home benchmark's app with a timed log)
from e2e import Server, wait_for  # noqa: E402

MATCHES = 200
PAGE_SIZE = 18
KEYWORD = "longlist"
SEARCH_FIELD = (1590, 70)
RESULTS = (150, 700)
RULES = "tangliguo.startup.info=true;tangliguo.search.info=true;tangliguo.http.debug=true"


def start(build, server, home, extra_env=None):
    app = App(build, server, home, RULES, extra_env)
    app.window()
    app.wait_line("first frame")
    time.sleep(2)
    return app


def search(app):
    """Types the keyword, presses Enter and waits for the results drawn; their log lines' times."""
    drawn = app.count("results drawn")
    app.click(*SEARCH_FIELD)
    xdo("key", "ctrl+a", "BackSpace")
    xdo("type", "--delay", 20, KEYWORD)
    xdo("mousemove", *app.point(*RESULTS))
    start_offset = app.offset()
    xdo("key", "Return")
    wait_for(lambda: app.count("results drawn") > drawn, 15, 0.02, "the results drawn")
    lines = app.lines(start_offset)
    asked = next(t for t, _, m in lines if "search page 1" in m)
    answered = next(t for t, _, m in lines if "getSearchListV2" in m and t >= asked)
    shown = next(t for t, _, m in lines if "results drawn" in m)
    return asked, answered, shown


def first(build, server, runs):
    home = tempfile.mkdtemp(prefix="tlg-bench-home-")
    app = start(build, server, home)
    try:
        times = []
        for _ in range(runs):
            times.append(search(app))
            time.sleep(1)
    finally:
        app.stop()
        shutil.rmtree(home, ignore_errors=True)
    print(f"Enter to the first page of results drawn ({runs} searches in one start)")
    for label, rows in (("first search", times[:1]), (f"median of the other {runs - 1}", times[1:])):
        total = statistics.median((shown - asked) * 1000 for asked, _, shown in rows)
        answer = statistics.median((answered - asked) * 1000 for asked, answered, _ in rows)
        drawn = statistics.median((shown - answered) * 1000 for _, answered, shown in rows)
        print(f"  {label:22s} request to drawn {total:6.0f} ms   request to answer {answer:6.0f} ms   "
              f"answer to drawn {drawn:6.0f} ms")


def scroll(build, server):
    home = tempfile.mkdtemp(prefix="tlg-bench-home-")
    app = start(build, server, home, {"QSG_RENDER_TIMING": "1"})
    pages_for_all = -(-MATCHES // PAGE_SIZE) + 1  # the last, empty page ends the loading
    try:
        search(app)
        time.sleep(2)
        start_offset, began = app.offset(), time.monotonic()
        while app.count("getSearchListV2") < pages_for_all and time.monotonic() - began < 240:
            xdo("click", "--repeat", 20, "--delay", 15, 5)
        for _ in range(10):  # past the last page to the list's end
            xdo("click", "--repeat", 20, "--delay", 15, 5)
        seconds = time.monotonic() - began
        pages = app.count("getSearchListV2")
        scrolled = app.lines(start_offset)
        resident = app.memory_mib()
    finally:
        app.stop()
        shutil.rmtree(home, ignore_errors=True)
    frames = [(t, int(m[1])) for t, _, message in scrolled
              if (m := re.search(r"syncAndRender: frame rendered in (\d+)ms", message))]
    spacing = [(b[0] - a[0]) * 1000 for a, b in zip(frames, frames[1:])]
    work = [ms for _, ms in frames]
    print(f"scrolling {MATCHES} results by wheel ({seconds:.0f} s, {pages} of {pages_for_all} pages asked, "
          f"{len(frames)} frames)")
    print(f"  frame spacing    median {statistics.median(spacing):5.0f} ms   95th {percentile(spacing, 0.95):5.0f} ms"
          f"   max {max(spacing):5.0f} ms   over 50 ms: {sum(s > 50 for s in spacing)}")
    print(f"  frame rendering  median {statistics.median(work):5.0f} ms   95th {percentile(work, 0.95):5.0f} ms"
          f"   max {max(work):5.0f} ms   (render thread: sync + render + swap)")
    print(f"  memory after the scroll: VmRSS {resident[0]:.1f} MiB (peak {resident[1]:.1f})")


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 7
    parts = [a for a in sys.argv[2:] if not a.isdigit()] or ["first", "scroll"]
    server = Server(f"{build}/server/tangliguo-server", extra=["--seed-extra", str(MATCHES)])
    with sqlite3.connect(os.path.join(server.data_dir, "tangliguo.db")) as db:
        db.execute("UPDATE dramas SET details = details || ' longlist' WHERE title LIKE '%加映%'")
    try:
        for part in parts:
            if part == "first":
                first(build, server, runs)
            elif part == "scroll":
                scroll(build, server)
            else:
                raise SystemExit(f"unknown part {part}")
    finally:
        server.stop()


if __name__ == "__main__":
    main()
