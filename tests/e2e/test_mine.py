"""The user centre with real input on the real window against tangliguo-server --dev, signed in as the seeded
account: every menu entry at both window sizes, a history of more than one page, a drama opened where it was
left, the favourites cleared after the confirmation, a recharge from the wallet card, and the sign-out. A
recording proxy in front of the API sees every call and its answer."""
import os
import sqlite3
import time
import unittest
import urllib.parse

import ui
from e2e import App, RecordingProxy, Server, wait_for
from test_pay import pay, sign_in, write_session

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
SEEDED = "18800008888"
FRESH = "13900001234"
LONG_NICKNAME = "糖友体验官" + "很长的名字" * 12
LONG_PACKAGE = "豪华至尊超长名称会员套餐" * 8

USER = "/app-api/user/member/get"
HISTORY = "/app-api/business/action/view/getPlayletList"
COLLECT = "/app-api/business/action/collect/getPlayletList"
CLEAR_COLLECT = "/app-api/business/action/collect/delUserAll"
CLEAR_HISTORY = "/app-api/business/action/view/delUserAll"
COIN_RECORDS = "/app-api/business/store/coin/page/user"
VIP_RECORDS = "/app-api/business/store/vip/page/user-purchasing"
USAGE = "/app-api/business/store/coin/order/trade-page"
SERVICE = "/app-api/business/setting/wx"
VIEWED = "/app-api/business/action/view/submit"
PLAY_ADDRESS = "/app-api/business/play/playlet/getPlayInfo"
SUBMIT = "/app-api/pay/order/submit"

# The controls the walk taps, by name.
AVATAR = "个人中心"
LOGIN_BUTTON = "登录"
MENU = ["观看历史", "我的收藏", "充值记录", "消耗记录", "设置", "联系客服"]
COIN_BUTTON = "立即充值"
LOGOUT = "退出登录"
CLEAR = "清除"
ORDER_TABS = ["金币购买记录", "会员购买记录"]
COIN_AGREE = "同意并支付"
CONFIRM_OK = "确定"
# Design positions (1920 × 1080) of places without a name: where the wheel turns the grid, a spot beside the
# coin dialog and the divider the pointer rests on.
GRID = (1250, 600)
OUTSIDE_DIALOG = (1700, 950)
REST = (590, 1060)


def page_of(call):
    """The page a list call asked for."""
    query = urllib.parse.parse_qs(call.query)
    return (query.get("page") or query.get("pageNo") or ["1"])[0]


