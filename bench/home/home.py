#!/usr/bin/env python3
"""Home page benchmarks of tangliguo against a local tangliguo-server on loopback.

Usage: bench/home/home.py BUILD_DIR [RUNS] [PART ...]
       (under an X server: xvfb-run -a -s "-screen 0 1920x1080x24" bench/home/home.py build-bench)
PART is one of featured, memory, scroll, scroll200, cache (default: featured, memory, scroll and cache); RUNS
(default 7) is the number of starts the featured part takes the median of. Each part prints its numbers; none
passes or fails.

- featured: window shown ("first frame" of tangliguo.startup) to the featured view drawn with every picture
  decoded ("featured view complete" of tangliguo.home), with an empty picture cache and again with the cache
  the first start filled.
- memory: resident memory on the featured view at 1280 x 720, then at 1920 x 1080, then on the first
  channel's grid.
- scroll: frame times while wheel clicks scroll a channel of 500 covers to its end (QSG_RENDER_TIMING output:
  the render thread's "frame rendered" lines, their spacing and their own duration).
- scroll200: the same at 1920 x 1080 over a channel of 200 covers (its own back end), the covers arriving
  from the back end while the grid scrolls. Builds that log their frames (tangliguo.window.frames) also give
  the spacing to the microsecond and the share of frames later than one 60 Hz tick after the one before.
- cache: picture downloads of two starts with the same HOME: covers through the picture cache
  (tangliguo.picture) and network pictures decoded without it (qt.quick.image).
The app runs at its default size (1280 x 720); the server seeds 493 extra dramas into the first channel.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import e2e  # noqa: E402  (the end-to-end tests' app and back-end fixtures)
from e2e import Server, wait_for  # noqa: E402

CHANNEL_SIZE = 500
SMALL_CHANNEL_SIZE = 200
SEEDED_FIRST_CHANNEL = 7
PAGE_SIZE = 18
LINE = re.compile(r"^\s*(\d+\.\d+) (\S+) (.*)$")
# A frame's own time, as the threaded render loop (OpenGL) and the software one log it.
RENDERED = re.compile(r"(?:syncAndRender: frame rendered|Frame rendered with '\w+' renderloop) in (\d+)ms")
# A frame put on screen, on the monotonic clock in seconds to the microsecond (tangliguo.window.frames).
WINDOW_FRAME = re.compile(r"^window frame (\d+\.\d+)$")
# One animation tick: a frame this long after the one before is on time at 60 frames a second.
TICK_MS = 1000 / 60


class App(e2e.App):
    """The app with its own HOME, its log (with the process time of each line) in a file; `wrap` is a command
    it runs under (a profiler), empty for none."""

    wrap = []

    def __init__(self, build, server, home, rules, extra_env=None, name="app"):
        self.log_path = os.path.join(home, name + ".log")
        env = {"QT_LOGGING_RULES": rules, "QT_MESSAGE_PATTERN": "%{time process} %{category} %{message}",
               **(extra_env or {})}
        command = [*self.wrap, f"{build}/src/app/tangliguo", *server.app_args()]
        super().__init__(command[0], command[1:], home, env, self.log_path)

    def lines(self, start=0, end=None):
        """(process time in s, category, message) of the log lines between two byte offsets."""
        with open(self.log_path, "rb") as log:
            log.seek(start)
            text = log.read(None if end is None else end - start).decode("utf-8", "replace")
        return [(float(m[1]), m[2], m[3]) for m in map(LINE.match, text.splitlines()) if m]

    def offset(self):
        return os.path.getsize(self.log_path)

    def wait_line(self, text, timeout=30.0):
        """Process time of the first line containing text."""
        def seen():
            if self.process.poll() is not None:
                raise RuntimeError(f"the app ended while waiting for {text!r}")
            # Wrapped: the first line of a log is at time 0.000, which would read as not seen.
            return next(((t,) for t, _, message in self.lines() if text in message), None)
        return wait_for(seen, timeout, 0.02, repr(text))[0]

    def count(self, text):
        return sum(text in message for _, _, message in self.lines())

    def memory_mib(self):
        """(resident, peak resident) in MiB."""
        with open(f"/proc/{self.process.pid}/status") as status:
            values = {l.split(":")[0]: int(l.split()[1]) for l in status if l.startswith(("VmRSS", "VmHWM"))}
        return values["VmRSS"] / 1024, values["VmHWM"] / 1024

    def window(self):
        def visible():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "糖栗果视频"],
                                 capture_output=True, text=True).stdout.split()
            return out[0] if out else None
        window = wait_for(visible, 20, what="the main window")
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True)
        values = dict(line.split("=") for line in out.stdout.split())
        self.origin = (int(values["X"]), int(values["Y"]))
        self.scale = int(values["WIDTH"]) / 1920
        return window

    def point(self, design_x, design_y):
        return round(self.origin[0] + design_x * self.scale), round(self.origin[1] + design_y * self.scale)

    def click(self, design_x, design_y):
        xdo("mousemove", *self.point(design_x, design_y))
        time.sleep(0.1)
        xdo("click", 1)


def xdo(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, round(fraction * (len(ordered) - 1)))]


def open_first_channel(app):
    """The first channel of the left column, under "精选"; waits for its first page."""
    pages = app.count("getListByColumn")
    app.click(60, 105 + 64 + 32)
    wait_for(lambda: app.count("getListByColumn") > pages, 15, 0.05, "the channel's first page")


FIRST_COVER = (280, 340)


def open_first_cover(app, click=None):
    """The window at 1920 x 1080, the first channel, then a tap on its first cover (`click` taps, if given)."""
    window = app.window()
    xdo("windowmove", window, 0, 0)
    xdo("windowsize", window, 1920, 1080)
    time.sleep(2)
    app.window()
    app.wait_line("first frame")
    time.sleep(3)
    open_first_channel(app)
    time.sleep(1)
    if click:
        click(FIRST_COVER)
    else:
        app.click(*FIRST_COVER)


HOME_RULES = "tangliguo.startup.info=true;tangliguo.home.info=true"


def featured(build, server, runs):
    samples = {"empty picture cache": [], "filled picture cache": []}
    for _ in range(runs):
        home = tempfile.mkdtemp(prefix="tlg-bench-home-")
        for kind in samples:  # the second start finds the pictures the first one kept
            app = App(build, server, home, HOME_RULES, name=kind.split()[0])
            try:
                shown = app.wait_line("first frame")
                complete = app.wait_line("featured view complete")
                samples[kind].append((shown, complete))
            finally:
                app.stop()
        shutil.rmtree(home, ignore_errors=True)
    print(f"featured view ({runs} starts each, median; times from process start)")
    for kind, values in samples.items():
        shown = statistics.median(s for s, _ in values)
        complete = statistics.median(c for _, c in values)
        spans = [(c - s) * 1000 for s, c in values]
        print(f"  {kind:22s} window shown {shown * 1000:6.0f} ms   complete {complete * 1000:6.0f} ms   "
              f"shown -> complete {statistics.median(spans):6.0f} ms (min {min(spans):.0f}, max {max(spans):.0f})")


def memory(build, server):
    home = tempfile.mkdtemp(prefix="tlg-bench-home-")
    app = App(build, server, home, HOME_RULES + ";tangliguo.http.debug=true")
    print("memory (VmRSS, MiB)")
    try:
        window = app.window()
        app.wait_line("featured view complete")
        time.sleep(2)
        print("  featured view, 1280 x 720   {:6.1f}   (peak {:.1f})".format(*app.memory_mib()))
        xdo("windowsize", window, 1920, 1080)
        wait_for(lambda: app.window() and app.scale == 1.0, 10, 0.2, "the 1920 x 1080 window")
        time.sleep(3)
        print("  featured view, 1920 x 1080  {:6.1f}   (peak {:.1f})".format(*app.memory_mib()))
        open_first_channel(app)
        time.sleep(3)
        print("  first channel's grid        {:6.1f}   (peak {:.1f})".format(*app.memory_mib()))
    finally:
        app.stop()
        shutil.rmtree(home, ignore_errors=True)


def later_than(spacing, limits):
    """How many spacings, and which share, exceed each limit: "over LABEL ms: N (P %)", by label."""
    counts = {label: sum(s > limit for s in spacing) for label, limit in limits.items()}
    return "   ".join(f"over {label} ms: {n} ({100 * n / len(spacing):.1f} %)" for label, n in counts.items())


def scroll(build, server, channel_size=CHANNEL_SIZE, full_hd=False):
    home = tempfile.mkdtemp(prefix="tlg-bench-home-")
    rules = HOME_RULES + ";tangliguo.http.debug=true;qt.scenegraph.time.renderloop.debug=true;" \
        "tangliguo.window.frames.debug=true"
    app = App(build, server, home, rules, {"QSG_RENDER_TIMING": "1"})
    pages_for_all = -(-channel_size // PAGE_SIZE) + 1  # the last, empty page ends the loading
    try:
        window = app.window()
        if full_hd:
            xdo("windowmove", window, 0, 0)
            xdo("windowsize", window, 1920, 1080)
            wait_for(lambda: app.window() and app.scale == 1.0, 10, 0.2, "the 1920 x 1080 window")
        app.wait_line("featured view complete")
        open_first_channel(app)
        time.sleep(2)
        xdo("mousemove", *app.point(1040, 700))
        start, began = app.offset(), time.monotonic()
        while app.count("getListByColumn") < pages_for_all and time.monotonic() - began < 240:
            xdo("click", "--repeat", 20, "--delay", 15, 5)
        for _ in range(10):  # past the last page to the grid's end
            xdo("click", "--repeat", 20, "--delay", 15, 5)
        end, seconds = app.offset(), time.monotonic() - began
        pages = app.count("getListByColumn")
        after = app.memory_mib()
        scrolled = app.lines(start, end)
        frames = [(t, int(m[1])) for t, _, message in scrolled
                  if (m := RENDERED.search(message))]
        swapped = [float(m[1]) for _, _, message in scrolled if (m := WINDOW_FRAME.match(message))]
        answers = [t for t, _, message in scrolled if "getListByColumn" in message]
    finally:
        app.stop()
        shutil.rmtree(home, ignore_errors=True)
    # The log's times are whole milliseconds: rounded, a spacing of 17 does not read as 17.0000001.
    spacing = [round((b[0] - a[0]) * 1000) for a, b in zip(frames, frames[1:])]
    work = [ms for _, ms in frames]
    size = "1920 x 1080" if full_hd else "1280 x 720"
    print(f"scrolling the first channel ({channel_size} covers, {size}) by wheel ({seconds:.0f} s, {pages} of "
          f"{pages_for_all} pages asked, {len(frames)} frames)")
    print(f"  frame spacing    median {statistics.median(spacing):5.0f} ms   95th {percentile(spacing, 0.95):5.0f} ms"
          f"   max {max(spacing):5.0f} ms   over 50 ms: {sum(s > 50 for s in spacing)}")
    # The log's times are whole milliseconds: a frame one 16 ms animation tick after the one before reads 16
    # or 17.
    print(f"  frame spacing    99th {percentile(spacing, 0.99):5.0f} ms   " +
          later_than(spacing, {"17": 17, "20": 20, "30": 30}))
    if len(swapped) > 1:
        # The app's own frame times (builds that log them): a frame later than one tick after the one
        # before is a frame missed at 60 frames a second.
        fine = [(b - a) * 1000 for a, b in zip(swapped, swapped[1:])]
        print(f"  frame spacing, to the microsecond ({len(swapped)} frames):   median {statistics.median(fine):5.1f}"
              f" ms   95th {percentile(fine, 0.95):5.1f} ms   99th {percentile(fine, 0.99):5.1f} ms   " +
              later_than(fine, {f"{TICK_MS:.1f}": TICK_MS, "20": 20}))
    long_frames = [b[0] for a, b in zip(frames, frames[1:]) if (b[0] - a[0]) * 1000 > 100]
    after_page = sum(any(0 <= t - answer < 0.5 for answer in answers) for t in long_frames)
    print(f"  frames over 100 ms: {len(long_frames)}, of which {after_page} ended within 0.5 s of a page's answer")
    print(f"  frame rendering  median {statistics.median(work):5.0f} ms   95th {percentile(work, 0.95):5.0f} ms"
          f"   max {max(work):5.0f} ms   (render thread: sync + render + swap)")
    print(f"  memory after the scroll: VmRSS {after[0]:.1f} MiB (peak {after[1]:.1f})")


def cache(build, server):
    home = tempfile.mkdtemp(prefix="tlg-bench-home-")
    rules = HOME_RULES + ";tangliguo.http.debug=true;tangliguo.picture.debug=true;qt.quick.image.debug=true"
    print("picture downloads of two starts with the same HOME (featured view, then the first channel)")
    try:
        for run in ("first start", "second start"):
            app = App(build, server, home, rules, name=run.split()[0])
            try:
                app.window()
                app.wait_line("featured view complete")
                open_first_channel(app)
                time.sleep(3)
            finally:
                app.stop()
            lines = app.lines()
            cached = sum(c == "tangliguo.picture" and m.startswith("download") for _, c, m in lines)
            uncached = {m.split('"')[1] for _, c, m in lines
                        if c == "qt.quick.image" and m.startswith('QUrl("http')}
            print(f"  {run:13s} covers through the picture cache: {cached:3d} downloads   "
                  f"network pictures outside the cache: {len(uncached):3d}")
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 7
    parts = [a for a in sys.argv[2:] if not a.isdigit()] or ["featured", "memory", "scroll", "cache"]
    server = Server(f"{build}/server/tangliguo-server",
                    extra=["--seed-extra", str(CHANNEL_SIZE - SEEDED_FIRST_CHANNEL)])
    try:
        for part in parts:
            if part == "featured":
                featured(build, server, runs)
            elif part == "memory":
                memory(build, server)
            elif part == "scroll":
                scroll(build, server)
            elif part == "scroll200":
                small = Server(f"{build}/server/tangliguo-server",
                               extra=["--seed-extra", str(SMALL_CHANNEL_SIZE - SEEDED_FIRST_CHANNEL)])
                try:
                    scroll(build, small, SMALL_CHANNEL_SIZE, full_hd=True)
                finally:
                    small.stop()
            elif part == "cache":
                cache(build, server)
            else:
                raise SystemExit(f"unknown part {part}")
    finally:
        server.stop()


if __name__ == "__main__":
    main()
