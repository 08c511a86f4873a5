#!/usr/bin/env python3
"""The gap between episodes with "连播" on, in the real app against a local tangliguo-server.

Usage: bench/video/episode_gap.py BUILD_DIR [TRANSITIONS] [CLIP_SECONDS]
       (under an X server: xvfb-run -a -s "-screen 0 1920x1080x24" bench/video/episode_gap.py build)
The server makes clips of CLIP_SECONDS (default 25); the first channel's first drama gets episodes enough for
TRANSITIONS and every one is made free; all its clips are made before the app starts, so that no transition
waits for ffmpeg. The app opens that drama from the channel grid and plays on by itself for TRANSITIONS
(default 10) episode boundaries.

Times come from the player's own frame log (tangliguo.frames, process clock): one line per new video frame
drawn, with the position of its file. A boundary is where the position falls back; the gap runs from the last
frame of episode k to the first frame of episode k+1, and to the first frame after it with a later position
(the picture moving again). Prints numbers only; nothing passes or fails.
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
from home import App, open_first_cover, xdo  # noqa: E402  (the home benchmark's app with a timed log)
from e2e import Server, wait_for  # noqa: E402

RULES = "tangliguo.startup.info=true;tangliguo.video.info=true;tangliguo.frames.debug=true;tangliguo.http.debug=true"
FRAME = re.compile(r"^frame (-?\d+\.\d+)( black)?$")


def first_drama(server):
    channel = server.get_json("/app-api/business/home/baseColumn/getList")["data"][0]["columnId"]
    page = server.get_json(f"/app-api/business/home/playlet/getListByColumn?columnId={channel}&page=1&size=18")
    return page["data"][0]


def prepare(server, drama, episodes):
    """At least EPISODES episodes, every one free, every clip made; the number of episodes."""
    with sqlite3.connect(os.path.join(server.data_dir, "tangliguo.db"), timeout=10) as db:
        total, created = db.execute("SELECT d.total_ep, MAX(e.create_time) FROM dramas d JOIN episodes e "
                                    "ON e.drama_id = d.id WHERE d.id = ?", (drama["id"],)).fetchone()
        for sort in range(total + 1, episodes + 1):
            db.execute("INSERT INTO episodes(drama_id, sort_id, video_key, media_key, create_time) "
                       "VALUES(?, ?, ?, ?, ?)", (drama["id"], sort, os.urandom(8).hex(), os.urandom(16).hex(),
                                                 created + sort * 60000))
        db.execute("UPDATE dramas SET total_ep = MAX(total_ep, ?) WHERE id = ?", (episodes, drama["id"]))
        db.execute("UPDATE dramas SET free_ep = total_ep WHERE id = ?", (drama["id"],))
    info = server.get_json(f"/app-api/business/play/playlet/getInfo?dramaKey={drama['unionKey']}")["data"]
    for video in info["videos"]:
        server.get_json(f"/app-api/business/play/playlet/getPlayInfo?videoKey={video['videoKey']}")
    return len(info["videos"])


def boundaries(frames):
    """(last frame of k, first frame of k+1, first later frame of k+1) process times at each fall of the position,
    and the number of black frames drawn between the first and the last of the three."""
    pictures = [(t, p) for t, p, _ in frames if p >= 0]
    found = []
    for i in range(1, len(pictures)):
        if pictures[i][1] < pictures[i - 1][1] - 1:
            moving = next((t for t, p in pictures[i + 1:] if p > pictures[i][1]), None)
            last = pictures[i - 1][0]
            dark = sum(b and last <= t <= (moving or last) for t, _, b in frames)
            found.append((last, pictures[i][0], moving, dark))
    return found


def main():
    build = os.path.abspath(sys.argv[1])
    transitions = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    clip_seconds = int(sys.argv[3]) if len(sys.argv) > 3 else 25
    server = Server(f"{build}/server/tangliguo-server", extra=["--dev", "--clip-seconds", str(clip_seconds)])
    home = tempfile.mkdtemp(prefix="tlg-bench-home-")
    app = None
    try:
        prepare(server, first_drama(server), transitions + 1)
        app = App(build, server, home, RULES)
        open_first_cover(app)
        xdo("mousemove", 1700, 1060)

        def frames():
            return [(t, float(m[1]), bool(m[2])) for t, _, message in app.lines() if (m := FRAME.match(message))]
        wait_for(lambda: len(boundaries(frames())) >= transitions and boundaries(frames())[-1][2],
                 (transitions + 2) * (clip_seconds + 10), 1, f"{transitions} episode boundaries")
        found = boundaries(frames())[:transitions]
        prefetched = app.count("prefetched")
        load = os.getloadavg()
    finally:
        if app:
            app.stop()
        server.stop()
        shutil.rmtree(home, ignore_errors=True)

    to_first = [(first - last) * 1000 for last, first, _, _ in found]
    to_motion = [(moving - last) * 1000 for last, _, moving, _ in found]
    black = sum(b for *_, b in found)
    print(f"episode gap with 连播 on, {len(found)} transitions of {clip_seconds} s clips "
          f"({prefetched} next episodes fetched early; load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f})")
    print(f"  last frame -> next episode's first frame  median {statistics.median(to_first):6.0f} ms   "
          f"worst {max(to_first):6.0f} ms")
    print(f"  last frame -> moving again                median {statistics.median(to_motion):6.0f} ms   "
          f"worst {max(to_motion):6.0f} ms")
    print(f"  black frames drawn at the boundaries: {black}")
    print("  each (ms): " + ", ".join(f"{a:.0f}/{b:.0f}" for a, b in zip(to_first, to_motion)))


if __name__ == "__main__":
    main()
