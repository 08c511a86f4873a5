"""The drama's time left and the break reminder, under a private session bus: the video page names the
episodes and minutes left (read from the accessibility tree), and with the reminder at 30 minutes of a short
test minute, the end of an episode holds the next one at its start behind the reminder; "继续观看" plays it.
Screenshots of the page and of the reminder at 1920 × 1080 and 1280 × 720."""
import os
import re
import sqlite3
import sys
import tempfile
import time
import unittest

import a11y
import ui
from e2e import App, Server, wait_for
from test_media_keys import BINARY, SERVER, call, number, on_bus, status, title

# 30 minutes of 200 ms: the reminder is due 6 s into play, within the first 8 s episode.
MINUTE_MS = 200
CLIP_SECONDS = 8
TIME_LEFT = re.compile(r"还剩 \d+ 集 · (约 \d+ 分钟|不到 1 分钟)")


@unittest.skipUnless(SERVER and os.environ.get("DBUS_SESSION_BUS_ADDRESS"),
                     "needs tangliguo-server and a session bus of its own (dbus-run-session)")
class BreakReminderTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--clip-seconds", str(CLIP_SECONDS), "--clip-size", "180x320"])
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db"), timeout=10) as db:
            db.execute("UPDATE dramas SET free_ep = total_ep")
        # The reminder chosen on an earlier run.
        home = tempfile.mkdtemp(prefix="tlg-home-")
        os.makedirs(os.path.join(home, ".config", "tangliguo"))
        with open(os.path.join(home, ".config", "tangliguo", "reminder.conf"), "w") as out:
            out.write("[General]\nbreakMinutes=30\n")
        self.app = ui.start(BINARY, self.server.app_args() + ["--break-minute-ms", str(MINUTE_MS)], home=home,
                            log_path=os.path.join(home, "app.log"))
        self.window = self.app.window()

    def tearDown(self):
        failed = self._outcome.result.failures or self._outcome.result.errors
        self.app.stop()
        if failed:
            sys.stderr.write(self.app.log())
        self.app.cleanup()
        self.server.stop()

    def both_sizes(self, name):
        for width, height in ((1280, 720), (1920, 1080)):
            App.place(self.window, width, height)
            time.sleep(0.6)
            ui.shot(f"break/{name}-{width}")

    def test_the_time_left_shows_and_the_reminder_holds_the_next_episode_until_going_on(self):
        ui.open_first_cover(self.server, on_bus)
        # Once the player knows the episode's length, the minutes come with the count.
        label = wait_for(lambda: [n for r, n in a11y.controls() if r == "label" and TIME_LEFT.fullmatch(n)], 20,
                         what="the time left")
        # A pause adds nothing to the count while the page is looked at.
        call("Pause")
        wait_for(lambda: status() == "Paused", 10, what="the pause")
        self.both_sizes("time-left")
        self.assertEqual(self.app.dialogs(), [])
        call("Play")

        # The first episode ends after the interval: the second one opens and waits behind the reminder.
        wait_for(lambda: "BreakReminder" in self.app.dialogs(), 3 * CLIP_SECONDS, what="the reminder")
        wait_for(lambda: title().endswith("第2集"), 10, what="the second episode")
        time.sleep(1)
        self.assertEqual(status(), "Paused")
        self.assertLess(number("Position"), 1000000)
        found = a11y.controls()
        self.assertLessEqual({"继续观看", "休息一会"}, a11y.named(found), found)
        self.assertNotEqual([n for _, n in found if TIME_LEFT.fullmatch(n)], label, "the count moved on")
        self.both_sizes("reminder")

        ui.tap("继续观看")
        wait_for(lambda: status() == "Playing", 10, what="playing on")
        self.assertTrue(title().endswith("第2集"))
        self.assertEqual(self.app.dialogs(), ["BreakReminder"])


if __name__ == "__main__":
    unittest.main()
