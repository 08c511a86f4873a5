#!/usr/bin/env python3
"""Playing an episode in the real app against a local tangliguo-server: cover tap to first frame, CPU and memory.

Usage: bench/video/playback.py BUILD_DIR [PART ...] [--clip-size WxH] [--taps N] [--seconds S] [--shots-dir D]
       (under an X server: xvfb-run -a -s "-screen 0 1920x1080x24" bench/video/playback.py build)
PART is tap, play or shots (default tap and play). The window is made 1920 x 1080; the first drama of the first channel has
its first episode's clip made (CLIP_SIZE, default the server's 360x640) before the app starts.

- tap: N times (default 10) the first cover of the channel grid is tapped and the video page left again by its
  back control; from the tap (the bench's clock) to the first video frame drawn and to the picture moving
  (the player's frame log, tangliguo.frames, on the same clock), median and worst.
- play: one episode plays for S seconds (default 30) after a warm-up; CPU time of the whole process over those
  seconds as a share of one core, resident memory at their end, and how many video frames and how many window
  frames (QSG_RENDER_TIMING) were drawn per second; and resident memory from the tap on, sampled every 50 ms:
  its peak and when, and its value at a few seconds.
- shots: the clip's first frame, paused, in a 1280 x 720 window and full screen, as PNG files in SHOTS_DIR
  (default the current folder), to hold beside those of another build.
Prints numbers only; nothing passes or fails.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "home"))
from home import App, open_first_channel, xdo  # noqa: E402  (the home benchmark's app with a timed log)
from e2e import Server, wait_for  # noqa: E402
from episode_gap import first_drama  # noqa: E402

RULES = ("tangliguo.startup.info=true;tangliguo.frames.debug=true;tangliguo.http.debug=true;tangliguo.router.info=true;"
         "qt.scenegraph.time.renderloop.debug=true")
# The system's monotonic clock, which time.monotonic() reads too.
PATTERN = "%{time boot} %{category} %{message}"
FIRST_COVER = (280, 340)
BACK = (32, 142)
PLAYER_CENTRE = (745, 595)
PARKED = (1700, 1060)
FRAME = re.compile(r"^frame (-?\d+\.\d+)( black)?$")
TICKS = os.sysconf("SC_CLK_TCK")


def prepare(server, drama):
    """The first episode's clip made, so that no tap waits for ffmpeg."""
    info = server.get_json(f"/app-api/business/play/playlet/getInfo?dramaKey={drama['unionKey']}")["data"]
    address = f"/app-api/business/play/playlet/getPlayInfo?videoKey={info['videos'][0]['videoKey']}"
    for _ in range(12):  # a long clip at a large size takes ffmpeg longer than one request waits
        try:
            server.get_json(address)
            return
        except TimeoutError:
            pass
    raise SystemExit("the back end made no clip in two minutes")


def start(build, server, home, clip_seconds):
    app = App(build, server, home, RULES, {"QT_MESSAGE_PATTERN": PATTERN, "QSG_RENDER_TIMING": "1"})
    window = app.window()
    xdo("windowmove", window, 0, 0)
    xdo("windowsize", window, 1920, 1080)
    wait_for(lambda: app.window() and app.scale == 1.0, 10, 0.2, "the 1920 x 1080 window")
    app.wait_line("first frame")
    time.sleep(2)
    open_first_channel(app)
    time.sleep(2)
    return app


def frames_after(app, offset):
    return [(t, float(m[1])) for t, _, message in app.lines(offset)
            if (m := FRAME.match(message)) and not m[2] and float(m[1]) >= 0]


def tap(app, rounds):
    to_first, to_moving = [], []
    for _ in range(rounds):
        xdo("mousemove", *app.point(*FIRST_COVER))
        time.sleep(0.5)
        offset = app.offset()
        tapped = time.monotonic()
        xdo("click", 1)
        frames = wait_for(lambda: (f := frames_after(app, offset)) and any(p > f[0][1] for _, p in f) and f,
                          20, 0.05, "a moving picture")
        to_first.append((frames[0][0] - tapped) * 1000)
        to_moving.append((next(t for t, p in frames if p > frames[0][1]) - tapped) * 1000)
        time.sleep(1)
        back = app.offset()
        xdo("mousemove", *app.point(*PLAYER_CENTRE))
        xdo("mousemove", *app.point(*BACK))
        time.sleep(0.6)
        xdo("click", 1)
        wait_for(lambda: any("stack" in m for _, c, m in app.lines(back) if c == "tangliguo.router"), 10, 0.05,
                 "the way back")
        time.sleep(1.5)
    load = os.getloadavg()
    print(f"cover tap -> video ({rounds} taps, load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f})")
    print(f"  tap -> first frame drawn   median {statistics.median(to_first):6.0f} ms   worst {max(to_first):6.0f} ms")
    print(f"  tap -> picture moving      median {statistics.median(to_moving):6.0f} ms   worst {max(to_moving):6.0f} ms"
          f"   (the page holds 300 ms before play)")
    print("  each (ms): " + ", ".join(f"{a:.0f}/{b:.0f}" for a, b in zip(to_first, to_moving)))


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


