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

import ui
from e2e import App, Server, wait_for
from test_media_keys import BINARY, PLAYER_CENTRE, SERVER, call, number, on_bus, status, title
from test_playback import spreads

SIDE_PANEL = 430
LOG_RULES = "tangliguo.startup.info=true;tangliguo.video.info=true;tangliguo.dialog.info=true"


def show_controls():
    # A move over the picture brings the bars back.
    ui.move((PLAYER_CENTRE[0] - 200, PLAYER_CENTRE[1]))
    ui.move((PLAYER_CENTRE[0] - 195, PLAYER_CENTRE[1]))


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
        # Two free episodes: the third asks for a login.
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db"), timeout=10) as db:
            db.execute("UPDATE dramas SET free_ep = 2")
        os.makedirs(ui.SHOTS, exist_ok=True)
        self.app = ui.start(BINARY, self.server.app_args(), log_path=os.path.join(ui.SHOTS, "mini-player.log"),
                            extra_env={"QT_LOGGING_RULES": LOG_RULES})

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
        ui.open_first_cover(self.server, on_bus, 40)
        wait_for(lambda: status() == "Playing" and seconds() >= 1, 20, what="the first episode playing")
        first = self.episode()

        # The button and its tooltip, at both window sizes; the mini-player opens at 1920 × 1080.
        for width, height in ((1280, 720), (1920, 1080)):
            App.place(window, width, height)
            show_controls()
            ui.move(ui.find("小窗播放"))
            time.sleep(1)
            ui.shot(f"mini-player-button-{width}")
        show_controls()
        ui.tap("小窗播放")
        mini = wait_for(mini_window, 10, what="the mini-player window")
        x, y, w, h = App.geometry(mini)
        self.assertLess(w, h, "upright, as the episodes are")
        self.assertEqual((x + w, y + h), (1920 - 24, 1080 - 24))
        self.assertIn("mini-player opened", self.app.log())
        above = subprocess.run(["xprop", "-id", mini, "_NET_WM_STATE"], capture_output=True, text=True).stdout
        self.assertIn("_NET_WM_STATE_ABOVE", above, "asks the window manager to keep it on top")

        # The main window minimised; the mini-player plays on into the next episode by itself.
        ui.tap("最小化")
        wait_for(lambda: self.episode() != first and seconds() >= 2, 30, interval=0.2,
                 what="the next episode playing in the mini-player")
        self.assertEqual(status(), "Playing")
        ui.move((x + w // 2, y + h // 2))
        time.sleep(0.5)
        ui.shot("mini-player-1920")
        shot = ui.shot("mini-player-window", mini)
        self.assertGreater(spreads([shot])[0], 0.05, "a picture in the mini-player")

        # Back to the full window at the same second, and on playing there. The full window's note has a
        # button of the same name: the mini-player's is the one inside it.
        call("Pause")
        wait_for(lambda: status() == "Paused", 10, what="the pause")
        left = seconds()
        ui.move((x + w // 2, y + h // 2 + 5))
        back = [box for name, box in ui.controls() if name == "回到完整窗口" and box[0] >= x and box[1] >= y]
        self.assertEqual(len(back), 1, ui.controls())
        ui.click(ui.centre(back[0]))
        wait_for(lambda: mini_window() is None, 10, what="the mini-player gone")
        self.assertIn("back to the full window", self.app.log())
        # Whole seconds: on a loaded machine the frame the pause stopped at is drawn, and its time told, only
        # once the full window draws again, and that frame may be in the next second.
        self.assertIn(seconds() - left, (0, 1))
        call("Play")
        wait_for(lambda: seconds() >= left + 1, 10, what="playing on in the full window")
        ui.rest()
        time.sleep(0.5)
        full = ui.shot("mini-player-back-1920")
        subprocess.run(["convert", full, "-crop", f"{1920 - SIDE_PANEL}x700+0+200", full + ".player.png"],
                       check=True)
        self.assertGreater(spreads([full + ".player.png"])[0], 0.05, "the picture back in the full window")
        self.assertNotIn("playback failed", self.app.log())
        self.assertNotIn("resumed at", self.app.log())

        # Again by its key; the third episode is locked: the login dialog opens in the full window.
        ui.key("i")
        wait_for(mini_window, 10, what="the mini-player again")
        wait_for(lambda: "dialog Login" in self.app.log(), 20, what="the login dialog")
        wait_for(lambda: mini_window() is None, 10, what="the mini-player gone for the dialog")
        self.assertEqual(self.app.log().count("back to the full window"), 2)
        time.sleep(1)
        # The episode's last frame in the full window, beside the dialog centred over it (the strip left of it).
        lock = ui.shot("mini-player-lock-1920")
        subprocess.run(["convert", lock, "-crop", "640x700+0+200", lock + ".player.png"], check=True)
        self.assertGreater(spreads([lock + ".player.png"])[0], 0.05, "the last frame behind the login dialog")


if __name__ == "__main__":
    unittest.main()
