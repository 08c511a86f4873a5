"""The video page in a real window against the reference back end: a channel cover opens it, a decoded frame
shows, episodes advance with "连播" on and not with it off, a locked episode signed out asks for login, a guess
switches the drama in place, and the back control returns to the channel with one PLAY event."""
import json
import os
import sqlite3
import subprocess
import sys
import time
import unittest

import ui
from e2e import App, Server, wait_for

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")

# Design positions of what has no name; the window is made 1920 × 1080 so that design pixels are screen pixels.
PLAYER_CENTRE = (745, 595)  # the picture
BACK = (32, 142)  # where the back arrow is drawn once the controls show
SIDE_PANEL = (1700, 600)
# The reference back end's clips last 4 s unless told otherwise.
CLIP_SECONDS = 4


def episode_tile(number, locked=False):
    """The episode grid's tile of episode `number`, as it is read out."""
    return f"第{number}集" + ("，未解锁" if locked else "")


def guess_tiles():
    """The boxes of the first row of 猜你喜欢 on screen, left to right: the first controls under "换一换"."""
    refresh = ui.find("换一换")
    below = [box for _, box in ui.controls() if box[1] > refresh[1]]
    return [box for box in below if box[1] == below[0][1]] if below else []


def spread(path, crop):
    """Standard deviation of the grey levels in a crop "WxH+X+Y": ~0 for a flat area."""
    out = subprocess.run(["convert", path, "-crop", crop, "-colorspace", "Gray", "-format",
                          "%[fx:standard_deviation]", "info:"], capture_output=True, text=True, check=True)
    return float(out.stdout)


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class VideoPageTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER)
        self.app = ui.start(BINARY, self.server.app_args())
        self.window = self.app.window()
        # Home is drawn once its first answers are in; the channel column shows then.
        wait_for(lambda: spread(ui.shot("video-home"), "120x600+0+105") >= 0.01, 30, interval=1,
                 what="the home page's channel column")
        time.sleep(1)

    def tearDown(self):
        output = self.app.stop()
        self.app.cleanup()
        self.server.stop()
        if self._outcome.result.failures or self._outcome.result.errors:
            sys.stderr.write(output)

    def events(self, name):
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db")) as db:
            rows = db.execute("SELECT body FROM tracking WHERE name = ? ORDER BY id", (name,)).fetchall()
        return [json.loads(json.loads(body)["content"]) for (body,) in rows]

    def free_episodes(self, drama_id):
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db")) as db:
            return db.execute("SELECT free_ep FROM dramas WHERE id = ?", (drama_id,)).fetchone()[0]

    def open_first_cover(self):
        clicks = len(self.events("CLICK"))
        ui.open_first_cover(self.server, lambda: len(self.events("CLICK")) > clicks)
        return self.events("CLICK")[-1]["dramaId"]

    def frame_shown(self, name):
        # The controls hide 3 s after the last move: rest the pointer on the side panel.
        ui.rest()

        def decoded():
            path = ui.shot(name)
            return spread(path, "1490x700+0+200") > 0.05
        wait_for(decoded, 20, interval=0.5, what="a decoded frame")

    def test_a_cover_plays_advances_and_back_returns_with_one_play_event(self):
        self.open_first_cover()
        self.frame_shown("video-first-frame.png")
        # 4 s clips: with "连播" on the second episode starts and the first one's PLAY arrives.
        wait_for(lambda: len(self.events("PLAY")) == 1, 15, what="the advance")
        # The episode continuous play left was watched to its end.
        self.assertLessEqual(abs(int(self.events("PLAY")[0]["playTime"]) - CLIP_SECONDS), 1, self.events("PLAY"))
        self.frame_shown("video-second-episode.png")

        ui.tap("连播")
        time.sleep(7)
        ui.shot("video-continuous-off")
        self.assertEqual(len(self.events("PLAY")), 1)

        # The controls show on a move and fade in before the back control takes taps: move until the back
        # arrow is drawn over the black bar beside the picture.
        def controls_shown():
            ui.move(PLAYER_CENTRE)
            ui.move(BACK)
            time.sleep(0.4)
            return spread(ui.shot("video-controls"), "40x40+12+122") > 0.02
        wait_for(controls_shown, 10, what="the controls")
        ui.tap("返回")
        wait_for(lambda: len(self.events("PLAY")) == 2, 10, what="the PLAY of leaving")
        time.sleep(1)
        ui.shot("video-back-to-channel")

        ui.tap(self.server.channel()[1][0])
        self.frame_shown("video-reopened.png")
        time.sleep(1)
        self.assertEqual(len(self.events("PLAY")), 2)

    def test_a_locked_episode_signed_out_asks_for_login_and_nothing_advances(self):
        drama_id = self.open_first_cover()
        self.frame_shown("video-before-lock.png")
        shown = time.monotonic()
        free = self.free_episodes(drama_id)
        time.sleep(1)
        ui.tap(episode_tile(free))
        watched = time.monotonic() - shown
        self.frame_shown("video-last-free-episode.png")
        # The tap's own PLAY report may still be on its way; count once it has landed.
        time.sleep(1.5)
        plays = len(self.events("PLAY"))
        # It says how long the episode left by the tap was watched.
        self.assertGreaterEqual(plays, 1)
        self.assertLessEqual(abs(int(self.events("PLAY")[0]["playTime"]) - watched), 1, (watched, self.events("PLAY")))
        time.sleep(7)
        ui.shot("video-login-on-lock")
        self.assertEqual(len(self.events("PLAY")), plays)

    def test_a_guess_tile_switches_the_drama_in_place(self):
        self.open_first_cover()
        self.frame_shown("video-before-guess.png")
        # 4 s clips: without "连播" no advance (and no lock dialog) reports a PLAY of its own meanwhile.
        ui.tap("连播")
        ui.wheel(SIDE_PANEL, 15)
        time.sleep(0.5)
        plays = len(self.events("PLAY"))
        ui.click(ui.centre(guess_tiles()[0]))
        wait_for(lambda: len(self.events("PLAY")) > plays, 15, what="the replaced player's PLAY")
        self.frame_shown("video-after-guess.png")

    def test_the_last_episode_sends_play_complete_and_nothing_follows(self):
        # Every episode free before the page opens: no lock dialog stops the walk, whichever episode the
        # 4 s clips have reached when the tap lands.
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db"), timeout=10) as db:
            db.execute("UPDATE dramas SET free_ep = total_ep")
        drama_id = self.open_first_cover()
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db"), timeout=10) as db:
            total = db.execute("SELECT total_ep FROM dramas WHERE id = ?", (drama_id,)).fetchone()[0]
        self.frame_shown("video-before-last.png")
        ui.tap(episode_tile(total))
        wait_for(lambda: self.events("PLAY_COMPLETE"), 20, what="PLAY_COMPLETE")
        self.assertEqual(self.events("PLAY_COMPLETE"), [{"dramaId": drama_id}])
        plays = len(self.events("PLAY"))
        time.sleep(3)
        self.assertEqual(len(self.events("PLAY")), plays)
        self.assertEqual(len(self.events("PLAY_COMPLETE")), 1)

    def test_full_screen_by_key_and_back_by_escape(self):
        self.open_first_cover()
        self.frame_shown("video-windowed.png")
        # Without "连播" no lock dialog comes up at the end of the free episodes to take the keys.
        ui.tap("连播")
        ui.xdo("windowsize", self.window, 1280, 720)
        wait_for(lambda: App.geometry(self.window)[2:] == (1280, 720), 5, what="the resize")
        x, y, _, _ = App.geometry(self.window)
        side_panel = f"200x300+{x + 1040}+{y + 150}"

        def panel_spread(name):
            ui.move((x + 500, y + 700))
            time.sleep(0.5)
            return spread(ui.shot(name), side_panel)
        self.assertGreater(panel_spread("video-windowed-1280"), 0.02)
        # A click on the picture gives the player the keys (and pauses it; the second click plays again).
        ui.click((x + 500, y + 400))
        ui.click((x + 500, y + 400))
        ui.key("f")
        # The player covers the whole window, side panel included. (Xvfb runs no window manager, so the
        # full-screen request leaves the window's own size as it is.)
        wait_for(lambda: panel_spread("video-full-screen") < 0.01, 5, what="full screen")
        ui.key("Escape")
        wait_for(lambda: panel_spread("video-full-screen-left") > 0.02, 5, what="the side panel back")

if __name__ == "__main__":
    unittest.main()
