"""The search page in a real window against the reference back end: a keyword typed into the top bar finds
the long list of extra dramas, scrolling to the end brings page 2, a word without matches shows the empty
view, odd characters reach the server intact; a free episode opens the video page at that episode, a locked
one asks a signed-out user to log in, and with automatic unlocking on a signed-in user buys it without a
dialog."""
import json
import os
import sqlite3
import sys
import time
import unittest

import ui
from e2e import App, Server, wait_for
from test_pay import MOBILE, sign_in, write_session
from test_video import episode_tile

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")

# Where the wheel turns the result list (the page keeps its sizes at any window size).
RESULT_COVERS = (150, 700)
AUTO_UNLOCK_ROW = "开启自动解锁"  # of the unlock confirmation
KEYWORD = "longlist"
NO_MATCH = "zzzqqq"
ODD_KEYWORD = 'a "b" 100% & c=d?'


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class SearchTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--dev", "--seed-extra", "40"])
        self.db = os.path.join(self.server.data_dir, "tangliguo.db")
        # The 40 extra dramas are the only ones to match the keyword: two free episodes, then 30 coins each.
        self.sql("UPDATE dramas SET details = details || ' longlist', charge_mode = 1, free_ep = 2, "
                 "episode_price = 30 WHERE title LIKE '%加映%'")
        self.first = self.sql("SELECT id, title FROM dramas WHERE details LIKE '%longlist' ORDER BY id LIMIT 1")[0]
        self.app = None
        self.scale = 1.0

    def tearDown(self):
        output = self.app.stop() if self.app else ""
        if self.app:
            self.app.cleanup()
        self.server.stop()
        if self._outcome.result.failures or self._outcome.result.errors:
            sys.stderr.write(output)

    def sql(self, statement, *args):
        with sqlite3.connect(self.db, timeout=10) as db:
            return db.execute(statement, args).fetchall()

    def events(self, name):
        rows = self.sql("SELECT body FROM tracking WHERE name = ? ORDER BY id", name)
        return [json.loads(json.loads(body)["content"]) for (body,) in rows]

    def searches(self, keyword):
        """Search requests made for the keyword: each one enters the page "search-" + keyword."""
        return [e for e in self.events("PAGE") if e["close"] == 0 and e["pageId"] == "search-" + keyword]

    def start(self, home=None):
        self.app = ui.start(BINARY, self.server.app_args(), home=home)
        self.window = self.app.window()
        self.resize(1920, 1080)
        wait_for(lambda: self.events("PAGE"), 15, what="the home page")
        time.sleep(1)

    def resize(self, width, height):
        App.place(self.window, width, height)
        time.sleep(1)

    def click(self, name, nth=0):
        ui.tap(name, nth=nth)
        time.sleep(0.5)

    def search(self, keyword):
        """Types the keyword into the top bar and presses Enter; waits for its request."""
        before = len(self.searches(keyword))
        ui.tap("搜索", "text")
        time.sleep(0.5)
        ui.key("ctrl+a", "BackSpace")
        ui.type_text(keyword)
        ui.key("Return")
        ui.move(RESULT_COVERS)
        wait_for(lambda: len(self.searches(keyword)) > before, 15, what=f"the search for {keyword}")
        time.sleep(1.5)

    def tile(self, number):
        """Episode `number` of the first found drama, the topmost of the tiles of that name; the first two are
        free."""
        return episode_tile(number, locked=number > 2)

    def shot(self, name):
        return ui.shot(os.path.join("search", name), self.window)

    def wheel(self, point, notches):
        ui.move(point)
        for _ in range(notches):
            ui.xdo("click", 5)
            time.sleep(0.05)

    def opened_at(self, episode, clicks):
        """The video page opened on the first found drama at the episode (its CLICK event says so)."""
        wait_for(lambda: len(self.events("CLICK")) > clicks, 15, what="the video page")
        click = self.events("CLICK")[-1]
        self.assertEqual((click["dramaId"], click["dramaName"], click["videoName"]),
                         (self.first[0], self.first[1], f"第{episode}集"))

    def coins(self):
        return self.sql("SELECT coin_qty FROM users WHERE mobile = ?", MOBILE)[0][0]

    def dialogs(self):
        output = self.app.stop()
        return [line.split()[-1].strip('"') for line in output.splitlines() if line.startswith("tangliguo.dialog")]

    def test_results_pages_empty_view_odd_keywords_and_episode_taps_signed_out(self):
        self.start()
        for width, height in ((1920, 1080), (1280, 720)):
            self.resize(width, height)
            self.search(KEYWORD)
            self.shot(f"results-{width}")
            # The first drama has 49 episodes: its grid scrolls inside its box.
            first = ui.find(self.tile(1))
            self.wheel((first[0] + 200, first[1] + 20), 3)
            self.shot(f"many-episodes-{width}")
            self.search(NO_MATCH)
            self.shot(f"empty-{width}")
        self.resize(1920, 1080)

        self.search(ODD_KEYWORD)
        self.assertEqual(self.searches(ODD_KEYWORD)[-1]["pageId"], "search-" + ODD_KEYWORD)
        self.shot("odd-keyword")

        # Scrolling to the end of the 18 first results asks for page 2 of the same keyword.
        self.search(KEYWORD)
        pages = len(self.searches(KEYWORD))
        for _ in range(6):
            self.wheel(RESULT_COVERS, 25)
            if len(self.searches(KEYWORD)) > pages:
                break
        wait_for(lambda: len(self.searches(KEYWORD)) > pages, 10, what="page 2")
        time.sleep(1.5)
        self.shot("page-2")

        self.search(KEYWORD)
        clicks = len(self.events("CLICK"))
        self.click(self.tile(1))
        self.opened_at(1, clicks)
        time.sleep(4)
        self.shot("video-at-episode-1")

        # From the video page's top bar back to the search page; a locked episode asks for a login.
        self.search(KEYWORD)
        self.click(self.tile(3))
        time.sleep(1)
        self.shot("login-for-locked")
        self.assertEqual(self.dialogs(), ["Login"])

    def test_automatic_unlocking_buys_a_locked_episode_without_a_dialog(self):
        session = sign_in(self.server)
        home = App(BINARY, self.server.app_args())
        write_session(home.home, session)
        home.stop()
        self.start(home.home)
        coins = self.coins()

        self.search(KEYWORD)
        # Automatic unlocking is off at start: the confirmation opens; its row turns it on.
        self.click(self.tile(3))
        time.sleep(1)
        self.click(AUTO_UNLOCK_ROW)
        self.shot("unlock-confirmation-auto-on")
        # The dialog's own "关闭", below the window's.
        self.click("关闭", nth=-1)

        clicks = len(self.events("CLICK"))
        self.click(self.tile(4))
        self.opened_at(4, clicks)
        bought = self.sql("SELECT e.sort_id FROM episode_purchases p JOIN episodes e ON e.id = p.episode_id "
                          "JOIN users u ON u.id = p.user_id WHERE e.drama_id = ? AND u.mobile = ?",
                          self.first[0], MOBILE)
        self.assertEqual(bought, [(4,)])
        self.assertEqual(self.coins(), coins - 30)
        time.sleep(4)
        self.shot("bought-episode-4")
        self.assertEqual(self.dialogs(), ["UnlockConfirm"])


if __name__ == "__main__":
    unittest.main()
