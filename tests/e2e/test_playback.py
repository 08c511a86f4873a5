"""Playback beyond the page's basics, in a real window against tangliguo-server with long clips: a drama
reopened from the continue-watching card after a restart resumes at the second this machine last saw (minus
3 s) and "从头播放" starts it over; with the back end killed for 20 s and started again on the same port,
playback goes on by itself, with no toast and the same tracking records."""
import json
import os
import re
import sqlite3
import subprocess
import tempfile
import time
import unittest

from e2e import App, Server, screenshot, wait_for
from test_pay import sign_in, write_session

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
SHOTS = os.environ.get("TANGLIGUO_SHOTS", "shots")

# Design positions; the window is made 1920 × 1080 so that design pixels are screen pixels.
FIRST_CHANNEL = (60, 201)
FIRST_CHANNEL_COVER = (280, 340)
CONTINUE_BUTTON = (1775, 1012)
CLOSE_BUTTON = (1892, 20)
RESTART_BUTTON = (240, 936)       # "从头播放" on the resume hint
LOG_RULES = "tangliguo.startup.info=true;tangliguo.video.info=true;tangliguo.toast.info=true"


def click(point):
    subprocess.run(["xdotool", "mousemove", str(point[0]), str(point[1]), "click", "1"], check=True)


def park_mouse():
    subprocess.run(["xdotool", "mousemove", "1700", "1060"], check=True)


class Playback(unittest.TestCase):
    clip_seconds = 70

    def setUp(self):
        self.server = Server(SERVER, extra=["--dev", "--clip-seconds", str(self.clip_seconds)])
        self.app = None
        self.home = None
        self.log_path = None

    def start(self, name):
        self.log_path = os.path.join(SHOTS, f"playback-{name}.log")
        os.makedirs(SHOTS, exist_ok=True)
        self.app = App(BINARY, self.server.app_args(), home=self.home, log_path=self.log_path,
                       extra_env={"QT_LOGGING_RULES": LOG_RULES})
        self.home = self.app.home
        window = self.app.window()
        subprocess.run(["xdotool", "windowmove", window, "0", "0"], check=True)
        subprocess.run(["xdotool", "windowsize", window, "1920", "1080"], check=True)
        wait_for(lambda: App.geometry(window)[2:] == (1920, 1080), 5, what="the resize")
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
        click(FIRST_CHANNEL)
        time.sleep(2)
        click(FIRST_CHANNEL_COVER)
        park_mouse()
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
        click(CLOSE_BUTTON)
        self.app.process.wait(15)
        self.app.stop()
        seen = self.positions()[0]
        self.assertEqual(seen[0], video_id)
        self.assertGreaterEqual(seen[1], 50)
        self.assertEqual(seen[2], self.clip_seconds)

        self.start("resume")
        screenshot(os.path.join(SHOTS, "playback-continue-card.png"))
        click(CONTINUE_BUTTON)
        wait_for(lambda: "resumed at" in self.log(), 30, what="the resume")
        self.assertIn(f"episode {video_id} resumed at {seen[1] - 3} s", self.log())
        # The hint shows for 5 s: "从头播放" starts the episode over.
        screenshot(os.path.join(SHOTS, "playback-resume-hint.png"))
        click(RESTART_BUTTON)
        park_mouse()
        wait_for(lambda: self.positions()[0][0] == video_id and self.positions()[0][1] < 10, 15, interval=0.5,
                 what="the episode started over")
        screenshot(os.path.join(SHOTS, "playback-started-over.png"))
        self.assertNotIn("toast:", self.log())

@unittest.skipUnless(SERVER, "needs tangliguo-server")
class ReconnectTest(Playback):
    clip_seconds = 20

    def restart_server(self, down_seconds):
        self.server.process.terminate()
        self.server.process.wait(10)
        time.sleep(down_seconds)
        with open(self.server.log_path, "a") as log:
            self.server.process = subprocess.Popen(
                [self.server.binary, "--port", str(self.server.port), "--data-dir", self.server.data_dir, "--dev",
                 "--clip-seconds", str(self.clip_seconds)], stdout=log, stderr=subprocess.STDOUT)
        wait_for(lambda: open(self.server.log_path).read().count("listening on") == 2, 30, what="the back end again")

    def test_a_back_end_gone_for_twenty_seconds_is_waited_for_without_a_toast(self):
        self.start("reconnect")
        self.open_first_cover()
        wait_for(lambda: self.positions()[0][1] >= 10, 30, interval=0.5, what="10 s watched")
        first = self.positions()[0][0]
        self.server.process.terminate()
        self.server.process.wait(10)
        # The episode ends while the back end is away: the next address is asked for again and again.
        wait_for(lambda: "play address unreachable" in self.log(), 30, what="the reconnect")
        time.sleep(3)
        screenshot(os.path.join(SHOTS, "playback-reconnecting.png"))
        self.restart_server(12)
        wait_for(lambda: self.positions()[0][0] != first, 40, interval=0.5, what="the next episode playing")
        second = self.positions()[0]
        self.assertLessEqual(second[1], 7)
        park_mouse()
        time.sleep(2)
        screenshot(os.path.join(SHOTS, "playback-reconnected.png"))
        self.assertNotIn("toast:", self.log())
        self.assertGreaterEqual(dict((p[0], p[1]) for p in self.positions())[first], self.clip_seconds - 2)
        # The records of an uninterrupted run: one CLICK, and one PLAY naming the first episode.
        self.assertEqual(len(self.events("CLICK")), 1)
        plays = self.events("PLAY")
        self.assertEqual([p["videoId"] for p in plays], [first])


if __name__ == "__main__":
    unittest.main()
