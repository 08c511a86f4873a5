"""Playback beyond the page's basics, in a real window against tangliguo-server with long clips: a drama
reopened from the continue-watching card after a restart resumes at the second this machine last saw (minus
3 s) and "从头播放" starts it over; with the back end killed for 20 s and started again on the same port,
playback goes on by itself, with no toast and the same tracking records; continuous play goes on into next
episodes fetched early, with today's records in today's order and a picture on screen across each boundary,
and a locked next episode still meets its dialog."""
import glob
import json
import os
import re
import sqlite3
import subprocess
import tempfile
import time
import unittest

import ui
from e2e import RecordingProxy, Server, wait_for
from test_pay import sign_in, write_session

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
SHOTS = os.environ.get("TANGLIGUO_SHOTS", "shots")

# The picture's part of the window, which is made 1920 × 1080 so that design pixels are screen pixels.
PLAYER_AREA = (1490, 700, 0, 200)  # width, height, left, top
LOG_RULES = ("tangliguo.startup.info=true;tangliguo.video.info=true;tangliguo.toast.info=true;"
             "tangliguo.dialog.info=true")


def spreads(paths):
    """Standard deviation of the grey levels of each picture: ~0 for a flat (black) one."""
    out = subprocess.run(["convert", *paths, "-colorspace", "Gray", "-format", "%[fx:standard_deviation]\n",
                          "info:"], capture_output=True, text=True, check=True)
    return [float(value) for value in out.stdout.split()]


class Playback(unittest.TestCase):
    clip_seconds = 70

    def setUp(self):
        self.server = Server(SERVER, extra=["--dev", "--clip-seconds", str(self.clip_seconds)])
        self.app = None
        self.home = None
        self.log_path = None

    def start(self, name, args=None):
        self.log_path = os.path.join(SHOTS, f"playback-{name}.log")
        os.makedirs(SHOTS, exist_ok=True)
        self.app = ui.start(BINARY, args or self.server.app_args(), home=self.home, log_path=self.log_path,
                            extra_env={"QT_LOGGING_RULES": LOG_RULES})
        self.home = self.app.home
        time.sleep(3)

    def tearDown(self):
        if self.app:
            self.app.stop()
            self.app.cleanup()
        self.server.stop()

    def log(self):
        with open(self.log_path) as log:
            return log.read()

    def positions(self):
        """The position store as [[videoId, seconds, duration], ...], newest first."""
        path = os.path.join(self.home, ".config", "tangliguo", "positions.conf")
        try:
            text = open(path).read()
        except OSError:
            return []
        found = re.search(r"_playPositions=\"?(\[.*\])\"?", text)
        return json.loads(found.group(1)) if found else []

    def events(self, name):
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db"), timeout=10) as db:
            rows = db.execute("SELECT body FROM tracking WHERE name = ? ORDER BY id", (name,)).fetchall()
        return [json.loads(json.loads(body)["content"]) for (body,) in rows]

    def open_first_cover(self):
        ui.open_first_cover(self.server)
        ui.rest()
        wait_for(self.positions, 30, interval=0.5, what="a first stored position")


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class ResumeTest(Playback):
    def test_the_continue_card_resumes_three_seconds_back_and_restart_starts_over(self):
        session = sign_in(self.server)
        self.home = tempfile.mkdtemp(prefix="tlg-home-")
        write_session(self.home, session)
        self.start("watch")
        self.open_first_cover()
        wait_for(lambda: self.positions()[0][1] >= 50, 80, interval=0.5, what="50 s watched")
        video_id = self.positions()[0][0]
        ui.tap("关闭")
        self.app.process.wait(15)
        self.app.stop()
        seen = self.positions()[0]
        self.assertEqual(seen[0], video_id)
        self.assertGreaterEqual(seen[1], 50)
        self.assertEqual(seen[2], self.clip_seconds)

        self.start("resume")
        ui.shot("playback-continue-card")
        ui.tap("继续观看")
        wait_for(lambda: "resumed at" in self.log(), 30, what="the resume")
        self.assertIn(f"episode {video_id} resumed at {seen[1] - 3} s", self.log())
        # The hint shows for 5 s: "从头播放" starts the episode over.
        ui.shot("playback-resume-hint")
        ui.tap("从头播放")
        ui.rest()
        wait_for(lambda: self.positions()[0][0] == video_id and self.positions()[0][1] < 10, 15, interval=0.5,
                 what="the episode started over")
        ui.shot("playback-started-over")
        self.assertNotIn("toast:", self.log())

