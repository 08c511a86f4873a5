"""One instance per session record: a second launch raises the running window and leaves."""
import os
import subprocess
import sys
import unittest

import ui
from e2e import App, wait_for

BINARY = os.environ["TANGLIGUO_BINARY"]


def top_level_stack():
    """Top-level windows, the top one first (Xvfb runs no window manager: this is the real stacking order)."""
    out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    ids = [line.split()[0] for line in out.splitlines() if line.strip().startswith("0x")]
    return [int(i, 16) for i in ids]


class InstanceTest(unittest.TestCase):
    def setUp(self):
        self.app = App(BINARY, ["--api-host", "http://127.0.0.1:9"])
        self.cover = None

    def tearDown(self):
        if self.cover:
            self.cover.kill()
            self.cover.wait()
        output = self.app.stop()
        self.app.cleanup()
        if self._outcome.result.failures or self._outcome.result.errors:
            sys.stderr.write(output)

    def test_a_second_launch_raises_the_first_window_and_exits_with_success(self):
        window = int(self.app.window())
        # Another window over it. (The focus is the window manager's to give: Xvfb runs none, so only the
        # stacking is checked.)
        self.cover = subprocess.Popen(["xmessage", "-geometry", "1920x1080+0+0", "-name", "cover", "cover"])
        cover = wait_for(lambda: ui.windows("^cover$"), 10, what="the covering window")[0]
        ui.xdo("windowraise", cover)
        wait_for(lambda: top_level_stack().index(int(cover)) < top_level_stack().index(window), 5,
                 what="the cover on top")

        env = dict(os.environ, HOME=self.app.home, XDG_CONFIG_HOME=os.path.join(self.app.home, ".config"),
                   XDG_DATA_HOME=os.path.join(self.app.home, ".local/share"),
                   XDG_CACHE_HOME=os.path.join(self.app.home, ".cache"))
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        second = subprocess.run([BINARY, "--api-host", "http://127.0.0.1:9"], env=env, capture_output=True,
                                text=True, timeout=30)
        self.assertEqual(second.returncode, 0, second.stderr)

        wait_for(lambda: top_level_stack().index(window) < top_level_stack().index(int(cover)), 10,
                 what="the app window raised over the cover")
        self.assertEqual(len(ui.windows("糖栗果视频")), 1)
        ui.shot("instance-raised")


if __name__ == "__main__":
    unittest.main()
