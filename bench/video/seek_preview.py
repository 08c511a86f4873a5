#!/usr/bin/env python3
"""The seek bar's preview in the real app against a local tangliguo-server: time to a picture, CPU and memory
while hovering, and what is left after the pointer goes.

Usage: bench/video/seek_preview.py BUILD_DIR [--clip-size WxH] [--seconds S] [--rests N] [--cycles C]
       (under an X server: xvfb-run -a -s "-screen 0 1920x1080x24" bench/video/seek_preview.py build)
The window is made 1920 x 1080 and the first episode of the first drama (CLIP_SIZE, default the server's 360x640,
60 s) is opened and paused. Then, each phase S seconds (default 10):

- off the bar: the pointer parked on the side panel; CPU of the whole process as a share of one core, resident
  memory (RSS).
- over the picture: the pointer sweeping to and fro just above the bar (the bars show, no preview): the cost of
  moving the pointer alone.
- first picture: the pointer jumps onto the bar; from the move (the bench's clock) to the picture shown (the
  preview's log, tangliguo.preview, on the same clock): the engine made, the file opened and its first frame.
- resting: N times (default 20) the pointer jumps to a second not seen yet and rests; move to picture, median
  and worst.
- moving, then resting: N times the pointer moves over a tenth of the bar in 10 steps of 20 ms and rests; from
  the last move to the last picture drawn after it (0 when the picture was already there).
- sweeping: the pointer sweeps the bar to and fro, a move each 20 ms; CPU of the whole process and of the
  preview engine's own threads (those that came with it), RSS at the most, pictures shown per second.
- after leaving: the pointer parked again; how long freeing the engine held the app's thread, then CPU and RSS
  once the engine is gone.
Prints numbers only; nothing passes or fails.
"""
import argparse
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "home"))
from home import App, open_first_channel, xdo  # noqa: E402  (the home benchmark's app with a timed log)
from e2e import Server, wait_for  # noqa: E402
from episode_gap import first_drama  # noqa: E402
from playback import TICKS, cpu_seconds, prepare  # noqa: E402

RULES = "tangliguo.startup.info=true;tangliguo.http.debug=true;tangliguo.preview.debug=true;tangliguo.frames.debug=true"
# The system's monotonic clock, which time.monotonic() reads too.
PATTERN = "%{time boot} %{category} %{message}"
FIRST_COVER = (280, 340)
PARKED = (1700, 1060)
# The seek bar at 1920 x 1080: 24 px in from both ends of the player, which leaves the side panel's 430 px.
BAR_Y = 1080 - 68
BAR_LEFT, BAR_RIGHT = 24, 1920 - 430 - 24
PICTURE = re.compile(r"^picture (\d+)$")
GONE = re.compile(r"^engine gone in (\d+) ms$")


def bar_x(fraction):
    return round(BAR_LEFT + fraction * (BAR_RIGHT - BAR_LEFT))


def thread_cpu(pid):
    """CPU seconds of each thread of the process, by thread id."""
    seconds = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            seconds[task] = (int(fields[11]) + int(fields[12])) / TICKS
        except OSError:
            continue  # ended while read
    return seconds


def pictures_after(app, offset):
    return [t for t, category, message in app.lines(offset)
            if category == "tangliguo.preview" and PICTURE.match(message)]


def anonymous_mib(pid):
    """Memory of the process that no file backs (heap, stacks, buffers), in MiB."""
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        return next(int(line.split()[1]) for line in rollup if line.startswith("Anonymous:")) / 1024


def measure(app, seconds, move=None, before=None):
    """(CPU share of one core, largest RSS in MiB, largest anonymous memory in MiB, CPU share of the threads not
    in `before`, a {thread: CPU seconds} of earlier) over `seconds`; `move(i)` runs every 20 ms meanwhile."""
    pid = app.process.pid
    threads_begin = thread_cpu(pid)
    begin, cpu_begin = time.monotonic(), cpu_seconds(pid)
    largest, anonymous, step = 0.0, 0.0, 0
    while time.monotonic() - begin < seconds:
        if move:
            move(step)
            step += 1
            time.sleep(0.02)
        else:
            time.sleep(0.5)
        largest = max(largest, app.memory_mib()[0])
        anonymous = max(anonymous, anonymous_mib(pid))
    elapsed, cpu = time.monotonic() - begin, cpu_seconds(pid) - cpu_begin
    threads = thread_cpu(pid)
    new = sum(value - threads_begin.get(task, 0) for task, value in threads.items() if task not in (before or threads))
    return cpu / elapsed, largest, anonymous, new / elapsed


def sweep(y):
    """A move to and fro across the bar's width, a 60th of it per step."""
    def move(step):
        phase = step % 120
        fraction = phase / 60 if phase < 60 else (120 - phase) / 60
        xdo("mousemove", bar_x(0.05 + 0.9 * fraction), y)
    return move


def row(what, cpu, rss, anonymous, extra=""):
    print(f"  {what:<30} CPU {cpu * 100:5.1f} % of one core   RSS {rss:6.1f} MiB   anonymous {anonymous:6.1f} MiB{extra}")


