"""Playback speed end to end, under a private session bus: the controls' speed menu and the media controls'
Rate set it, the position then runs at that speed, a rate between or beyond the steps plays at the nearest
one, holding the forward key or a button on the picture plays at 2× until let go, and a restart keeps the
chosen speed."""
import subprocess
import sys
import time
import unittest

import test_media_keys as media
import ui
from e2e import App, wait_for
from test_media_keys import NAME, PATH, PLAYER, PLAYER_CENTRE, call, number, status


def set_rate(rate):
    out = subprocess.run(["gdbus", "call", "--session", "--dest", NAME, "--object-path", PATH, "--method",
                          "org.freedesktop.DBus.Properties.Set", PLAYER, "Rate", f"<{float(rate)}>"],
                         capture_output=True, text=True, timeout=10)
    assert out.returncode == 0, out.stderr


def show_controls():
    # A move over the picture brings the bars back.
    ui.move((PLAYER_CENTRE[0] - 200, PLAYER_CENTRE[1] - 200))
    ui.move((PLAYER_CENTRE[0] - 195, PLAYER_CENTRE[1] - 200))
    time.sleep(0.3)


# Reuses the media-keys walk's back end and its way to a playing, paused video page.
class SpeedTest(media.MediaKeysTest):
    test_media_controls_and_keys_drive_the_player_and_the_volume_survives_a_restart = None

    def advance_per_second(self, seconds):
        """The position's advance per second of wall clock while playing, over about `seconds`, read at the
        ticks of the whole-second position so both ends are at the same phase."""
        def tick():
            was = number("Position")
            now = wait_for(lambda: number("Position") != was and number("Position"), 5, interval=0.02,
                           what="the position running")
            return now, time.monotonic()
        call("Play")
        wait_for(lambda: status() == "Playing", 20, what="playing")
        begin, t0 = tick()
        time.sleep(seconds - 0.5)
        end, t1 = tick()
        self.pause()
        return (end - begin) / 1e6 / (t1 - t0)

    def test_speed_from_the_controls_the_media_controls_and_a_hold_and_a_restart_keeps_it(self):
        self.start()
        self.assertEqual(number("Rate"), 1.0)
        self.assertEqual(number("MinimumRate"), 0.75)
        self.assertEqual(number("MaximumRate"), 3.0)

        # The controls' menu, at both sizes.
        window = self.app.window()
        for width, height in ((1280, 720), (1920, 1080)):
            App.place(window, width, height)
            time.sleep(0.5)
            show_controls()
            ui.tap("倍速")
            time.sleep(0.5)
            ui.shot(f"speed-menu-{width}")
            if width == 1280:
                ui.tap("倍速")
        ui.tap("1.5 倍速")
        wait_for(lambda: number("Rate") == 1.5, 10, what="1.5× from the menu")
        show_controls()
        ui.shot("speed-chosen-1920")
        ui.key("F1")
        time.sleep(0.5)
        ui.shot("speed-help-1920")
        ui.key("Escape")

        # Back to 1× by key, then 1.5× from the media controls: the position runs half as fast again.
        ui.key("BackSpace")
        wait_for(lambda: number("Rate") == 1.0, 10, what="1× by Backspace")
        normal = self.advance_per_second(4)
        set_rate(1.5)
        wait_for(lambda: number("Rate") == 1.5, 10, what="Rate 1.5")
        fast = self.advance_per_second(6)
        sys.stderr.write(f"position per second: {normal:.3f} at 1x, {fast:.3f} at Rate 1.5\n")
        self.assertAlmostEqual(normal, 1.0, delta=0.2)
        self.assertAlmostEqual(fast, 1.5, delta=0.25)

        # Between or beyond the steps: the nearest one.
        for asked, plays in ((7, 3.0), (0.8, 0.75), (-1, 0.75), (1.6, 1.5)):
            set_rate(asked)
            wait_for(lambda: number("Rate") == plays, 10, what=f"Rate {asked} playing at {plays}")

        # Held, the forward key and a button on the picture play at 2×, and the chosen speed comes back.
        call("Play")
        ui.xdo("keydown", "Right")
        wait_for(lambda: number("Rate") == 2.0, 10, what="2× while the key is held")
        ui.xdo("keyup", "Right")
        wait_for(lambda: number("Rate") == 1.5, 10, what="the chosen speed after the key")
        ui.xdo("mousemove", *PLAYER_CENTRE, "mousedown", 1)
        wait_for(lambda: number("Rate") == 2.0, 10, what="2× while the button is held")
        ui.xdo("mouseup", 1)
        wait_for(lambda: number("Rate") == 1.5, 10, what="the chosen speed after the button")
        self.assertEqual(status(), "Playing", "a hold is no click: playback goes on")

        # A restart plays at the chosen speed.
        home = self.app.home
        self.app.stop()
        self.start(home)
        self.assertEqual(number("Rate"), 1.5)


if __name__ == "__main__":
    unittest.main()
