"""The mini-player end to end, under a private session bus: the button on the player controls moves the picture
into a small window on top, which plays on through an automatic next episode while the main window is
minimised, and its "回到完整窗口" brings the full window back at the same second, playing on there. Opened again
by its key, it gives way to the full window when the next episode is locked and the login dialog asks."""
import os
import sqlite3
import subprocess
import sys
import time
import unittest

from e2e import App, Server, screenshot, wait_for
from test_media_keys import BINARY, FIRST_CHANNEL, FIRST_CHANNEL_COVER, SERVER, SHOTS, call, click, number, \
    on_bus, status, title
from test_playback import spreads

SIDE_PANEL = 430
PLAYER_TOP = 110
MINIMISE = (1780, 20)
LOG_RULES = "tangliguo.startup.info=true;tangliguo.video.info=true;tangliguo.dialog.info=true"


def mini_button(width):
    """The mini-player button at the right end of the controls' top bar, over the player."""
    return width - SIDE_PANEL - 38, PLAYER_TOP + 32


def show_controls(x, y):
    # A move over the picture brings the bars back.
    subprocess.run(["xdotool", "mousemove", str(x - 40), str(y + 200), "mousemove", str(x - 35), str(y + 200)],
                   check=True)
    time.sleep(0.3)


def mini_window():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^小窗播放"], capture_output=True,
                         text=True)
    return out.stdout.split()[0] if out.stdout.split() else None


def seconds():
    return number("Position") / 1e6


@unittest.skipUnless(SERVER and os.environ.get("DBUS_SESSION_BUS_ADDRESS"),
                     "needs tangliguo-server and a session bus of its own (dbus-run-session)")
class MiniPlayerTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--clip-seconds", "12", "--clip-size", "180x320"])
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db"), timeout=10) as db:
            db.execute("UPDATE dramas SET free_ep = 2")
        os.makedirs(SHOTS, exist_ok=True)
        self.app = App(BINARY, self.server.app_args(), session_bus=True,
                       log_path=os.path.join(SHOTS, "mini-player.log"), extra_env={"QT_LOGGING_RULES": LOG_RULES})

    def tearDown(self):
        self.app.stop()
        if self._outcome.result.failures or self._outcome.result.errors:
            sys.stderr.write(self.app.log())
        self.app.cleanup()
        self.server.stop()

    def episode(self):
        return title().rpartition(" ")[2]

    def test_the_mini_player_plays_on_through_the_next_episode_and_returns_at_the_same_second(self):
        window = self.app.window()
        App.place(window)
        time.sleep(2)
        click(*FIRST_CHANNEL)
        time.sleep(2)

        def opened():
            click(*FIRST_CHANNEL_COVER)
            try:
                return wait_for(on_bus, 8, what="the media controls")
            except AssertionError:
                return False
        wait_for(opened, 30, what="the video page")
        wait_for(lambda: status() == "Playing" and seconds() >= 1, 20, what="the first episode playing")
        first = self.episode()

        # The button and its tooltip, at both window sizes; the mini-player opens at 1920 × 1080.
        for width, height in ((1280, 720), (1920, 1080)):
            App.place(window, width, height)
            time.sleep(0.5)
            show_controls(*mini_button(width))
            subprocess.run(["xdotool", "mousemove", *map(str, mini_button(width))], check=True)
            time.sleep(1)
            screenshot(os.path.join(SHOTS, f"mini-player-button-{width}.png"))
        click(*mini_button(1920))
        mini = wait_for(mini_window, 10, what="the mini-player window")
        x, y, w, h = App.geometry(mini)
        self.assertLess(w, h, "upright, as the episodes are")
        self.assertEqual((x + w, y + h), (1920 - 24, 1080 - 24))
        self.assertIn("mini-player opened", self.app.log())
        above = subprocess.run(["xprop", "-id", mini, "_NET_WM_STATE"], capture_output=True, text=True).stdout
        self.assertIn("_NET_WM_STATE_ABOVE", above, "asks the window manager to keep it on top")

        # The main window minimised; the mini-player plays on into the next episode by itself.
        click(*MINIMISE)
        wait_for(lambda: self.episode() != first and seconds() >= 2, 30, interval=0.2,
                 what="the next episode playing in the mini-player")
        self.assertEqual(status(), "Playing")
        subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2)], check=True)
        time.sleep(0.5)
        screenshot(os.path.join(SHOTS, "mini-player-1920.png"))
        shot = screenshot(os.path.join(SHOTS, "mini-player-window.png"), mini)
        self.assertGreater(spreads([shot])[0], 0.05, "a picture in the mini-player")

        # Back to the full window at the same second, and on playing there.
        call("Pause")
        wait_for(lambda: status() == "Paused", 10, what="the pause")
        left = seconds()
        click(x + w - 22, y + 22)
        wait_for(lambda: mini_window() is None, 10, what="the mini-player gone")
        self.assertIn("back to the full window", self.app.log())
        self.assertAlmostEqual(seconds(), left, delta=0.3)
        call("Play")
        wait_for(lambda: seconds() >= left + 1, 10, what="playing on in the full window")
        subprocess.run(["xdotool", "mousemove", "1700", "1060"], check=True)
        time.sleep(0.5)
        back = screenshot(os.path.join(SHOTS, "mini-player-back-1920.png"))
        subprocess.run(["convert", back, "-crop", f"{1920 - SIDE_PANEL}x700+0+200", back + ".player.png"],
                       check=True)
        self.assertGreater(spreads([back + ".player.png"])[0], 0.05, "the picture back in the full window")
        self.assertNotIn("playback failed", self.app.log())
        self.assertNotIn("resumed at", self.app.log())

        # Again by its key; the third episode is locked: the login dialog opens in the full window.
        subprocess.run(["xdotool", "key", "i"], check=True)
        wait_for(mini_window, 10, what="the mini-player again")
        wait_for(lambda: "dialog Login" in self.app.log(), 20, what="the login dialog")
        wait_for(lambda: mini_window() is None, 10, what="the mini-player gone for the dialog")
        self.assertEqual(self.app.log().count("back to the full window"), 2)
        time.sleep(1)
        screenshot(os.path.join(SHOTS, "mini-player-lock-1920.png"))


if __name__ == "__main__":
    unittest.main()
