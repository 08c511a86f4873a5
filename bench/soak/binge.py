#!/usr/bin/env python3
"""An evening of episodes: the real app plays on by itself against a local tangliguo-server for MINUTES, with
"连播" on and automatic unlocking on, while the back end is killed (SIGKILL) and started again on the same port
and data every RESTART_EVERY seconds (0: never).

Usage: bench/soak/binge.py BUILD_DIR [--minutes 60] [--restart-every 300] [--out DIR]
       (under an X server: xvfb-run -a -s "-screen 0 1920x1080x24" bench/soak/binge.py build)

Every drama is made one of coins (1 coin an episode, the second half of its episodes locked) and the account
gets coins enough for the hour; the first locked episode meets the unlock confirmation, where the driver turns
automatic unlocking on and buys it, as a user would. When a drama ends (its last episode viewed and no frame
for a while) the driver opens a guess-you-like tile of the side panel, one that changes the drama.

Rows, one a minute: resident memory, threads and open files of the app; frames drawn; stalls (no new frame for
more than 2 s, except at a drama the driver changes); episodes played. At the end: per episode and per drama
the reports the server stored (PLAY, PLAY_COMPLETE, CLICK) and the viewing records the app sent, against what
an uninterrupted run sends (one PLAY and one viewing record an episode, one CLICK and one PLAY_COMPLETE a
drama), the reports and records the app dropped while the back end was down, and the toasts it showed. With
--out, the rows go to DIR/minutes.csv and a plot of memory and stalls to DIR/binge.png (SVG drawn here,
converted by ImageMagick). Prints numbers only; nothing passes or fails.
"""
import argparse
import collections
import csv
import json
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "home"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from home import App, open_first_cover, xdo  # noqa: E402  (the home benchmark's app with a timed log)
from e2e import Server, wait_for  # noqa: E402
os.environ.setdefault("TANGLIGUO_BINARY", "")  # read by the pay tests' module, unused here
from test_pay import sign_in, write_session  # noqa: E402  (a session through the dev endpoints)
import plot  # noqa: E402

RULES = ("tangliguo.startup.info=true;tangliguo.video.debug=true;tangliguo.frames.debug=true;"
         "tangliguo.http.debug=true;tangliguo.dialog.info=true;tangliguo.toast.info=true;tangliguo.player.info=true")
UNLOCK_BUTTON = (960, 680)
AUTO_UNLOCK_ROW = (960, 626)
GUESS_TILES = [(1604, 255), (1805, 255)]
SIDE_PANEL = (1700, 600)
MOUSE_AWAY = (1700, 1060)
STALL_SECONDS = 2.0
# A drama is over when its last episode was viewed and no frame came for this long (a clip is 4 s).
ENDED_AFTER = 6.0
# Without a frame for this long the driver takes a guess tile anyway, and counts a rescue.
STUCK_AFTER = 45.0
LINE = re.compile(r"^\s*(\d+\.\d+) (\S+) (.*)$")


class Log:
    """The app's log read as it grows: each new line once."""

    def __init__(self, path):
        self.path, self.offset, self.rest = path, 0, b""

    def new_lines(self):
        with open(self.path, "rb") as log:
            log.seek(self.offset)
            data = log.read()
        self.offset += len(data)
        data, self.rest = (self.rest + data).rsplit(b"\n", 1) if b"\n" in self.rest + data else (b"", self.rest + data)
        lines = []
        for text in data.decode("utf-8", "replace").splitlines():
            m = LINE.match(text)
            if m:
                lines.append((float(m[1]), m[2], m[3]))
        return lines


def prepare(server, session):
    """Every drama one of coins at 1 an episode with its second half locked; coins for the hour."""
    with sqlite3.connect(os.path.join(server.data_dir, "tangliguo.db"), timeout=10) as db:
        db.execute("UPDATE dramas SET charge_mode = 1, episode_price = 1, drama_price = 0, "
                   "free_ep = MAX(2, total_ep / 2)")
        db.execute("UPDATE users SET coin_qty = 100000, free_coin_qty = 0 WHERE id = ?", (session["userId"],))
        return dict(db.execute("SELECT id, total_ep FROM dramas"))


def app_pid(pid):
    """The app's own process: `pid`, or under a wrapper (heaptrack) its descendant named tangliguo."""
    with open(f"/proc/{pid}/comm") as comm:
        if comm.read().strip() == "tangliguo":
            return pid
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/children") as children:
            for child in children.read().split():
                try:
                    return app_pid(int(child))
                except (OSError, StopIteration):
                    continue
    raise StopIteration


def process_figures(pid):
    with open(f"/proc/{pid}/status") as status:
        rss = next(int(l.split()[1]) for l in status if l.startswith("VmRSS")) / 1024
    return rss, len(os.listdir(f"/proc/{pid}/task")), len(os.listdir(f"/proc/{pid}/fd"))


