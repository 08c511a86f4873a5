"""The mini-player end to end, under a private session bus and on a display of its own with a window manager,
so a minimised main window is really hidden: the button on the player controls moves the picture into a
small window on top, which resizes from its corner, shows the seek bar's preview inside itself and plays on
through an automatic next episode while the main window is iconified, and its "回到完整窗口" brings the full
window back, mapped and on top, at the same second, playing on there. Opened again by its key, it gives way
to the full window when the next episode is locked and the login dialog asks."""
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

import ui
from e2e import App, Server, wait_for
from test_media_keys import BINARY, PLAYER_CENTRE, SERVER, call, number, on_bus, status, title
from test_playback import spreads

SIDE_PANEL = 430
LOG_RULES = "tangliguo.startup.info=true;tangliguo.video.info=true;tangliguo.dialog.info=true"


class Desktop:
    """An X display of the walk's own with a light window manager on it, which honours "keep above" and
    iconifies minimised windows; the other walks run without one."""

    def __init__(self, width, height):
        self.saved = os.environ.get("DISPLAY")
        self.home = tempfile.mkdtemp(prefix="tlg-wm-")
        self.xvfb = self.wm = None
        try:
            self._start_server(width, height)
            self._start_wm()
        except AssertionError:
            self.stop()
            raise

    def _start_server(self, width, height):
        # Without -noreset the server starts afresh whenever its last client goes, and a client connecting
        # just then is turned away. A display that does not answer at all is replaced.
        said = []
        for attempt in range(3):
            log_path = os.path.join(self.home, f"xvfb-{attempt}.log")
            read, write = os.pipe()
            with open(log_path, "w") as log:
                self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                              f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                                             pass_fds=(write,),
                                             stdout=log, stderr=subprocess.STDOUT)
            os.close(write)
            with os.fdopen(read) as announced:
                number = announced.readline().strip()
            os.environ["DISPLAY"] = f":{number}"
            try:
                wait_for(lambda: subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                capture_output=True).returncode == 0, 10, what="the display")
                return
            except AssertionError:
                self._end(self.xvfb)
                with open(log_path) as log:
                    said.append(f":{number}: {log.read()}")
        raise AssertionError("no display of the walk's own: " + " | ".join(said))

    def _start_wm(self):
        # Its stock settings, whatever the user running the walk has set up.
        env = dict(os.environ, XDG_CONFIG_HOME=self.home, XDG_CACHE_HOME=self.home, XDG_DATA_HOME=self.home)
        log_path = os.path.join(self.home, "openbox.log")
        with open(log_path, "w") as log:
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            wait_for(lambda: "window id" in root_property("_NET_SUPPORTING_WM_CHECK"), 20,
                     what="the window manager")
        except AssertionError:
            with open(log_path) as log:
                raise AssertionError(f"the window manager did not start on {os.environ['DISPLAY']}: {log.read()}")

    @staticmethod
    def _end(process):
        if process is None or process.poll() is not None:
            return
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def stop(self):
        self._end(self.wm)
        self._end(self.xvfb)
        shutil.rmtree(self.home, ignore_errors=True)
        if self.saved is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self.saved


def root_property(name):
    return subprocess.run(["xprop", "-root", name], capture_output=True, text=True).stdout


def stacking():
    """The managed windows from the bottom to the top."""
    listed = root_property("_NET_CLIENT_LIST_STACKING").partition("#")[2]
    return [int(w, 16) for w in listed.replace(",", " ").split()]


def on_top(window):
    return stacking()[-1:] == [int(window)]


def wm_state(window):
    out = subprocess.run(["xprop", "-id", window, "WM_STATE"], capture_output=True, text=True).stdout
    return out.partition("window state:")[2].split()[0] if "window state:" in out else None


def shown(window):
    return window in ui.windows(".")


def show_controls(centre=PLAYER_CENTRE):
    # A move over the picture brings the bars back.
    ui.move((centre[0] - 200, centre[1]))
    ui.move((centre[0] - 195, centre[1]))


def mini_window():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^小窗播放"], capture_output=True,
                         text=True)
    return out.stdout.split()[0] if out.stdout.split() else None


def seconds():
    return number("Position") / 1e6


def crop_of(path, crop):
    subprocess.run(["convert", path, "-crop", crop, "+repage", path + ".crop.png"], check=True)
    return path + ".crop.png"


