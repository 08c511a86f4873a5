#!/usr/bin/env python3
"""What the app costs while nothing happens: CPU time and window frames over fixed windows of time.

Usage: bench/idle/idle.py BUILD_DIR [PART ...] [--seconds S] [--rounds N]
       (under an X server: xvfb-run -a -s "-screen 0 1920x1080x24" bench/idle/idle.py build)
PART is home, covered, unmapped or paused (default all four). The window is made 1920 x 1080.

- home: the featured view with its slideshow turning, the pointer resting at the window's bottom left corner,
  over nothing that answers it (--pointer moves it; the bottom right corner is over the list's scroll bar,
  which then shows its handle and draws it again in every frame of a turn).
- covered: the same view under a second window (the start-up benchmark's bare window) as large as the screen.
- unmapped: the same view with its window unmapped, which is what a window manager does to a minimised one
  (Xvfb runs none, so the benchmark unmaps it itself).
- paused: the video page with its first episode paused and the controls faded out; with covered and
  unmapped among the parts, that page covered and unmapped as well.
Each part measures N rounds (default 5) of S seconds (default 20): the CPU time of the app's process over the
round (utime + stime of /proc/PID/stat) as a share of one core, and the window frames drawn per second
(QSG_RENDER_TIMING's "frame rendered" lines); it prints the median and the range. It also prints the CPU time
of each 4 s of the rounds (the slideshow's period, so each holds one turn), summed over the app's threads in
nanoseconds (/proc/PID/task/*/schedstat): its median is steadier than a round's share on a shared machine.
Nothing passes or fails.
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "video"))
from playback import FIRST_COVER, PARKED, cpu_seconds, frames_after, prepare, start  # noqa: E402
from episode_gap import first_drama  # noqa: E402
from home import App, xdo  # noqa: E402
from e2e import Server, wait_for  # noqa: E402

RULES = "tangliguo.startup.info=true;tangliguo.home.info=true;tangliguo.frames.debug=true;" \
        "qt.scenegraph.time.renderloop.debug=true"


PERIOD = 4.0  # the slideshow turns every 4 s


class ThreadTime:
    """CPU time of all threads a process has had, in ms; a thread that ended counts with its last value."""

    def __init__(self, pid):
        self.pid, self.seen = pid, {}

    def ms(self):
        for path in glob.glob(f"/proc/{self.pid}/task/*/schedstat"):
            try:
                with open(path) as stat:
                    self.seen[path] = int(stat.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass  # the thread ended meanwhile
        return sum(self.seen.values()) / 1e6


def rounds(app, what, count, seconds):
    shares, rates, periods = [], [], []
    threads = ThreadTime(app.process.pid)
    for _ in range(count):
        begin, cpu_begin, offset = time.monotonic(), cpu_seconds(app.process.pid), app.offset()
        mark = threads.ms()
        for step in range(1, int(seconds / PERIOD) + 1):
            time.sleep(max(0.0, begin + step * PERIOD - time.monotonic()))
            now = threads.ms()
            periods.append(now - mark)
            mark = now
        time.sleep(max(0.0, begin + seconds - time.monotonic()))
        elapsed, cpu = time.monotonic() - begin, cpu_seconds(app.process.pid) - cpu_begin
        frames = sum("frame rendered" in m.lower() for _, _, m in app.lines(offset))
        shares.append(cpu / elapsed * 100)
        rates.append(frames / elapsed)
    load = os.getloadavg()
    print(f"  {what:34s} CPU {statistics.median(shares):5.2f} % of a core ({min(shares):.2f}-{max(shares):.2f})"
          f"   window frames {statistics.median(rates):5.2f}/s ({min(rates):.2f}-{max(rates):.2f})"
          f"   load {load[0]:.1f}")
    if periods:
        print(f"  {'':34s} CPU per {PERIOD:.0f} s {statistics.median(periods):6.1f} ms"
              f" ({min(periods):.1f}-{max(periods):.1f}, {len(periods)} periods)")


def covered(app, build, what, args):
    cover = subprocess.Popen([f"{build}/bench/startup/bench_minimal_window", "--software"], stderr=subprocess.DEVNULL)
    try:
        found = wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^minimal$"],
                                                capture_output=True, text=True).stdout.split(),
                         10, what="the covering window")
        xdo("windowmove", found[0], 0, 0)
        xdo("windowsize", found[0], 1920, 1080)
        time.sleep(2)
        rounds(app, what, args.rounds, args.seconds)
    finally:
        cover.terminate()
        cover.wait(10)
    time.sleep(2)


def unmapped(app, window, what, args):
    xdo("windowunmap", window)
    time.sleep(2)
    rounds(app, what, args.rounds, args.seconds)
    xdo("windowmap", window)
    time.sleep(2)


def featured_app(build, server, home, pointer):
    app = App(build, server, home, RULES, {"QSG_RENDER_TIMING": "1"})
    window = app.window()
    xdo("windowmove", window, 0, 0)
    xdo("windowsize", window, 1920, 1080)
    wait_for(lambda: app.window() and app.scale == 1.0, 10, 0.2, "the 1920 x 1080 window")
    app.wait_line("featured view complete")
    xdo("mousemove", *pointer)
    time.sleep(3)
    return app, window


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("parts", nargs="*", default=["home", "covered", "unmapped", "paused"])
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--pointer", default="0,1079", help="where the pointer rests on home: X,Y")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    server = Server(f"{build}/server/tangliguo-server", extra=["--dev", "--clip-seconds", "600"])
    home = tempfile.mkdtemp(prefix="tlg-bench-home-")
    print(f"idle costs, {args.rounds} rounds of {args.seconds:.0f} s each, median (range); "
          f"{os.cpu_count()} cores visible, affinity {len(os.sched_getaffinity(0))}")
    try:
        if {"home", "covered", "unmapped"} & set(args.parts):
            app, window = featured_app(build, server, home, [int(v) for v in args.pointer.split(",")])
            try:
                if "home" in args.parts:
                    rounds(app, "home, slideshow turning", args.rounds, args.seconds)
                if "covered" in args.parts:
                    covered(app, build, "home, covered by another window", args)
                if "unmapped" in args.parts:
                    unmapped(app, window, "home, window unmapped", args)
            finally:
                app.stop()
        if "paused" in args.parts:
            prepare(server, first_drama(server))
            app = start(build, server, home, 600)
            try:
                offset = app.offset()
                app.click(*FIRST_COVER)
                wait_for(lambda: len(frames_after(app, offset)) > 25, 30, 0.1, "a second of video")
                xdo("key", "space")
                xdo("mousemove", *PARKED)
                time.sleep(5)  # the controls fade out 3 s after the last move
                rounds(app, "video page, paused", args.rounds, args.seconds)
                if "covered" in args.parts:
                    covered(app, build, "video page, paused, covered", args)
                if "unmapped" in args.parts:
                    unmapped(app, app.window(), "video page, paused, unmapped", args)
            finally:
                app.stop()
    finally:
        server.stop()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