def rows_of(call):
    """The rows a list call was answered with: a plain list, or the "list" of a page."""
    data = call.answer["data"]
    return data.get("list") if isinstance(data, dict) else data


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class MineTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--dev"])
        self.proxy = RecordingProxy(self.server.url)
        self.app = None

    def start(self, mobile):
        """The app signed in as `mobile`, its home page drawn at 1920 × 1080."""
        session = sign_in(self.server, mobile)
        args = self.server.app_args()
        args[args.index("--api-host") + 1] = self.proxy.url
        self.app = App(BINARY, args)
        write_session(self.app.home, session)
        self.app.stop()
        self.log_path = os.path.join(self.app.home, "app.log")
        rules = "tangliguo.startup.info=true;tangliguo.dialog.info=true;tangliguo.home.info=true"
        self.app = ui.start(BINARY, args, home=self.app.home, extra_env={"QT_LOGGING_RULES": rules},
                            log_path=self.log_path)
        self.window = self.app.window()
        self.resize(1920, 1080)
        wait_for(lambda: "featured view complete" in self.log(), 60, what="the home page drawn")
        self.settle()
        # The home page asks for the user record and the last drama watched too.
        self.home_calls = {path: len(self.proxy.seen(path)) for path in (USER, HISTORY)}

    def tearDown(self):
        failed = self._outcome.result.failures or self._outcome.result.errors
        if self.app:
            self.app.stop()
            if failed:
                print(self.log())
            self.app.cleanup()
        self.proxy.stop()
        self.server.stop()

    def log(self):
        return self.app.log()

    def dialogs(self):
        return self.app.dialogs()

    def resize(self, width, height):
        App.place(self.window, width, height)
        time.sleep(0.5)

    def design(self, point):
        x, y, width, _ = App.geometry(self.window)
        scale = width / 1920
        return int(x + point[0] * scale), int(y + point[1] * scale)

    def click(self, target):
        """Clicks the control called `target`, or a design point."""
        ui.click(ui.find(target) if isinstance(target, str) else self.design(target))

    def shot(self, name):
        # The pointer rests on the divider, away from anything that shows a pop-up on hover.
        ui.move(self.design(REST))
        time.sleep(0.3)
        return ui.shot(os.path.join("mine", name))

    def mine(self, path):
        """The answered calls of a path made since the home page had loaded."""
        return self.proxy.seen(path)[self.home_calls.get(path, 0):]

    def first_pages(self, path):
        """How many times page 1 of a list was asked for."""
        return len([c for c in self.mine(path) if page_of(c) == "1"])

    def answered(self, path, count=1, what=None):
        return wait_for(lambda: len(self.mine(path)) >= count and self.mine(path), 20,
                        what=what or f"{count} answers of {path}")

    def settle(self):
        """Lets the pictures just asked for arrive and the frame be drawn."""
        wait_for(lambda: not self.proxy.waiting(), 10, what="the calls under way")
        time.sleep(1)

    def visit_entries(self, loads, name):
        """Each menu entry with a list call in `loads` (None: nothing to wait for), the purchase records with
        both tabs, a screenshot of each at both sizes. The page keeps its sizes, so at 1280 × 720 the menu is
        below the fold: entries are tapped at full size."""
        def shots(shot_name):
            for width, height in ((1920, 1080), (1280, 720)):
                self.resize(width, height)
                self.settle()
                self.shot(f"{shot_name}-{width}x{height}")
            self.resize(1920, 1080)

        self.resize(1920, 1080)
        for index, loaded in enumerate(loads):
            self.click(MENU[index])
            if loaded:
                self.answered(loaded)
            shots(f"{name}-{index}")
            if index == 2:
                self.click(ORDER_TABS[1])
                self.answered(VIP_RECORDS)
                shots(f"{name}-2-vip")
                self.click(ORDER_TABS[0])

    def test_user_centre_walk(self):
        # Names too long for their place are cut, never drawn over their neighbours.
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db"), timeout=10) as db:
            db.execute("UPDATE users SET nickname = ? WHERE mobile = ?", (LONG_NICKNAME, SEEDED))
            db.execute("UPDATE vip_records SET name = ? WHERE id = (SELECT MAX(id) FROM vip_records)",
                       (LONG_PACKAGE,))
        self.start(SEEDED)
        self.click(AVATAR)
        history = self.answered(HISTORY)[0].answer["data"]
        self.assertEqual(len(history), 18)
        self.answered(USER, 1, "the user record reloaded by the user centre")

        # Every entry at both sizes. A first page that leaves room in its box asks for the next one; switching
        # entries and resizing ask for nothing more.
        loads = (HISTORY, COLLECT, COIN_RECORDS, USAGE, None, SERVICE)
        self.visit_entries(loads, "entry")
        self.resize(1920, 1080)
        for path in (*loads[:4], VIP_RECORDS, SERVICE):
            self.assertEqual(self.first_pages(path), 1, path)

        # The history's second page holds the rest of the week's 24 dramas; at the end of the grid the empty
        # third page ends it, and no request follows.
        self.click(MENU[0])
        ui.wheel(self.design(GRID), 20)
        self.settle()
        pages = [len(call.answer["data"]) for call in self.mine(HISTORY)]
        self.assertEqual(pages, [18, 6, 0])
        ui.wheel(self.design(GRID), -10)
        ui.wheel(self.design(GRID), 20)
        self.settle()
        self.assertEqual(len(self.mine(HISTORY)), 3)
        self.shot("history-end")

        # "清除" of the favourites asks first; 确定 clears them on the server and shows the empty view.
        self.click(MENU[1])
        self.click(CLEAR)
        time.sleep(1)
        self.shot("collect-confirm")
        self.assertEqual(self.proxy.seen(CLEAR_COLLECT), [])
        asked = len(self.mine(COLLECT))
        self.click(CONFIRM_OK)
        self.answered(CLEAR_COLLECT)
        self.assertEqual(self.answered(COLLECT, asked + 1)[-1].answer["data"], [])
        self.assertEqual(page_of(self.mine(COLLECT)[-1]), "1")
        self.settle()
        self.shot("collect-cleared")

        # A recharge from the wallet card: the card shows the new balance once the payment is seen.
        before = self.proxy.seen(USER)[-1].answer["data"]["coinQty"]
        self.click(COIN_BUTTON)
        time.sleep(1)
        self.click(COIN_AGREE)
        address = self.answered(SUBMIT)[-1].answer["data"]["displayContent"]
        pay(address, "confirm")
        wait_for(lambda: self.proxy.seen(USER)[-1].answer["data"]["coinQty"] == before + 600, 20,
                 what="the new balance")
        self.settle()
        self.shot("recharge-paid")
        self.click(OUTSIDE_DIALOG)
        time.sleep(1)
        self.shot("recharge-balance")

        # A drama of the history opens at the episode last watched, in place of the user centre: the episode
        # number picks the episode, whose address is asked for and whose id the viewing records.
        self.click(MENU[0])
        self.settle()
        self.click(history[0]["title"])
        position = history[0]["positionInfo"]
        address = self.answered(PLAY_ADDRESS)[-1]
        self.assertEqual(urllib.parse.parse_qs(address.query)["videoKey"], [position["key"]])
        viewed = self.answered(VIEWED)[-1]
        self.assertEqual(viewed.body["subTargetId"], position["id"])
        self.assertEqual(viewed.body["targetId"], history[0]["id"])
        self.shot("history-opened")

        # Back to the user centre by the avatar: it opens on the history; "退出登录" lands on home signed out.
        self.click(AVATAR)
        self.answered(HISTORY, 4)
        self.settle()
        self.click(LOGOUT)
        time.sleep(1)
        self.settle()
        self.shot("signed-out")
        # Signed out, the top bar's corner holds the sign-in button: the login dialog, not the user centre.
        self.click(LOGIN_BUTTON)
        wait_for(lambda: self.dialogs()[-1:] == ["Login"], 10, what="the login dialog")
        self.shot("signed-out-login")
        self.assertEqual(self.dialogs()[:-1], ["Confirm", "Coin"])

    def test_a_new_account_sees_every_empty_view(self):
        """A new account has no nickname, picture, membership, coins or records: the defaults and the empty
        pictures with their texts; "清除" on the empty history still asks, sends the deletion and says so."""
        self.start(FRESH)
        # A new account's only coin movement is its welcome gift: taken away, the usage list is empty too.
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db"), timeout=10) as db:
            db.execute("DELETE FROM coin_trades WHERE user_id = (SELECT id FROM users WHERE mobile = ?)", (FRESH,))
        self.click(AVATAR)
        self.answered(HISTORY)
        self.visit_entries((HISTORY, COLLECT, COIN_RECORDS, USAGE), "empty")
        # One empty first page each, and nothing asked after it.
        for path in (HISTORY, COLLECT, COIN_RECORDS, VIP_RECORDS, USAGE):
            self.assertEqual([rows_of(call) for call in self.mine(path)], [[]], path)

        self.resize(1920, 1080)
        self.click(MENU[0])
        self.click(CLEAR)
        wait_for(lambda: self.dialogs()[-1:] == ["Confirm"], 10, what="the confirmation")
        self.click(CONFIRM_OK)
        self.answered(CLEAR_HISTORY)
        self.answered(HISTORY, 2)
        time.sleep(0.5)
        self.shot("empty-history-cleared")


if __name__ == "__main__":
    unittest.main()