class Binge:
    def __init__(self, build, minutes, restart_every, wrap=()):
        self.minutes, self.restart_every = minutes, restart_every
        self.server = Server(f"{build}/server/tangliguo-server", extra=["--dev", "--seed-extra", "300"])
        self.db_path = os.path.join(self.server.data_dir, "tangliguo.db")
        self.session = sign_in(self.server)
        self.episodes = prepare(self.server, self.session)
        self.home = tempfile.mkdtemp(prefix="tlg-binge-home-")
        write_session(self.home, self.session)
        self.app_started = time.monotonic()
        App.wrap = list(wrap)
        self.app = App(build, self.server, self.home, RULES)
        self.log = Log(self.app.log_path)
        self.rows = []
        self.stalls = []          # (start process time, seconds, inside a restart window)
        self.restarts = []        # (killed, listening again) in process time of the app
        self.dramas = []          # (drama id, process time opened)
        self.rescues = 0
        self.last_frame = None
        self.switching_since = None
        self.minute_frames = 0
        self.plays = 0
        self.dialogs = collections.Counter()
        self.toasts = collections.Counter()
        self.http = collections.Counter()  # (path, ok) of the app's requests
        self.boundary_count = 0

    def app_clock(self):
        """The app's process clock (its log's time base)."""
        return time.monotonic() - self.app_started

    def sql(self, statement, *args):
        with sqlite3.connect(self.db_path, timeout=30) as db:
            return db.execute(statement, args).fetchall()

    def last_viewed(self):
        try:
            rows = self.sql("SELECT v.drama_id, e.sort_id FROM views v JOIN episodes e ON e.id = v.episode_id "
                            "WHERE v.user_id = ? ORDER BY v.update_time DESC LIMIT 1", self.session["userId"])
        except sqlite3.Error:
            return None
        return rows[0] if rows else None

    def click(self, point):
        xdo("mousemove", *point)
        time.sleep(0.1)
        xdo("click", 1)
        time.sleep(0.4)
        xdo("mousemove", *MOUSE_AWAY)

    def read_log(self):
        for t, category, message in self.log.new_lines():
            if category == "tangliguo.frames" and message.startswith("frame"):
                if self.last_frame is not None and t - self.last_frame > STALL_SECONDS and not self.switching_since:
                    self.stalls.append((self.last_frame, t - self.last_frame, self.in_restart(self.last_frame, t)))
                self.last_frame = t
                self.minute_frames += 1
                self.switching_since = None
            elif category == "tangliguo.video" and message == "play":
                self.plays += 1
            elif category == "tangliguo.dialog" and message.startswith("dialog"):
                kind = message.split()[-1]
                self.dialogs[kind] += 1
                if kind == "UnlockConfirm":
                    self.unlock_asked = True
            elif category == "tangliguo.toast":
                self.toasts[message.removeprefix("toast: ")] += 1
            elif category == "tangliguo.http":
                words = message.split()
                if len(words) >= 3 and "/app-api/" in words[1]:
                    path = words[1].split("/app-api/", 1)[1]
                    self.http[(path, words[2] == "200" and "NoError" in message)] += 1

    def in_restart(self, start, end):
        """Whether a span of app time meets a window of the back end down (and 10 s after it listened)."""
        return any(start <= up + 10 and end >= down for down, up in self.restarts)

    def restart_server(self):
        down = self.app_clock()
        os.kill(self.server.process.pid, signal.SIGKILL)
        self.server.process.wait()
        time.sleep(2)
        self.server.start_again()
        self.restarts.append((down, self.app_clock()))

    def change_drama(self):
        """Taps guess tiles until the drama on screen is another one."""
        before = self.last_viewed()
        self.switching_since = self.app_clock()
        for attempt in range(6):
            for _ in range(15):
                xdo("mousemove", *SIDE_PANEL, "click", 5)
            time.sleep(0.5)
            self.click(GUESS_TILES[attempt % 2])
            try:
                now = wait_for(lambda: (v := self.last_viewed()) and before and v[0] != before[0] and v, 15, 0.5)
                self.dramas.append((now[0], self.app_clock()))
                return
            except AssertionError:
                self.read_log()
        self.rescues += 1

    def run(self):
        open_first_cover(self.app, self.click)
        wait_for(lambda: self.last_viewed(), 20, 0.5, "the first episode's viewing record")
        self.dramas.append((self.last_viewed()[0], self.app_clock()))
        self.unlock_asked = False
        began = time.monotonic()
        next_minute, next_restart = began + 60, began + (self.restart_every or 1e9)
        while time.monotonic() - began < self.minutes * 60:
            time.sleep(0.5)
            self.read_log()
            if self.unlock_asked:
                self.unlock_asked = False
                time.sleep(0.8)
                self.click(AUTO_UNLOCK_ROW)
                self.click(UNLOCK_BUTTON)
            if time.monotonic() >= next_restart:
                self.restart_server()
                next_restart += self.restart_every
            quiet = self.app_clock() - (self.last_frame or 0)
            viewed = self.last_viewed()
            ended = viewed and quiet > ENDED_AFTER and viewed[1] >= self.episodes.get(viewed[0], 1 << 30)
            if ended or quiet > STUCK_AFTER:
                if not ended:
                    # Stuck: a stall, however the driver gets it going again.
                    self.rescues += 1
                    since = self.last_frame or 0
                    self.stalls.append((since, quiet, self.in_restart(since, self.app_clock())))
                self.change_drama()
            if time.monotonic() >= next_minute:
                next_minute += 60
                self.minute_row(round((time.monotonic() - began) / 60))
        self.read_log()

    def minute_row(self, minute):
        rss, threads, files = process_figures(app_pid(self.app.process.pid))
        stalled = [s for s in self.stalls if s[0] >= self.app_clock() - 60]
        self.rows.append({"minute": minute, "rss_mib": round(rss, 1), "threads": threads, "files": files,
                          "frames": self.minute_frames, "stalls": len(stalled),
                          "stall_s": round(sum(s[1] for s in stalled), 1),
                          "stall_outside_restarts": sum(not s[2] for s in stalled),
                          "episodes": self.plays, "dramas": len(self.dramas)})
        self.minute_frames = 0
        print(" ".join(f"{k}={v}" for k, v in self.rows[-1].items()), flush=True)

    def records(self):
        """Stored reports of the user, by name: (dramaId, videoId) of each."""
        stored = collections.defaultdict(list)
        for name, body in self.sql("SELECT name, body FROM tracking WHERE user_id = ?", str(self.session["userId"])):
            content = json.loads(body)
            inner = content.get("content")
            if isinstance(inner, str):
                try:
                    inner = json.loads(inner)
                except ValueError:
                    inner = {}
            inner = inner if isinstance(inner, dict) else {}
            stored[name].append((inner.get("dramaId"), inner.get("videoId")))
        return stored

    def report(self):
        stored = self.records()
        played, opened = self.plays, len(self.dramas)
        finished = len(self.dramas) - 1
        views_ok = self.http[("business/action/view/submit", True)]
        views_failed = self.http[("business/action/view/submit", False)]
        reports_ok = self.http[("report/data/tracking-single", True)]
        reports_failed = self.http[("report/data/tracking-single", False)]
        twice = {name: sum(n - 1 for n in collections.Counter(rows).values() if n > 1)
                 for name, rows in stored.items() if name in ("PLAY", "CLICK", "PLAY_COMPLETE")}
        print(f"\nbinge of {self.minutes} min, back end killed every {self.restart_every} s "
              f"({len(self.restarts)} restarts), {opened} dramas opened, {finished} finished, "
              f"{played} episodes played, {self.rescues} driver rescues")
        print(f"  stalls > {STALL_SECONDS:.0f} s: {len(self.stalls)} "
              f"({sum(not s[2] for s in self.stalls)} outside the restart windows); "
              f"longest {max((s[1] for s in self.stalls), default=0):.1f} s")
        print(f"  PLAY stored {len(stored['PLAY'])} for {played} episodes; CLICK {len(stored['CLICK'])} and "
              f"PLAY_COMPLETE {len(stored['PLAY_COMPLETE'])} for {opened} dramas opened, {finished} finished")
        print(f"  same report stored twice: {twice}")
        print(f"  viewing records: {views_ok} stored, {views_failed} failed (dropped) for {played} episodes")
        print(f"  reports posted: {reports_ok} stored, {reports_failed} failed (dropped); "
              f"rows stored {sum(len(r) for r in stored.values())}")
        print(f"  dialogs: {dict(self.dialogs)}")
        print(f"  toasts: {dict(self.toasts)}")
        failed = {path: n for (path, ok), n in self.http.items() if not ok}
        print(f"  failed requests by path: {failed}")

    def close(self):
        self.app.stop()
        self.server.stop()
        shutil.rmtree(self.home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--minutes", type=float, default=60)
    parser.add_argument("--restart-every", type=int, default=300)
    parser.add_argument("--out")
    parser.add_argument("--wrap", default="", help="a command the app runs under, e.g. 'heaptrack -o FILE'")
    args = parser.parse_args()
    binge = Binge(os.path.abspath(args.build), args.minutes, args.restart_every, args.wrap.split())
    try:
        binge.run()
        binge.report()
    finally:
        if args.out:
            os.makedirs(args.out, exist_ok=True)
            shutil.copy(binge.app.log_path, os.path.join(args.out, "app.log"))
            with sqlite3.connect(binge.db_path, timeout=30) as db, \
                    sqlite3.connect(os.path.join(args.out, "server.db")) as copy:
                db.backup(copy)
        binge.close()
    if args.out and binge.rows:
        with open(os.path.join(args.out, "minutes.csv"), "w", newline="") as out:
            writer = csv.DictWriter(out, fieldnames=list(binge.rows[0]))
            writer.writeheader()
            writer.writerows(binge.rows)
        with open(os.path.join(args.out, "events.json"), "w") as out:
            json.dump({"stalls": binge.stalls, "restarts": binge.restarts, "dramas": binge.dramas}, out)
        plot.draw(os.path.join(args.out, "binge.png"), binge.rows, binge.stalls, binge.restarts,
                  binge.dramas[0][1] if binge.dramas else 0)


if __name__ == "__main__":
    main()
