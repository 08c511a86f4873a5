"""Episode locks on the video page with real input against tangliguo-server: a signed-in user meets a coin
episode with enough and with too few coins, unlocks one with "立即解锁" (also after switching drama through
猜你喜欢), lets automatic unlocking buy the next, and meets a VIP episode, which is never bought automatically;
the member tip sells VIP."""
import os
import shutil
import sqlite3
import time
import unittest

import ui
from e2e import App, Server, wait_for
from test_pay import sign_in, write_session
from test_video import BACK, PLAYER_CENTRE, SIDE_PANEL, episode_tile, guess_tiles

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
SHOTS = os.environ.get("TANGLIGUO_SHOTS", "shots")

# The controls the walk taps, by name.
UNLOCK_BUTTON = "立即解锁"  # of the unlock confirmation
AUTO_UNLOCK_ROW = "开启自动解锁"  # of the same
CONTINUOUS_PLAY_SWITCH = "连播"
MEMBER_TIP = "开通VIP会员免费看"  # over the detail card
DIALOG_CLOSE = "关闭"


def tap(name, nth=0):
    ui.tap(name, nth=nth)
    time.sleep(0.5)


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class LockTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--dev"])
        self.db = os.path.join(self.server.data_dir, "tangliguo.db")
        self.session = sign_in(self.server)
        channel = self.server.get_json("/app-api/business/home/baseColumn/getList")["data"][0]["columnId"]
        page = self.server.get_json(f"/app-api/business/home/playlet/getListByColumn?columnId={channel}&page=1&size=18")
        self.dramas = [d["id"] for d in page["data"]]
        self.channel, self.titles = self.server.channel()
        self.app = App(BINARY, self.server.app_args())
        write_session(self.app.home, self.session)
        self.app.stop()

    def start(self):
        self.log = os.path.join(self.app.home, "app.log")
        rules = "tangliguo.startup.info=true;tangliguo.dialog=true;tangliguo.video.debug=true"
        self.app = ui.start(BINARY, self.server.app_args(), home=self.app.home, log_path=self.log,
                            extra_env={"QT_LOGGING_RULES": rules})
        time.sleep(3)

    def tearDown(self):
        self.app.stop()
        if os.path.exists(os.path.join(self.app.home, "app.log")):
            os.makedirs(os.path.join(SHOTS, "lock"), exist_ok=True)
            shutil.copy(self.log, os.path.join(SHOTS, "lock", self._testMethodName + ".log"))
        self.app.cleanup()
        self.server.stop()

    def sql(self, statement, *args):
        with sqlite3.connect(self.db, timeout=10) as db:
            return db.execute(statement, args).fetchall()

    def set_drama(self, n, charge_mode, episode_price=0, drama_price=0):
        self.sql("UPDATE dramas SET charge_mode = ?, free_ep = 1, episode_price = ?, drama_price = ? WHERE id = ?",
                 charge_mode, episode_price, drama_price, self.dramas[n - 1])

    def bought(self, n):
        """Sort numbers of the episodes of the n-th drama bought by the user (the seeded accounts own some too)."""
        rows = self.sql("SELECT e.sort_id FROM episode_purchases p JOIN episodes e ON e.id = p.episode_id "
                        "WHERE e.drama_id = ? AND p.user_id = ? ORDER BY e.sort_id", self.dramas[n - 1],
                        self.session["userId"])
        return [r[0] for r in rows]

    def coins(self):
        return self.sql("SELECT coin_qty FROM users WHERE id = ?", self.session["userId"])[0][0]

    def shot(self, name):
        ui.rest()
        time.sleep(0.5)
        return ui.shot(os.path.join("lock", name))

    def open_cover(self, n):
        """Opens the n-th drama of the first channel; its 4 s first episode is still playing on return."""
        tap(self.channel)
        time.sleep(2)
        self.open_drama(n)

    def open_drama(self, n):
        """Taps the n-th cover of the channel grid and waits until the video page plays."""
        plays = self.log_lines("tangliguo.video: play")
        tap(self.titles[n - 1])
        wait_for(lambda: self.log_lines("tangliguo.video: play") > plays, 20, what="the video page")
        time.sleep(0.5)

    def log_lines(self, text):
        with open(self.log, encoding="utf-8", errors="replace") as log:
            return sum(1 for line in log if line.startswith(text))

    def tap_for_dialog(self, name, kind):
        """Taps and waits until the dialog of that kind is shown."""
        shown = self.dialogs().count(kind)
        tap(name)
        wait_for(lambda: self.dialogs().count(kind) > shown, 10, what=f"the {kind} dialog")
        time.sleep(0.5)

    def plays(self):
        return self.sql("SELECT count(*) FROM tracking WHERE name = 'PLAY'")[0][0]

    def back(self):
        """The back control takes taps once the controls have faded in on a move over the player. Leaving the
        page reports its PLAY event; a tap that met the page while it reloaded is tried again."""
        before = self.plays()
        for _ in range(3):
            ui.move(PLAYER_CENTRE)
            ui.move(BACK)
            time.sleep(0.6)
            try:
                tap("返回")
                wait_for(lambda: self.plays() > before, 5, what="the page left")
                break
            except AssertionError:
                continue
        time.sleep(1)

    def dialogs(self, event="dialog"):
        return self.app.dialogs(event)

    def last_viewed(self):
        """(drama id, episode number) of the user's latest viewing record."""
        rows = self.sql("SELECT v.drama_id, e.sort_id FROM views v JOIN episodes e ON e.id = v.episode_id "
                        "WHERE v.user_id = ? ORDER BY v.update_time DESC LIMIT 1", self.session["userId"])
        return rows[0] if rows else None

    def scroll_side_panel(self, button, times=15):
        ui.wheel(SIDE_PANEL, times if button == 5 else -times)
        time.sleep(0.5)

    def test_enough_coins_confirm_then_automatic_unlock_buys_the_next_but_never_a_vip_episode(self):
        self.set_drama(1, 1, episode_price=30)
        self.set_drama(2, 3)
        self.start()
        self.open_cover(1)
        self.tap_for_dialog(episode_tile(2, locked=True), "UnlockConfirm")
        self.shot("unlock-confirmation")
        tap(AUTO_UNLOCK_ROW)
        self.shot("unlock-confirmation-auto-on")
        tap(UNLOCK_BUTTON)
        wait_for(lambda: self.bought(1) == [2], 10, what="the episode bought by 立即解锁")
        self.assertEqual(self.coins(), 70)
        wait_for(lambda: self.dialogs("closed") == ["UnlockConfirm"], 10, what="the confirmation closed")
        # Episode 2 plays to its end; episode 3 is bought without a dialog.
        wait_for(lambda: self.bought(1) == [2, 3], 30, what="the automatic unlock of episode 3")
        time.sleep(1.5)  # the page reloads on the bought episode
        self.shot("after-automatic-unlock")
        # "连播" off, so that no further episode reloads the page while the test leaves it.
        tap(CONTINUOUS_PLAY_SWITCH)
        self.back()
        self.open_drama(2)
        self.tap_for_dialog(episode_tile(2, locked=True), "VipLock")
        self.shot("vip-lock")
        time.sleep(2)
        self.assertEqual(self.bought(2), [])
        self.assertEqual(self.dialogs(), ["UnlockConfirm", "VipLock"])

    def test_too_few_coins_opens_the_coin_lock_and_a_whole_drama_the_confirmation(self):
        self.set_drama(1, 1, episode_price=500)
        self.set_drama(2, 2, drama_price=60)
        self.start()
        self.open_cover(1)
        tap(CONTINUOUS_PLAY_SWITCH)  # the end of episode 1 must not meet the lock by itself
        # The member tip of a signed-in user without VIP sells VIP.
        self.tap_for_dialog(MEMBER_TIP, "Vip")
        self.shot("member-tip-vip-dialog")
        # The dialog's own "关闭", below the window's.
        tap(DIALOG_CLOSE, nth=-1)
        self.tap_for_dialog(episode_tile(2, locked=True), "CoinLock")
        self.shot("coin-lock")
        tap(DIALOG_CLOSE, nth=-1)
        self.back()
        self.open_drama(2)
        self.tap_for_dialog(episode_tile(2, locked=True), "UnlockConfirm")
        self.shot("unlock-confirmation-whole-drama")
        self.assertEqual(self.bought(2), [])
        self.assertEqual(self.dialogs(), ["Vip", "CoinLock", "UnlockConfirm"])

    def test_unlocking_after_a_guess_switch_lands_on_the_bought_episode_of_the_drama_on_screen(self):
        self.sql("UPDATE dramas SET charge_mode = 1, free_ep = 1, episode_price = 30, drama_price = 0")
        self.start()
        self.open_cover(1)
        tap(CONTINUOUS_PLAY_SWITCH)  # the end of episode 1 must not meet the lock by itself
        wait_for(lambda: self.last_viewed() == (self.dramas[0], 1), 10, what="the first drama's viewing record")
        # A guess of the drama on screen would switch nothing: take the next tile then.
        for column in range(2):
            self.scroll_side_panel(5)
            plays = self.log_lines("tangliguo.video: play")
            ui.click(ui.centre(guess_tiles()[column]))
            time.sleep(0.5)
            wait_for(lambda: self.log_lines("tangliguo.video: play") > plays, 20, what="the guessed drama")
            wait_for(lambda: self.last_viewed()[1] == 1, 10, what="the guessed drama's viewing record")
            if self.last_viewed()[0] != self.dramas[0]:
                break
        guessed = self.last_viewed()[0]
        self.assertNotEqual(guessed, self.dramas[0])
        self.scroll_side_panel(4)
        self.tap_for_dialog(episode_tile(2, locked=True), "UnlockConfirm")
        plays = self.log_lines("tangliguo.video: play")
        tap(UNLOCK_BUTTON)
        wait_for(lambda: self.dialogs("closed") == ["UnlockConfirm"], 10, what="the confirmation closed")
        wait_for(lambda: self.log_lines("tangliguo.video: play") > plays, 20, what="the bought episode playing")
        wait_for(lambda: self.last_viewed() == (guessed, 2), 10, what="the bought episode's viewing record")
        self.shot("bought-after-guess")
        self.assertEqual(self.sql("SELECT e.sort_id FROM episode_purchases p JOIN episodes e ON e.id = p.episode_id "
                                  "WHERE p.user_id = ? AND e.drama_id = ?", self.session["userId"], guessed), [(2,)])
        self.assertEqual(self.coins(), 70)
        self.assertEqual(self.dialogs(), ["UnlockConfirm"])


if __name__ == "__main__":
    unittest.main()
