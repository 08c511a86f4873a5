#!/usr/bin/env python3
"""The app against tangliguo-server across a delayed, lossy link, in network namespaces of their own (root only).

Usage: bench/network/netbench.py [--runs N] [--rows 0,50,150,300,150/1] [NAME=]BUILD [[NAME=]BUILD ...]
       (under an X server: xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bench/network/netbench.py build)
Each BUILD (a build folder with src/app/tangliguo and server/tangliguo-server) is measured at every row, one
after the other on the same link, so that figures of two builds come from one run. A row is a round trip in
ms, optionally "/LOSS" in % (each way). See README.md for the wiring and for what each figure spans.

- featured: window shown ("first frame") to "featured view complete", empty picture cache, median of N starts.
- tap: a cover of the first channel tapped to the first video frame drawn (the player's frame log on the
  system's monotonic clock), median and worst of N taps.
- gap: the last frame of episode k to the first of k+1 with "连播" on, 6 s clips, N + 1 boundaries.
- sign-in: the requests the app sends to sign in (captcha get and check, SMS code, SMS login, user record), in
  order on one kept connection, by a scripted client in the app's namespace; median of N.
- outage: the link cut for 30 s while an episode plays, the episode ending while it is cut; from the link
  mended to the next episode's first frame.
Prints one table per build; nothing passes or fails.
"""
import argparse
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "video"))
sys.path.insert(0, os.path.join(HERE, "..", "home"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import e2e  # noqa: E402
import home  # noqa: E402
from e2e import wait_for  # noqa: E402
from episode_gap import boundaries  # noqa: E402
from link import SERVER_ADDRESS, Link  # noqa: E402
from playback import FRAME, frames_after  # noqa: E402

PORT = 8080
FIRST_COVER = (280, 340)
BACK = (32, 142)
PLAYER_CENTRE = (745, 595)
PARKED = (1700, 1060)
RULES = ("tangliguo.startup.info=true;tangliguo.home.info=true;tangliguo.frames.debug=true;tangliguo.video.info=true;"
         "tangliguo.router.info=true;tangliguo.http.debug=true")
PATTERN = "%{time boot} %{category} %{message}"


class Server:
    """tangliguo-server on loopback in the back end's namespace (where --dev is allowed), reached across the link
    through a relay on the namespace's link address; every address it hands out is on that address."""

    def __init__(self, build, link, clip_seconds, port):
        self.link = link
        self.port = port
        self.data_dir = tempfile.mkdtemp(prefix="tlg-net-server-")
        self.url = f"http://{SERVER_ADDRESS}:{port}"
        self.log = open(os.path.join(self.data_dir, "server.log"), "w")
        self.process = subprocess.Popen(link.in_server(
            [f"{build}/server/tangliguo-server", "--port", str(port), "--data-dir", self.data_dir, "--dev",
             "--public-url", self.url, "--clip-seconds", str(clip_seconds)]), stdout=self.log, stderr=subprocess.STDOUT)
        wait_for(lambda: "listening on" in open(self.log.name).read(), 60, 0.1, "the back end")
        self.relay = subprocess.Popen(link.in_server(
            [sys.executable, os.path.join(HERE, "relay.py"), SERVER_ADDRESS, str(port), "127.0.0.1", str(port)]),
            stdout=subprocess.PIPE, text=True)
        self.relay.stdout.readline()

    def get_json(self, path):
        """A call made inside the back end's namespace, off the link."""
        out = subprocess.run(self.link.in_server(["curl", "-s", "--max-time", "120", f"http://127.0.0.1:{self.port}{path}"]),
                             capture_output=True, text=True, check=True)
        return json.loads(out.stdout)

    def post_json(self, path, body):
        out = subprocess.run(self.link.in_server(["curl", "-s", "-H", "Content-Type: application/json", "-d",
                                                  json.dumps(body), f"http://127.0.0.1:{self.port}{path}"]),
                             capture_output=True, text=True, check=True)
        return json.loads(out.stdout)

    def app_args(self):
        return ["--api-host", self.url, "--agreements-host", self.url, "--static-host", self.url,
                "--picture-host", self.url, "--allow-insecure-host"]

    def stop(self):
        for process in (self.relay, self.process):
            process.terminate()
            process.wait(10)
        self.log.close()
        shutil.rmtree(self.data_dir, ignore_errors=True)


class App(home.App):
    """The app in its own namespace, with its timed log."""

    def __init__(self, build, server, home_dir, link):
        self.log_path = os.path.join(home_dir, "app.log")
        wrapper = os.path.join(home_dir, "tangliguo-in-namespace")
        with open(wrapper, "w") as out:
            out.write(f"#!/bin/sh\nexec ip netns exec {link.app_ns} {build}/src/app/tangliguo \"$@\"\n")
        os.chmod(wrapper, 0o755)
        env = {"QT_LOGGING_RULES": RULES, "QT_MESSAGE_PATTERN": PATTERN,
               "no_proxy": f"127.0.0.1,localhost,{SERVER_ADDRESS}"}
        e2e.App.__init__(self, wrapper, server.app_args(), home_dir, env, self.log_path)


def start_app(build, server, link, size=(1920, 1080)):
    home_dir = tempfile.mkdtemp(prefix="tlg-net-home-")
    app = App(build, server, home_dir, link)
    window = app.window()
    home.xdo("windowmove", window, 0, 0)
    home.xdo("windowsize", window, *size)
    wait_for(lambda: app.window() and app.scale == size[0] / 1920, 10, 0.2, "the window size")
    return app


def first_drama_key(server):
    channel = server.get_json("/app-api/business/home/baseColumn/getList")["data"][0]["columnId"]
    page = server.get_json(f"/app-api/business/home/playlet/getListByColumn?columnId={channel}&page=1&size=18")
    return page["data"][0]


def make_clips(server, drama, count):
    """The drama's first COUNT episodes free and their media made, so that no measurement waits for ffmpeg."""
    with sqlite3.connect(os.path.join(server.data_dir, "tangliguo.db"), timeout=10) as db:
        db.execute("UPDATE dramas SET free_ep = MAX(free_ep, ?) WHERE id = ?", (count, drama["id"]))
    videos = server.get_json(f"/app-api/business/play/playlet/getInfo?dramaKey={drama['unionKey']}")["data"]["videos"]
    for video in videos[:count]:
        server.get_json(f"/app-api/business/play/playlet/getPlayInfo?videoKey={video['videoKey']}")


def featured(build, server, link, runs):
    spans = []
    for _ in range(runs):
        app = App(build, server, tempfile.mkdtemp(prefix="tlg-net-home-"), link)
        try:
            shown = app.wait_line("first frame", 60)
            complete = app.wait_line("featured view complete", 60)
            spans.append((complete - shown) * 1000)
        finally:
            app.stop()
            app.cleanup()
    return spans


def open_channel(app):
    home.open_first_channel(app)
    time.sleep(1.5)


def tap(app, runs):
    to_first = []
    for _ in range(runs):
        home.xdo("mousemove", *app.point(*FIRST_COVER))
        time.sleep(0.5)
        offset = app.offset()
        tapped = time.monotonic()
        home.xdo("click", 1)
        frames = wait_for(lambda: frames_after(app, offset), 30, 0.02, "a first frame")
        to_first.append((frames[0][0] - tapped) * 1000)
        time.sleep(1.5)
        back = app.offset()
        home.xdo("mousemove", *app.point(*PLAYER_CENTRE))
        home.xdo("mousemove", *app.point(*BACK))
        time.sleep(0.6)
        home.xdo("click", 1)
        wait_for(lambda: any("stack" in m for _, c, m in app.lines(back) if c == "tangliguo.router"), 15, 0.05,
                 "the way back")
        time.sleep(1.5)
    return to_first


def all_frames(app, offset):
    return [(t, float(m[1]), bool(m[2])) for t, _, message in app.lines(offset) if (m := FRAME.match(message))]


def gaps(app, transitions, clip_seconds):
    """The app is on the channel grid; opens the first drama and lets it play on for TRANSITIONS boundaries."""
    offset = app.offset()
    app.click(*FIRST_COVER)
    home.xdo("mousemove", *PARKED)
    wait_for(lambda: len(boundaries(all_frames(app, offset))) >= transitions,
             clip_seconds * (transitions + 2) + 90, 0.5, f"{transitions} boundaries")
    found = boundaries(all_frames(app, offset))
    return [(first - last) * 1000 for last, first, _, _ in found[:transitions]]


def outage(app, link, clip_seconds):
    """The app is on the channel grid: an episode plays, the link is cut 5 s before its end and mended 25 s after;
    from the mending to the next episode's first frame, and what the page logged meanwhile."""
    offset = app.offset()
    app.click(*FIRST_COVER)
    home.xdo("mousemove", *PARKED)
    frames = wait_for(lambda: [f for f in all_frames(app, offset) if not f[2]], 30, 0.05, "the first frame")
    start = frames[0][0]
    time.sleep(max(0.0, start + clip_seconds - 5 - time.monotonic()))
    link.cut()
    cut = time.monotonic()
    time.sleep(max(0.0, cut + 30 - time.monotonic()))
    mended_offset = app.offset()
    link.mend()
    mended = time.monotonic()
    found = wait_for(lambda: [f for f in all_frames(app, mended_offset) if not f[2] and f[1] < 2], 120, 0.05,
                     "the next episode's first frame")
    return (found[0][0] - mended) * 1000


def sign_in(server, link, runs):
    """The sign-in requests, timed by a client in the app's namespace (the SMS code and the puzzle's gap come from
    the dev endpoints inside the back end's namespace, between the timed requests)."""
    times = []
    for n in range(runs):
        mobile = f"139{os.getpid() % 10000:04d}{n:04d}"
        out = subprocess.run(link.in_app([sys.executable, os.path.join(HERE, "signin.py"), server.url,
                                          f"http://127.0.0.1:{server.port}", link.server_ns, mobile]),
                             capture_output=True, text=True, check=True)
        times.append(float(out.stdout.split()[-1]))
    return times


def cell(values):
    return f"{statistics.median(values):.0f} ({max(values):.0f})" if values else "—"


def attempt(results, name, action):
    """One figure; a figure that could not be had is left empty (and said why) instead of ending the run."""
    try:
        results[name] = action()
    except Exception as error:  # noqa: BLE001  (a benchmark reports, it does not stop)
        print(f"  {name}: not measured: {error}", flush=True)
        results[name] = []


def on_channel(build, server, link, action):
    app = start_app(build, server, link)
    try:
        app.wait_line("featured view complete", 90)
        open_channel(app)
        return action(app)
    finally:
        app.stop()
        app.cleanup()


def measure(build, runs, server, link):
    results = {}
    attempt(results, "featured", lambda: featured(build, server, link, runs))
    attempt(results, "tap", lambda: on_channel(build, server, link, lambda app: tap(app, runs)))
    attempt(results, "gap", lambda: on_channel(build, server, link, lambda app: gaps(app, runs + 1, CLIP_SECONDS)))
    attempt(results, "sign-in", lambda: sign_in(server, link, runs))
    attempt(results, "outage", lambda: on_channel(build, server, link, lambda app: [outage(app, link, CLIP_SECONDS)]))
    return results


CLIP_SECONDS = 6


def parse_row(text):
    rtt, _, loss = text.partition("/")
    return int(rtt), float(loss or 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--rows", default="0,50,150,300,150/1")
    args = parser.parse_args()
    rows = [parse_row(r) for r in args.rows.split(",")]
    # NAME=FOLDER names a build in the table; a bare FOLDER is named by its path.
    builds = [(b.partition("=")[0], os.path.abspath(b.partition("=")[2])) if "=" in b else (b, os.path.abspath(b))
              for b in args.builds]
    link = Link()
    table = {}
    try:
        # A port of its own for each build's back end: the last one's may not be free again yet.
        for number, (name, build) in enumerate(builds):
            server = Server(build, link, CLIP_SECONDS, PORT + number)
            try:
                make_clips(server, first_drama_key(server), args.runs + 3)
                for rtt, loss in rows:
                    link.set(rtt, loss)
                    began = time.monotonic()
                    results = measure(build, args.runs, server, link)
                    table[(name, rtt, loss)] = results
                    load = os.getloadavg()
                    print(f"{name} rtt {rtt} ms loss {loss} %: " + json.dumps(
                        {k: [round(v) for v in vs] for k, vs in results.items()}) +
                          f"  ({time.monotonic() - began:.0f} s, load {load[0]:.1f})", flush=True)
            finally:
                server.stop()
    finally:
        link.close()
    print(f"\n{os.cpu_count()} cores; medians (worst) in ms")
    print("| build | round trip | loss | featured view complete | tap -> first frame | next-episode gap | sign-in | back after 30 s outage |")
    print("|---|---|---|---|---|---|---|---|")
    for (name, rtt, loss), r in table.items():
        cells = [cell(r[k]) for k in ("featured", "tap", "gap", "sign-in", "outage")]
        print(f"| {name} | {rtt} ms | {loss:g} % | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