@unittest.skipUnless(SERVER, "needs tangliguo-server")
class ReconnectTest(Playback):
    # Long enough that the back end goes away before the last minute, when the next address would be fetched
    # early: the advance itself has to wait for it.
    clip_seconds = 75

    def test_a_back_end_gone_for_twenty_seconds_is_waited_for_without_a_toast(self):
        self.start("reconnect")
        self.open_first_cover()
        wait_for(lambda: self.positions()[0][1] >= 10, 30, interval=0.5, what="10 s watched")
        first = self.positions()[0][0]
        self.server.kill()
        # The episode ends while the back end is away: the next address is asked for again and again.
        wait_for(lambda: "play address unreachable" in self.log(), self.clip_seconds + 10, what="the reconnect")
        time.sleep(3)
        ui.shot("playback-reconnecting")
        time.sleep(12)
        self.server.start_again()
        wait_for(lambda: self.positions()[0][0] != first, 40, interval=0.5, what="the next episode playing")
        second = self.positions()[0]
        self.assertLessEqual(second[1], 7)
        ui.rest()
        time.sleep(2)
        ui.shot("playback-reconnected")
        self.assertNotIn("toast:", self.log())
        self.assertGreaterEqual(dict((p[0], p[1]) for p in self.positions())[first], self.clip_seconds - 2)
        # The records of an uninterrupted run: one CLICK, and one PLAY naming the first episode.
        self.assertEqual(len(self.events("CLICK")), 1)
        plays = self.events("PLAY")
        self.assertEqual([p["videoId"] for p in plays], [first])


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class GaplessTest(Playback):
    clip_seconds = 10

    def record_boundary(self, name, passed):
        """Shots of the player area, three a second, from about 4 s before the boundary until about 4 s after it
        (one recorder: a screenshot each takes seconds on a busy machine); `passed` tells that it was crossed."""
        pattern = os.path.join(SHOTS, f"playback-{name}-%02d.png")
        width, height, left, top = PLAYER_AREA
        recorder = subprocess.Popen(["ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-framerate", "3",
                                     "-video_size", f"{width}x{height}", "-i", f"{os.environ['DISPLAY']}+{left},{top}",
                                     "-t", "9", pattern])
        wait_for(passed, self.clip_seconds + 10, 0.05, name)
        crossed = time.monotonic()
        recorder.wait(30)
        return sorted(glob.glob(pattern.replace("%02d", "*"))), crossed

    def test_continuous_play_goes_on_into_early_addresses_with_todays_records_and_stops_at_a_lock(self):
        # Three free episodes in every drama: the fourth is locked.
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db"), timeout=10) as db:
            db.execute("UPDATE dramas SET free_ep = 3")
        proxy = RecordingProxy(self.server.url)
        self.addCleanup(proxy.stop)
        self.start("gapless", ["--api-host", proxy.url] + self.server.app_args()[2:])
        ui.open_first_cover(self.server)
        ui.rest()

        def viewed():
            return [e.body["subTargetId"] for e in proxy.seen("/app-api/business/action/view/submit")]
        wait_for(viewed, 30, what="the first episode's viewing record")
        crossed = time.monotonic()
        drama_key = proxy.seen("/app-api/business/play/playlet/getInfo")[0].query.partition("dramaKey=")[2]
        videos = self.server.get_json(f"/app-api/business/play/playlet/getInfo?dramaKey={drama_key}")["data"]["videos"]
        ids = [v["videoId"] for v in videos[:4]]
        keys = {v["videoKey"]: v["videoId"] for v in videos}
        self.assertEqual(viewed(), ids[:1])
        # Across each boundary the player area keeps a picture.
        for boundary in (1, 2):
            time.sleep(max(0.0, crossed + self.clip_seconds - 6 - time.monotonic()))
            shots, crossed = self.record_boundary(f"boundary{boundary}", lambda: len(viewed()) > boundary)
            self.assertEqual(viewed(), ids[:boundary + 1])
            self.assertGreater(len(shots), 10)
            for shot, value in zip(shots, spreads(shots)):
                self.assertGreater(value, 0.05, shot)
        self.assertIn("episode 2 prefetched", self.log())
        self.assertIn("episode 3 prefetched", self.log())

        # Episode 4 is locked and nobody is signed in: no early address, and at the end the login dialog.
        wait_for(lambda: "dialog Login" in self.log(), self.clip_seconds + 10, what="the login dialog")
        ui.shot("playback-lock-after-continuous-play")
        self.assertNotIn("episode 4 prefetched", self.log())
        self.assertEqual(viewed(), ids[:3])

        # What the page sends without early addresses: each address before its viewing record and before the
        # PLAY of the episode left; the records and the events in the same order as ever. (Calls in flight
        # together may reach the back end in either order.)
        calls = []
        for e in proxy.seen():
            if e.path == "/app-api/business/play/playlet/getPlayInfo":
                calls.append(("address", keys.get(e.query.partition("videoKey=")[2])))
            elif e.path == "/app-api/business/action/view/submit":
                calls.append(("viewed", e.body["subTargetId"]))
            elif e.path.endswith("/tracking-single") and e.body["name"] not in ("PAGE", "APPLICATION_START"):
                content = json.loads(e.body["content"])
                calls.append((e.body["name"], content.get("videoId", content.get("dramaId"))))
        self.assertEqual([c for c in calls if c[0] == "address"], [("address", i) for i in ids[:3]])
        self.assertEqual([c for c in calls if c[0] == "viewed"], [("viewed", i) for i in ids[:3]])
        self.assertEqual([c for c in calls if c[0] not in ("address", "viewed")],
                         [("CLICK", 0), ("PLAY", ids[0]), ("PLAY", ids[1])])
        for left, entered in zip(ids, ids[1:3]):
            self.assertLess(calls.index(("address", entered)), calls.index(("viewed", entered)))
            self.assertLess(calls.index(("address", entered)), calls.index(("PLAY", left)))
        self.assertNotIn("toast:", self.log())


if __name__ == "__main__":
    unittest.main()