def difference(first, second, crop):
    """Root-mean-square difference (0 … 1) of two screenshots inside a crop "WxH+X+Y"."""
    out = subprocess.run(["convert", first, second, "-crop", crop, "+repage", "-compose", "difference",
                          "-composite", "-colorspace", "Gray", "-format", "%[fx:sqrt(mean*mean+standard_deviation"
                          "*standard_deviation)]", "info:"], capture_output=True, text=True, check=True)
    return float(out.stdout)


def drag(start, delta, steps=8):
    """Presses at `start`, moves by `delta` in steps as a hand does, and lets go."""
    ui.move(start)
    ui.xdo("mousedown", 1)
    for step in range(1, steps + 1):
        ui.move((start[0] + delta[0] * step // steps, start[1] + delta[1] * step // steps))
    ui.xdo("mouseup", 1)


def resize(window, start, delta, done):
    """Drags a grip of `window` until `done(geometry)`. On a loaded machine a window just shown can miss the
    first drag (its size does not change at all); a hand would drag again, and so does this, once."""
    before = App.geometry(window)
    drag(start, delta)
    try:
        wait_for(lambda: done(App.geometry(window)), 5, what="the mini-player resized")
    except AssertionError:
        if App.geometry(window) != before:
            raise
        drag(start, delta)
        wait_for(lambda: done(App.geometry(window)), 10, what="the mini-player resized")


@unittest.skipUnless(SERVER and os.environ.get("DBUS_SESSION_BUS_ADDRESS"),
                     "needs tangliguo-server and a session bus of its own (dbus-run-session)")
class MiniPlayerTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--clip-seconds", "12", "--clip-size", "180x320"])
        # Two free episodes: the third asks for a login.
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db"), timeout=10) as db:
            db.execute("UPDATE dramas SET free_ep = 2")
        os.makedirs(ui.SHOTS, exist_ok=True)
        self.desktop = None
        self.app = None

    def begin(self, width, height):
        """The app on a desktop of that size, in a window as big as the screen."""
        self.desktop = Desktop(width, height)
        self.app = ui.start(BINARY, self.server.app_args(), size=(width, height),
                            log_path=os.path.join(ui.SHOTS, f"mini-player-{width}.log"),
                            extra_env={"QT_LOGGING_RULES": LOG_RULES})

    def tearDown(self):
        if self.app:
            self.app.stop()
            if self._outcome.result.failures or self._outcome.result.errors:
                sys.stderr.write(self.app.log())
            self.app.cleanup()
        if self.desktop:
            self.desktop.stop()
        self.server.stop()

    def preview_inside(self, mini, box, point, name):
        """Over the paused picture, a pointer resting on the seek bar at `point` draws a picture above the bar
        that keeps off the window's sides."""
        x, y, w, h = box
        ui.move((x + w // 2, y + h // 2))
        ui.move((x + w // 2, y + h // 2 + 5))
        time.sleep(0.5)  # the bars fade in
        without = ui.shot(name + "-without", mini)
        ui.move(point)
        top = h // 2 - 70
        wait_for(lambda: difference(without, ui.shot(name, mini), f"{w - 8}x{h // 2}+4+{top}") > 0.05, 10,
                 what="the seek preview in the mini-player")
        shot = os.path.join(ui.SHOTS, name + ".png")
        self.assertGreater(spreads([crop_of(shot, f"{w - 8}x{h // 2}+4+{top}")])[0], 0.05,
                           "a picture, not a flat box")
        for side in (f"3x{h // 2}+0+{top}", f"3x{h // 2}+{w - 3}+{top}"):
            self.assertLess(difference(without, shot, side), 0.01, "the preview inside the window")

    def episode(self):
        return title().rpartition(" ")[2]

    def test_on_a_small_screen_it_opens_smaller_shows_the_preview_inside_and_resizes_from_a_side(self):
        self.begin(1280, 720)
        self.app.window()
        ui.open_first_cover(self.server, on_bus, 40)
        wait_for(lambda: status() == "Playing" and seconds() >= 1, 20, what="the first episode playing")
        show_controls()
        ui.tap("小窗播放")
        mini = wait_for(mini_window, 10, what="the mini-player window")
        place = wait_for(lambda: App.geometry(mini)[2] > 1 and App.geometry(mini), 10, what="its place")
        self.assertEqual(place, (1054, 336, 202, 360))
        x, y, w, h = place

        call("Pause")
        wait_for(lambda: status() == "Paused", 10, what="the pause")
        self.preview_inside(mini, place, (x + 16, y + h - 50), "mini-player-preview-1280")
        ui.shot("mini-player-preview-1280-screen")

        # Narrower by its left side: the right side and the top stay.
        resize(mini, (x + 2, y + h // 2), (40, 0), lambda geometry: geometry[2] < w)
        nx, ny, nw, nh = App.geometry(mini)
        self.assertEqual((nx + nw, ny), (x + w, y))
        self.assertEqual(nh, 320, "no smaller than its smallest")
        ui.move((nx + nw // 2, ny + nh // 2))
        time.sleep(0.5)
        ui.shot("mini-player-1280")

    def test_the_mini_player_plays_on_through_the_next_episode_and_returns_at_the_same_second(self):
        self.begin(1920, 1080)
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
        x, y, w, h = wait_for(lambda: App.geometry(mini)[2] > 1 and App.geometry(mini), 10, what="its place")
        self.assertLess(w, h, "upright, as the episodes are")
        self.assertEqual((x + w, y + h), (1920 - 24, 1080 - 24))
        self.assertIn("mini-player opened", self.app.log())
        above = subprocess.run(["xprop", "-id", mini, "_NET_WM_STATE"], capture_output=True, text=True).stdout
        self.assertIn("_NET_WM_STATE_ABOVE", above, "the window manager keeps it on top")
        wait_for(lambda: on_top(mini), 10, what="the mini-player above the main window")

        # Bigger by its top left corner: the bottom right stays, and it stays upright.
        resize(mini, (x + 3, y + 3), (-90, -160), lambda geometry: geometry[3] == h + 160)
        x, y, w, h = App.geometry(mini)
        self.assertEqual((x + w, y + h), (1920 - 24, 1080 - 24))
        self.assertAlmostEqual(w / h, 9 / 16, delta=0.01)

        # The main window minimised, really hidden by the window manager; the mini-player plays on into the
        # next episode by itself, where and as big as it was.
        ui.tap("最小化")
        wait_for(lambda: wm_state(window) == "Iconic" and not shown(window), 10, what="the main window iconified")
        wait_for(lambda: self.episode() != first and seconds() >= 2, 30, interval=0.2,
                 what="the next episode playing in the mini-player")
        self.assertEqual(status(), "Playing")
        self.assertEqual(App.geometry(mini), (x, y, w, h))
        self.assertTrue(shown(mini))
        self.assertTrue(on_top(mini), "still on top")
        self.assertEqual(wm_state(window), "Iconic")
        ui.move((x + w // 2, y + h // 2))
        time.sleep(0.5)
        ui.shot("mini-player-1920")
        shot = ui.shot("mini-player-window", mini)
        self.assertGreater(spreads([shot])[0], 0.05, "a picture in the mini-player")

        # Paused, a pointer resting on its seek bar near the right end draws the picture of that moment above
        # the bar, inside the small window.
        call("Pause")
        wait_for(lambda: status() == "Paused", 10, what="the pause")
        self.preview_inside(mini, (x, y, w, h), (x + w - 20, y + h - 50), "mini-player-preview-1920")

        # Back to the full window at the same second, mapped and on top, and on playing there. The full
        # window's note has a button of the same name: the mini-player's is the one inside it.
        left = seconds()
        ui.move((x + w // 2, y + h // 2 + 5))
        back = [box for name, box in ui.controls() if name == "回到完整窗口" and box[0] >= x and box[1] >= y]
        self.assertEqual(len(back), 1, ui.controls())
        ui.click(ui.centre(back[0]))
        wait_for(lambda: mini_window() is None, 10, what="the mini-player gone")
        self.assertIn("back to the full window", self.app.log())
        wait_for(lambda: wm_state(window) == "Normal" and shown(window), 10, what="the main window mapped")
        wait_for(lambda: on_top(window), 10, what="the main window on top")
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
        self.assertGreater(spreads([crop_of(lock, "640x700+0+200")])[0], 0.05, "the last frame behind the login dialog")


if __name__ == "__main__":
    unittest.main()
