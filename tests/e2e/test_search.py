"""The search page in a real window against the reference back end: a keyword typed into the top bar finds
the long list of extra dramas, scrolling to the end brings page 2, a word without matches shows the empty
view, odd characters reach the server intact; a free episode opens the video page at that episode, a locked
one asks a signed-out user to log in, and with automatic unlocking on a signed-in user buys it without a
dialog."""
import json
import os
import sqlite3
import subprocess
import sys
import time
import unittest

from e2e import App, Server, screenshot, wait_for
from test_pay import MOBILE, sign_in, write_session

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
SHOTS = os.path.join(os.environ.get("TANGLIGUO_SHOTS", "shots"), "search")

# Design positions (1920 × 1080). The page keeps its sizes at any window size: a negative x counts from the
# right edge, where the top bar's search box sits.
SEARCH_FIELD_SIGNED_OUT = (1590 - 1920, 70)
SEARCH_FIELD_SIGNED_IN = (1608 - 1920, 70)
RESULT_COVERS = (150, 700)
FIRST_TILE = (372, 393)           # episode 1 of the first found drama; tiles are 54 apart
AUTO_UNLOCK_ROW = (960, 626)      # "开启自动解锁" of the unlock confirmation
CONFIRMATION_CLOSE = (1164, 364)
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
        self.app = App(BINARY, self.server.app_args(), home=home)
        self.window = self.app.window()
        self.resize(1920, 1080)
        wait_for(lambda: self.events("PAGE"), 15, what="the home page")
        time.sleep(1)

    def resize(self, width, height):
        App.place(self.window, width, height)
        self.width = width
        time.sleep(1)

    def at(self, point):
        return [str(point[0] if point[0] >= 0 else self.width + point[0]), str(point[1])]

    def click(self, point):
        subprocess.run(["xdotool", "mousemove", *self.at(point), "click", "1"], check=True)
        time.sleep(0.5)

    def search(self, keyword, field=SEARCH_FIELD_SIGNED_OUT):
        """Types the keyword into the top bar and presses Enter; waits for its request."""
        before = len(self.searches(keyword))
        self.click(field)
        subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], check=True)
        subprocess.run(["xdotool", "type", "--delay", "40", keyword], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)
        subprocess.run(["xdotool", "mousemove", *self.at(RESULT_COVERS)], check=True)
        wait_for(lambda: len(self.searches(keyword)) > before, 15, what=f"the search for {keyword}")
        time.sleep(1.5)

    def tile(self, number):
        return FIRST_TILE[0] + 54 * (number - 1), FIRST_TILE[1]

    def shot(self, name):
        return screenshot(os.path.join(SHOTS, name + ".png"), self.window)

    def wheel(self, point, notches):
        subprocess.run(["xdotool", "mousemove", *self.at(point)], check=True)
        for _ in range(notches):
            subprocess.run(["xdotool", "click", "5"], check=True)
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
            self.wheel((FIRST_TILE[0] + 200, FIRST_TILE[1] + 20), 3)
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

        self.search(KEYWORD, SEARCH_FIELD_SIGNED_IN)
        # Automatic unlocking is off at start: the confirmation opens; its row turns it on.
        self.click(self.tile(3))
        time.sleep(1)
        self.click(AUTO_UNLOCK_ROW)
        self.shot("unlock-confirmation-auto-on")
        self.click(CONFIRMATION_CLOSE)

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
