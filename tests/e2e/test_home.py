"""The home page in a real window against the reference back end: featured view, a channel grid, the search
pop-up, each looked at in screenshots at 1280 × 720 and 1920 × 1080."""
import os
import subprocess
import sys
import time
import unittest

from e2e import App, Server, screenshot

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
SHOTS = os.environ.get("TANGLIGUO_SHOTS", "shots")


def xdo(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class HomeTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--dev"])
        self.app = App(BINARY, self.server.app_args())

    def tearDown(self):
        output = self.app.stop()
        self.app.cleanup()
        self.server.stop()
        if self._outcome.result.failures or self._outcome.result.errors:
            sys.stderr.write(output)

    def point(self, window, design_x, design_y):
        x, y, width, _ = App.geometry(window)
        factor = width / 1920
        return int(x + design_x * factor), int(y + design_y * factor)

    def click(self, window, design_x, design_y):
        px, py = self.point(window, design_x, design_y)
        xdo("mousemove", px, py)
        time.sleep(0.2)
        xdo("click", 1)

    def browse(self, window, size):
        time.sleep(2.5)
        screenshot(os.path.join(SHOTS, f"home-featured-{size}.png"), window)
        # First channel of the left column, under "精选".
        self.click(window, 60, 105 + 64 + 32)
        time.sleep(2.0)
        screenshot(os.path.join(SHOTS, f"home-channel-{size}.png"), window)
        px, py = self.point(window, 900, 700)
        xdo("mousemove", px, py)
        for _ in range(40):
            xdo("click", 5)
        time.sleep(1.5)
        screenshot(os.path.join(SHOTS, f"home-channel-end-{size}.png"), window)
        # The logo returns to the featured view.
        self.click(window, 36 + 70, 35 + 35)
        time.sleep(1.5)
        # Hovering the search box opens the pop-up of the hot list.
        px, py = self.point(window, 1920 - 36 - 80 - 40 - 174, 70)
        xdo("mousemove", px, py)
        time.sleep(1.0)
        screenshot(os.path.join(SHOTS, f"home-search-popup-{size}.png"), window)

    def test_browse_the_catalogue_at_both_sizes(self):
        window = self.app.window()
        self.browse(window, "1280x720")
        xdo("windowmove", window, 0, 0)
        xdo("windowsize", window, 1920, 1080)
        time.sleep(1.0)
        self.browse(window, "1920x1080")
        self.assertIsNone(self.app.process.poll())


if __name__ == "__main__":
    unittest.main()