def run(app, seconds, rests, cycles):
    offset = app.offset()
    app.click(*FIRST_COVER)
    wait_for(lambda: sum("frame" in m for _, c, m in app.lines(offset) if c == "tangliguo.frames") > 25, 30, 0.1,
             "a second of video")
    xdo("key", "space")
    xdo("mousemove", *PARKED)
    time.sleep(4)  # the controls fade out 3 s after the last move
    load = os.getloadavg()
    print(f"seek preview over a paused episode, 1920 x 1080 window, {os.cpu_count()} cores "
          f"(load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f})")

    cpu, rss, anonymous, _ = measure(app, seconds)
    row("off the bar", cpu, rss, anonymous)
    idle_rss, idle_anonymous = rss, anonymous
    cpu, rss, anonymous, _ = measure(app, seconds, sweep(BAR_Y - 150))
    row("sweeping over the picture", cpu, rss, anonymous)

    for cycle in range(1, cycles + 1):
        print(f" hover {cycle} of {cycles}")
        # Through the picture, as a pointer comes: the hidden bars show first.
        sweep(BAR_Y - 150)(0)
        sweep(BAR_Y - 150)(1)
        time.sleep(0.5)
        before = thread_cpu(app.process.pid)
        offset = app.offset()
        moved = time.monotonic()
        xdo("mousemove", bar_x(0.5), BAR_Y)
        shown = wait_for(lambda: pictures_after(app, offset), 20, 0.005, "the first picture")[0]
        made = next(t for t, c, m in app.lines(offset) if c == "tangliguo.preview" and m == "engine made")
        print(f"  first picture (engine made)    {(shown - moved) * 1000:5.0f} ms   (the engine ready after "
              f"{(made - moved) * 1000:.0f} ms)")
        waits = []
        for i in range(rests):
            time.sleep(0.4)
            offset = app.offset()
            moved = time.monotonic()
            # Seconds not seen yet: a new fraction of the bar each time (never the middle), scattered.
            xdo("mousemove", bar_x(0.02 + 0.45 * ((i * 7 + 3) % rests) / rests + (0.5 if i % 2 else 0)), BAR_Y)
            waits.append((wait_for(lambda: pictures_after(app, offset), 10, 0.005, "a picture")[0] - moved) * 1000)
        print(f"  resting, move -> picture ({rests}) median {statistics.median(waits):5.0f} ms   "
              f"worst {max(waits):5.0f} ms")

        settled = []
        for i in range(rests):
            time.sleep(0.4)
            # A quick move over a tenth of the bar that comes to rest: the last picture drawn is the answer.
            end = 0.55 + 0.4 * i / rests
            for step in range(9):
                xdo("mousemove", bar_x(end - 0.1 + step * 0.1 / 9), BAR_Y)
                time.sleep(0.02)
            offset, rested = app.offset(), time.monotonic()
            xdo("mousemove", bar_x(end), BAR_Y)
            time.sleep(0.4)
            shown = pictures_after(app, offset)
            settled.append((shown[-1] - rested) * 1000 if shown else 0)
        print(f"  moving, then resting ({rests})   median {statistics.median(settled):5.0f} ms   "
              f"worst {max(settled):5.0f} ms   (the last picture after the last move)")

        offset = app.offset()
        cpu, rss, anonymous, engine = measure(app, seconds, sweep(BAR_Y), before)
        pictures = len(pictures_after(app, offset)) / seconds
        row("sweeping the bar", cpu, rss, anonymous,
            f"   (+{rss - idle_rss:.1f} / +{anonymous - idle_anonymous:.1f} over off the bar)")
        print(f"  {'':<30} the preview engine's own threads {engine * 100:5.1f} % of one core; {pictures:.1f} "
              "pictures/s")

        offset = app.offset()
        xdo("mousemove", *PARKED)
        gone = wait_for(lambda: [int(m[1]) for _, c, msg in app.lines(offset) if (m := GONE.match(msg))], 10,
                        0.05, "the engine gone")[0]
        time.sleep(3)
        cpu, rss, anonymous, _ = measure(app, seconds)
        row("after leaving", cpu, rss, anonymous,
            f"   ({rss - idle_rss:+.1f} / {anonymous - idle_anonymous:+.1f} against off the bar; freeing took "
            f"{gone} ms)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--clip-size", default="360x640")
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--rests", type=int, default=20)
    parser.add_argument("--cycles", type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    server = Server(f"{build}/server/tangliguo-server",
                    extra=["--dev", "--clip-seconds", "60", "--clip-size", args.clip_size])
    home = tempfile.mkdtemp(prefix="tlg-bench-home-")
    app = None
    try:
        prepare(server, first_drama(server))
        app = App(build, server, home, RULES, {"QT_MESSAGE_PATTERN": PATTERN})
        window = app.window()
        xdo("windowmove", window, 0, 0)
        xdo("windowsize", window, 1920, 1080)
        wait_for(lambda: app.window() and app.scale == 1.0, 10, 0.2, "the 1920 x 1080 window")
        app.wait_line("first frame")
        time.sleep(2)
        open_first_channel(app)
        time.sleep(2)
        print(f"clip {args.clip_size}")
        run(app, args.seconds, args.rests, args.cycles)
    finally:
        if app:
            app.stop()
        server.stop()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