class Timeline(threading.Thread):
    """Resident memory every 50 ms from the tap on, so that the first seconds' peak is seen (VmHWM is the
    peak of the process's whole life, home page included)."""

    def __init__(self, app):
        super().__init__(daemon=True)
        self.app, self.samples, self.stopped = app, [], threading.Event()

    def run(self):
        begin = time.monotonic()
        while not self.stopped.is_set():
            try:
                self.samples.append((time.monotonic() - begin, self.app.memory_mib()[0]))
            except OSError:
                return
            time.sleep(0.05)

    def report(self):
        self.stopped.set()
        self.join()
        at, top = max(self.samples, key=lambda sample: sample[1])
        marks = "   ".join(f"{mark} s {next((r for t, r in self.samples if t >= mark), 0):.0f}"
                           for mark in (1, 2, 3, 5, 8, 12, 20, 30) if mark <= self.samples[-1][0])
        return f"  RSS from the tap: peak {top:.1f} MiB at {at:.1f} s;   {marks} MiB"


def play(app, seconds, clip_size):
    offset = tapped = app.offset()
    timeline = Timeline(app)
    timeline.start()
    app.click(*FIRST_COVER)
    xdo("mousemove", *PARKED)
    wait_for(lambda: len(frames_after(app, offset)) > 25, 30, 0.1, "a second of video")
    time.sleep(3)  # the controls fade out 3 s after the last move
    begin, cpu_begin, offset = time.monotonic(), cpu_seconds(app.process.pid), app.offset()
    time.sleep(seconds)
    elapsed, cpu = time.monotonic() - begin, cpu_seconds(app.process.pid) - cpu_begin
    rss, peak = app.memory_mib()
    first_seconds = timeline.report()
    # Frames drawn in the first seconds, while the memory peaks: a frame dropped shows as a gap in positions.
    drawn = frames_after(app, tapped)
    early = [(t, position) for t, position in drawn if t < drawn[0][0] + 3]
    lines = app.lines(offset)
    video_frames = sum(bool(FRAME.match(m)) for _, _, m in lines)
    window_frames = sum("frame rendered" in m.lower() for _, _, m in lines)
    positions = [float(m[1]) for _, _, message in lines if (m := FRAME.match(message))]
    load = os.getloadavg()
    print(f"playing a {clip_size} clip in a 1920 x 1080 window for {elapsed:.0f} s "
          f"(load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f})")
    print(f"  CPU {cpu / elapsed * 100:5.0f} % of one core   RSS {rss:6.1f} MiB (peak {peak:.1f})")
    print(first_seconds)
    print(f"  first 3 s after the first frame: {len(early)} video frames drawn for "
          f"{early[-1][1] - early[0][1]:.2f} s of video")
    print(f"  video frames drawn {video_frames / elapsed:5.1f}/s   window frames {window_frames / elapsed:5.1f}/s"
          f"   positions {positions[0] if positions else 0:.1f}-{positions[-1] if positions else 0:.1f} s")


def shots(app, folder):
    offset = app.offset()
    app.click(*FIRST_COVER)
    wait_for(lambda: len(frames_after(app, offset)) > 25, 30, 0.1, "a second of video")
    xdo("key", "space")
    for _ in range(20):  # back to the start, exactly: the same frame whatever the build
        xdo("key", "Left")
    xdo("windowsize", app.window(), 1280, 720)
    xdo("mousemove", 1900, 1060)
    time.sleep(4)  # the controls fade out 3 s after the last key
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["import", "-window", "root", "-crop", "1280x720+0+0", os.path.join(folder, "frame-1280x720.png")],
                   check=True)
    xdo("windowsize", app.window(), 1920, 1080)  # no window manager here to make full screen fill the screen
    xdo("key", "f")
    time.sleep(4)
    subprocess.run(["import", "-window", "root", os.path.join(folder, "frame-full-screen.png")], check=True)
    print(f"the first frame, paused, at 1280 x 720 and full screen: {folder}/frame-*.png")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("parts", nargs="*", default=["tap", "play"])
    parser.add_argument("--clip-size", default="360x640")
    parser.add_argument("--taps", type=int, default=10)
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--shots-dir", default=".")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    clip_seconds = args.seconds + 20
    server = Server(f"{build}/server/tangliguo-server",
                    extra=["--dev", "--clip-seconds", str(clip_seconds), "--clip-size", args.clip_size])
    home = tempfile.mkdtemp(prefix="tlg-bench-home-")
    app = None
    try:
        prepare(server, first_drama(server))
        app = start(build, server, home, clip_seconds)
        for part in args.parts:
            if part == "tap":
                tap(app, args.taps)
            elif part == "play":
                play(app, args.seconds, args.clip_size)
            elif part == "shots":
                shots(app, args.shots_dir)
            else:
                raise SystemExit(f"unknown part {part}")
    finally:
        if app:
            app.stop()
        server.stop()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
