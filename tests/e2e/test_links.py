"""Links to an episode at a second, in a real window against tangliguo-server with long clips: a link on the
command line opens its episode at its second; a link handed to the running instance by a second launch opens
another; bad links open nothing and say why; a locked episode signed out asks for a login as a tile would;
"复制链接" puts the episode and second playing on the clipboard."""
import json
import os
import re
import sqlite3
import subprocess
import sys
import time
import unittest

import ui
from e2e import Server, wait_for

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
SHOTS = os.environ.get("TANGLIGUO_SHOTS", "shots")

LOG_RULES = ("tangliguo.startup.info=true;tangliguo.playback.info=true;tangliguo.toast.info=true;"
             "tangliguo.dialog.info=true")
CLIP_SECONDS = 60


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class LinkTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--clip-seconds", str(CLIP_SECONDS)])
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db")) as db:
            self.key, drama_id, self.free, self.total = db.execute(
                "SELECT drama_key, id, free_ep, total_ep FROM dramas WHERE free_ep >= 3 AND total_ep > free_ep "
                "ORDER BY id LIMIT 1").fetchone()
            self.episode_ids = dict(db.execute("SELECT sort_id, id FROM episodes WHERE drama_id = ?", (drama_id,)))
        self.app = None

    def tearDown(self):
        if self.app:
            output = self.app.stop()
            if self._outcome.result.failures or self._outcome.result.errors:
                sys.stderr.write(output + self.app.log())
            self.app.cleanup()
        self.server.stop()

    def start(self, name, link):
        os.makedirs(SHOTS, exist_ok=True)
        self.app = ui.start(BINARY, [*self.server.app_args(), link], log_path=os.path.join(SHOTS, f"links-{name}.log"),
                            extra_env={"QT_LOGGING_RULES": LOG_RULES})

    def hand_over(self, link):
        """A second launch with `link`, as the desktop starts one; it hands over and leaves."""
        env = dict(os.environ, HOME=self.app.home, XDG_CONFIG_HOME=os.path.join(self.app.home, ".config"),
                   XDG_DATA_HOME=os.path.join(self.app.home, ".local/share"),
                   XDG_CACHE_HOME=os.path.join(self.app.home, ".cache"))
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        second = subprocess.run([BINARY, *self.server.app_args(), link], env=env, capture_output=True, text=True,
                                timeout=30)
        self.assertEqual(second.returncode, 0, second.stderr)

    def link(self, episode, seconds):
        return f"tangliguo://drama/{self.key}?episode={episode}&t={seconds}"

    def opened(self, episode, seconds):
        """Waits until episode `episode` of the drama started at `seconds`."""
        line = f"episode {self.episode_ids[episode]} resumed at {seconds} s"
        wait_for(lambda: line in self.app.log(), 30, interval=0.3, what=line)

    def toasts(self):
        return re.findall(r"^tangliguo.toast: toast: (.*)$", self.app.log(), re.MULTILINE)

    def positions(self):
        path = os.path.join(self.app.home, ".config", "tangliguo", "positions.conf")
        try:
            found = re.search(r"_playPositions=\"?(\[.*\])\"?", open(path).read())
        except OSError:
            return []
        return json.loads(found.group(1)) if found else []

    def test_links_open_their_episode_at_their_second_and_bad_ones_stay_where_they_were(self):
        self.start("open", self.link(2, 20))
        self.opened(2, 20)
        self.hand_over(self.link(3, 40))
        self.opened(3, 40)
        # It plays on from there: the stored position names episode 3 between 40 s and the clip's end.
        wait_for(lambda: self.positions() and self.positions()[0][0] == self.episode_ids[3]
                 and self.positions()[0][1] >= 40, 30, interval=0.5, what="a position on episode 3")
        self.assertLess(self.positions()[0][1], CLIP_SECONDS)
        ui.rest()
        time.sleep(1)
        ui.shot("links-opened")

        opens = self.app.log().count("resumed at")
        bad = [
            (f"tangliguo://drama/{self.key}?episode={self.total + 1}", f"这部剧没有第{self.total + 1}集"),
            ("tangliguo://drama/no-such-drama", "短剧不存在或已下架"),
            ("tangliguo://drama/?episode=2", "链接里没有指明短剧"),
            ("https://drama/x", "这不是糖栗果视频的链接"),
            (f"tangliguo://drama/{self.key}?episode=-1", "链接里的集数不对"),
            (f"tangliguo://drama/{self.key}?t=99999999999999999999", "链接里的播放时间不对"),
            ("tangliguo://drama/%00%ZZ" + "a" * 10000, "链接太长，无法打开"),
            ("tangliguo://drama/a;$(touch /tmp/tlg-link-ran)", "链接格式不对，无法打开"),
        ]
        for link, toast in bad:
            with self.subTest(link=link[:60]):
                seen = len(self.toasts())
                self.hand_over(link)
                wait_for(lambda: len(self.toasts()) > seen, 15, interval=0.2, what="the toast")
                self.assertEqual(self.toasts()[seen], toast)
        time.sleep(1)
        self.assertEqual(self.app.log().count("resumed at"), opens)
        self.assertEqual(self.positions()[0][0], self.episode_ids[3])
        self.assertFalse(os.path.exists("/tmp/tlg-link-ran"))
        self.assertNotIn("no-such-drama", self.app.log())

    def test_a_locked_episode_signed_out_asks_for_a_login_and_copy_link_gives_the_second(self):
        self.start("locked", self.link(1, 30))
        self.opened(1, 30)
        self.hand_over(self.link(self.free + 1, 5))
        wait_for(lambda: "Login" in self.app.dialogs(), 15, interval=0.2, what="the login dialog")
        self.assertNotIn(f"episode {self.episode_ids[self.free + 1]} ", self.app.log())
        ui.key("Escape")
        time.sleep(1)

        ui.tap("复制链接")
        wait_for(lambda: "链接已复制" in self.toasts(), 10, interval=0.2, what="the copy toast")
        ui.shot("links-copied")
        copied = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True,
                                timeout=10).stdout
        found = re.fullmatch(rf"tangliguo://drama/{re.escape(self.key)}\?episode=1&t=(\d+)", copied)
        self.assertTrue(found, copied)
        self.assertGreaterEqual(int(found.group(1)), 30)
        self.assertLess(int(found.group(1)), CLIP_SECONDS)


if __name__ == "__main__":
    unittest.main()
