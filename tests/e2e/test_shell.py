"""The application shell in a real window: one frameless window of the right title and size, scaled layout."""
import os
import subprocess
import sys
import time
import unittest

import ui
from e2e import App

BINARY = os.environ["TANGLIGUO_BINARY"]


class ShellTest(unittest.TestCase):
    def setUp(self):
        self.app = App(BINARY, ["--api-host", "http://127.0.0.1:9"])

    def tearDown(self):
        output = self.app.stop()
        self.app.cleanup()
        if self._outcome.result.failures or self._outcome.result.errors:
            sys.stderr.write(output)

    def test_one_frameless_window_at_its_minimum_size_scaling_the_design(self):
        window = self.app.window()
        x, y, width, height = App.geometry(window)
        self.assertEqual((width, height), (1280, 720))
        # Centred on the 1920 × 1080 screen.
        self.assertEqual((x, y), ((1920 - 1280) // 2, (1080 - 720) // 2))
        self.assertEqual(len(ui.windows("糖栗果视频")), 1)
        hints = subprocess.run(["xprop", "-id", window, "_MOTIF_WM_HINTS", "WM_NORMAL_HINTS"],
                               capture_output=True, text=True).stdout
        # The window manager keeps the window at least this large (Xvfb runs none, so the hint is what is checked).
        self.assertIn("program specified minimum size: 1280 by 720", hints)
        time.sleep(1.0)
        ui.shot("shell-1280x720", window)

        App.place(window)
        time.sleep(1.0)
        ui.shot("shell-1920x1080", window)

    def test_help_lists_every_setting_without_a_display(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        out = subprocess.run([BINARY, "--help"], capture_output=True, text=True, env=env, timeout=20)
        self.assertEqual(out.returncode, 0)
        self.assertTrue(out.stdout.startswith("Usage: tangliguo [options]\n"), out.stdout[:80])
        for option in ("--api-host", "--app-key", "--agreements-host", "--static-host", "--picture-host",
                       "--request-timeout", "TANGLIGUO_API_HOST"):
            self.assertIn(option, out.stdout)

    def test_an_unknown_option_prints_a_clear_message_and_the_usage(self):
        out = subprocess.run([BINARY, "--colour=blue"], capture_output=True, text=True, timeout=20)
        self.assertEqual(out.returncode, 2)
        self.assertIn("Unknown option 'colour'", out.stderr)
        self.assertIn("--api-host", out.stderr)


if __name__ == "__main__":
    unittest.main()
