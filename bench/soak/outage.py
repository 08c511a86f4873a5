#!/usr/bin/env python3
"""What a 60 s outage of the back end costs the viewer in the middle of an episode, with "连播" on.

Usage: bench/soak/outage.py BUILD_DIR [--clip-seconds 40] [--at 10] [--outage 60] [--runs 3]
       (under an X server: xvfb-run -a -s "-screen 0 1920x1080x24" bench/soak/outage.py build)

The server makes free episodes of CLIP_SECONDS (every clip made before the app starts). The app opens the first
drama of the first channel; when episode 2 has played AT seconds the back end is killed (SIGKILL) and started
again on the same port OUTAGE seconds later. The loss is the time the picture stood still from the kill until
it moved again and played on for 10 s (the frame log's gaps over 0.5 s; the boundaries between episodes take
less). Also printed: where the picture stopped, how long after the back end was back it moved again, and the
app's resident memory while both engines held their episodes. Prints numbers only; nothing passes or fails.
"""
import argparse
import os
import re
import shutil
import signal
import sqlite3
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "home"))
from home import App, open_first_cover, xdo  # noqa: E402  (the home benchmark's app with a timed log)
from e2e import Server, wait_for  # noqa: E402

RULES = "tangliguo.startup.info=true;tangliguo.video.info=true;tangliguo.frames.debug=true;tangliguo.http.debug=true"
FRAME = re.compile(r"^frame (-?\d+\.\d+)( black)?$")
GAP = 0.5


def prepare(server):
    """Every episode of the first channel's first drama free and its clip made."""
    channel = server.get_json("/app-api/business/home/baseColumn/getList")["data"][0]["columnId"]
    drama = server.get_json(f"/app-api/business/home/playlet/getListByColumn?columnId={channel}&page=1&size=18")[
        "data"][0]
    with sqlite3.connect(os.path.join(server.data_dir, "tangliguo.db"), timeout=10) as db:
        db.execute("UPDATE dramas SET free_ep = total_ep WHERE id = ?", (drama["id"],))
    info = server.get_json(f"/app-api/business/play/playlet/getInfo?dramaKey={drama['unionKey']}")["data"]
    for video in info["videos"][:8]:
        server.get_json(f"/app-api/business/play/playlet/getPlayInfo?videoKey={video['videoKey']}")


def one_run(build, clip_seconds, at, outage):
    server = Server(f"{build}/server/tangliguo-server", extra=["--dev", "--clip-seconds", str(clip_seconds)])
    home = tempfile.mkdtemp(prefix="tlg-bench-home-")
    app = None
    try:
        prepare(server)
        app = App(build, server, home, RULES)
        open_first_cover(app)
        xdo("mousemove", 1700, 1060)

        def frames():
            return [(t, float(m[1])) for t, _, message in app.lines() if (m := FRAME.match(message))]

        def episode_starts():
            shown = frames()
            if not shown:
                return []
            return [shown[0][0]] + [b[0] for a, b in zip(shown, shown[1:]) if b[1] < a[1] - 1]

        # Episode 2, AT seconds in.
        wait_for(lambda: len(episode_starts()) >= 2 and frames()[-1][1] >= at, clip_seconds * 3, 0.1, "episode 2")
        rss = app.memory_mib()[0]
        killed = frames()[-1][0]
        os.kill(server.process.pid, signal.SIGKILL)
        server.process.wait()
        time.sleep(outage)
        server.start_again()
        back = killed + outage
        # Moving again, then 10 s of playing.
        wait_for(lambda: any(t > back and t - start >= 10 for start, t in moving_spans(frames(), killed)),
                 180, 0.5, "playback after the outage")
        shown = [f for f in frames() if f[0] >= killed]
        gaps = [(a, b) for a, b in zip(shown, shown[1:]) if b[0] - a[0] > GAP]
        lost = sum(b[0] - a[0] for a, b in gaps)
        last_gap = gaps[-1] if gaps else None
        retried = app.count("retrying") + app.count("reconnecting")
        return {"lost": lost, "stopped_after": gaps[0][0][0] - killed if gaps else None,
                "moved_after_back": (last_gap[1][0] - back) if last_gap else None, "rss": rss, "retries": retried,
                "stops": len(gaps)}
    finally:
        if app:
            app.stop()
        server.stop()
        shutil.rmtree(home, ignore_errors=True)


def moving_spans(frames, since):
    """(start, end) process times of runs of frames without a gap over GAP, after `since`."""
    spans, start, last = [], None, None
    for t, _ in frames:
        if t < since:
            continue
        if last is None or t - last > GAP:
            if start is not None:
                spans.append((start, last))
            start = t
        last = t
    if start is not None:
        spans.append((start, last))
    return spans


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--clip-seconds", type=int, default=40)
    parser.add_argument("--at", type=float, default=10)
    parser.add_argument("--outage", type=float, default=60)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    results = [one_run(os.path.abspath(args.build), args.clip_seconds, args.at, args.outage) for _ in range(args.runs)]
    load = os.getloadavg()
    print(f"{args.outage:.0f} s outage {args.at:.0f} s into episode 2 of {args.clip_seconds} s episodes, "
          f"{args.runs} runs, {os.cpu_count()} cores, load {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}")
    for r in results:
        stopped = "never" if r["stopped_after"] is None else f"{r['stopped_after']:.1f} s after the kill"
        moved = "-" if r["moved_after_back"] is None else f"{r['moved_after_back']:.1f} s"
        print(f"  picture still {r['lost']:5.1f} s in {r['stops']} stops; first stop {stopped}; moving again "
              f"{moved} after the back end was back; {r['retries']} retries logged; RSS {r['rss']:.0f} MiB")
    print(f"  median playback lost: {statistics.median(r['lost'] for r in results):.1f} s")


if __name__ == "__main__":
    main()
