"""The video page as a desktop player: under a private session bus the media controls (MPRIS) name the drama
and episode and drive the player; keys switch episodes and change and mute the volume, which a restart keeps;
the controls leave the bus with the page. On the way, the accessibility tree (AT-SPI) names the top bar, the
covers, a dialog's buttons and the player controls."""
import os
import re
import sqlite3
import subprocess
import sys
import time
import unittest

import a11y
import ui
from e2e import Server, wait_for

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")

# Design positions of the picture; the window is made 1920 × 1080 so that design pixels are screen pixels.
PLAYER_CENTRE = (745, 595)
NAME = "org.mpris.MediaPlayer2.tangliguo"
PATH = "/org/mpris/MediaPlayer2"
PLAYER = "org.mpris.MediaPlayer2.Player"


def gdbus(*args):
    return subprocess.run(["gdbus", "call", "--session", "--dest", NAME, "--object-path", PATH, *args],
                          capture_output=True, text=True, timeout=10)


def call(method, *args):
    out = gdbus("--method", f"{PLAYER}.{method}", *args)
    assert out.returncode == 0, out.stderr
    return out.stdout


def prop(name):
    out = gdbus("--method", "org.freedesktop.DBus.Properties.Get", PLAYER, name)
    return out.stdout if out.returncode == 0 else None


def on_bus():
    out = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                          "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", NAME],
                         capture_output=True, text=True, timeout=10)
    return "true" in out.stdout


def status():
    value = prop("PlaybackStatus")
    return re.search(r"'(\w+)'", value).group(1) if value else None


def number(name):
    value = prop(name)
    return float(re.search(r"<(?:int64 |double )?(-?[\d.]+)>", value).group(1)) if value else None


def title():
    value = prop("Metadata") or ""
    found = re.search(r"'xesam:title': <'([^']*)'>", value)
    return found.group(1) if found else ""


@unittest.skipUnless(SERVER and os.environ.get("DBUS_SESSION_BUS_ADDRESS"),
                     "needs tangliguo-server and a session bus of its own (dbus-run-session)")
class MediaKeysTest(unittest.TestCase):
    def setUp(self):
        # Clips long enough that no episode ends during the walk.
        self.server = Server(SERVER, extra=["--clip-seconds", "30", "--clip-size", "180x320"])
        # Every episode free: the walk switches episodes without dialogs.
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db"), timeout=10) as db:
            db.execute("UPDATE dramas SET free_ep = total_ep")
        self.app = None

    def tearDown(self):
        output = self.app.stop() if self.app else ""
        if self.app:
            self.app.cleanup()
        self.server.stop()
        if self._outcome.result.failures or self._outcome.result.errors:
            sys.stderr.write(output)

    def start(self, home=None, accessibility=False):
        self.app = ui.start(BINARY, self.server.app_args(), home=home)
        time.sleep(3)
        self.assertFalse(on_bus(), "media controls before any video page")
        if accessibility:
            self.check_home_accessibility()
        ui.open_first_cover(self.server, on_bus, 40)
        # Playing for a second: the episode opened and started (it may be opened twice while the page loads).
        wait_for(lambda: status() == "Playing" and number("Position") >= 1000000, 30, what="playback")
        # The keys go to the player once it was clicked (a click also pauses or plays); the clips are short,
        # so the walk goes on paused.
        ui.click(PLAYER_CENTRE)
        self.pause()

    def check_home_accessibility(self):
        wait_for(lambda: a11y.named(a11y.controls()) >= {"首页", "搜索", "登录", "最小化", "关闭"}, 20,
                 what="the top bar in the accessibility tree")
        channel, titles = self.server.channel()
        ui.tap(channel)
        wait_for(lambda: set(titles) & a11y.named(a11y.controls()), 20, what="named covers")
        ui.tap("登录")
        wait_for(lambda: {"关闭", "获取验证码"} <= a11y.named(a11y.controls()), 20, what="the login dialog's buttons")
        self.assertIn("同意用户协议", a11y.named(a11y.controls(), "check box"))
        # The dialog's own "关闭", below the window's.
        ui.tap("关闭", nth=-1)
        time.sleep(1)

    def pause(self):
        call("Pause")
        wait_for(lambda: status() == "Paused", 20, what="the pause")

    def episode(self):
        found = re.search(r" 第(\d+)集$", title())
        return int(found.group(1)) if found else 0

    def switched_to(self, number, what):
        """Waits until episode `number` plays, then pauses it."""
        wait_for(lambda: self.episode() == number, 15, what=what)
        self.pause()

    def test_media_controls_and_keys_drive_the_player_and_the_volume_survives_a_restart(self):
        self.start(accessibility=True)
        controls = a11y.controls()
        self.assertLessEqual({"返回", "静音", "全屏"}, a11y.named(controls), controls)
        self.assertTrue({"播放", "暂停"} & a11y.named(controls))
        self.assertTrue([name for name in a11y.named(controls) if re.fullmatch(r"第\d+集(，未解锁)?", name)])
        self.assertIn("播放进度", a11y.named(controls, "slider"))
        first = self.episode()
        self.assertIn(first, (1, 2))
        drama = title().removesuffix(f" 第{first}集")
        self.assertTrue(drama)
        metadata = prop("Metadata")
        self.assertIn(f"'xesam:album': <'{drama}'>", metadata)
        art = wait_for(lambda: re.search(r"'mpris:artUrl': <'file://([^']+)'>", prop("Metadata")), 10,
                       what="the cover as art").group(1)
        self.assertTrue(os.path.getsize(art) > 0)
        self.assertIn("mpris:length", metadata)

        # Play/pause, then a seek and a position while paused.
        call("PlayPause")
        wait_for(lambda: status() == "Playing", 20, what="PlayPause playing")
        call("PlayPause")
        wait_for(lambda: status() == "Paused", 20, what="PlayPause pausing")
        trackid = re.search(r"'mpris:trackid': <objectpath '([^']+)'>", prop("Metadata")).group(1)
        call("SetPosition", trackid, "0")
        wait_for(lambda: number("Position") == 0, 20, what="SetPosition 0")
        call("Seek", "2000000")
        wait_for(lambda: 1000000 <= number("Position") <= 3000000, 20, what="Seek by 2 s")
        ui.shot("media-keys-paused")

        # Next and previous episode, through the bus and by key.
        call("Next")
        self.switched_to(first + 1, "Next")
        call("Previous")
        self.switched_to(first, "Previous")
        ui.key("n")
        self.switched_to(first + 1, "N")
        ui.key("p")
        self.switched_to(first, "P")

        # Volume by key: down twice, then mute (the bus reads a muted player as 0).
        self.assertEqual(number("Volume"), 1.0)
        ui.key("Down")
        ui.key("Down")
        wait_for(lambda: number("Volume") == 0.9, 20, what="the volume down by 10")
        ui.key("F1")
        time.sleep(0.5)
        ui.shot("media-keys-help")
        ui.key("Escape")
        ui.key("m")
        wait_for(lambda: number("Volume") == 0, 20, what="the mute")

        # Back on the home page the media controls are gone.
        ui.move(PLAYER_CENTRE)
        time.sleep(0.6)
        ui.tap("返回")
        wait_for(lambda: not on_bus(), 20, what="the media controls leaving the bus")

        # Another run keeps the volume and the mute.
        home = self.app.home
        self.app.stop()
        self.start(home)
        self.assertEqual(number("Volume"), 0)
        ui.key("m")
        wait_for(lambda: number("Volume") == 0.9, 20, what="the remembered volume")


if __name__ == "__main__":
    unittest.main()
