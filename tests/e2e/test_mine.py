"""The user centre with real input on the real window against tangliguo-server --dev, signed in as the seeded
account: every menu entry at both window sizes, a history of more than one page, a drama opened where it was
left, the favourites cleared after the confirmation, a recharge from the wallet card, and the sign-out. A
recording proxy in front of the API sees every call and its answer."""
import os
import subprocess
import time
import unittest

from e2e import App, RecordingProxy, Server, screenshot, wait_for
from test_pay import call, decode_qr, pay, sign_in, write_session

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
SHOTS = os.environ.get("TANGLIGUO_SHOTS", "shots")
SEEDED = "18800008888"

USER = "/app-api/user/member/get"
HISTORY = "/app-api/business/action/view/getPlayletList"
COLLECT = "/app-api/business/action/collect/getPlayletList"
CLEAR_COLLECT = "/app-api/business/action/collect/delUserAll"
COIN_RECORDS = "/app-api/business/store/coin/page/user"
VIP_RECORDS = "/app-api/business/store/vip/page/user-purchasing"
USAGE = "/app-api/business/store/coin/order/trade-page"
SERVICE = "/app-api/business/setting/wx"
VIEWED = "/app-api/business/action/view/submit"
SUBMIT = "/app-api/pay/order/submit"

# Design positions (1920 × 1080).
AVATAR = (1860, 72)
LOGIN_BUTTON = (1800, 72)
MENU = [(294, 646 + 56 * i) for i in range(6)]
COIN_BUTTON = (404, 518)
LOGOUT = (294, 998)
CLEAR = (1850, 148)
FIRST_COVER = (711, 311)
GRID = (1250, 600)
ORDER_TABS = [(720, 140), (930, 140)]
COIN_AGREE = (1248, 475)
CONFIRM_OK = (1060, 640)


def xdo(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class MineTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--dev"])
        self.session = sign_in(self.server, SEEDED)
        self.proxy = RecordingProxy(self.server.url)
        args = self.server.app_args()
        args[args.index("--api-host") + 1] = self.proxy.url
        self.app = App(BINARY, args)
        write_session(self.app.home, self.session)
        self.app.stop()
        self.app = App(BINARY, args, home=self.app.home)
        self.window = self.app.window()
        self.resize(1920, 1080)
        wait_for(lambda: self.proxy.seen(USER), 20, what="the home page's user record")

    def tearDown(self):
        failed = self._outcome.result.failures or self._outcome.result.errors
        output = self.app.stop()
        if failed:
            print(output)
        self.app.cleanup()
        self.proxy.stop()
        self.server.stop()

    def resize(self, width, height):
        xdo("windowmove", self.window, 0, 0)
        xdo("windowsize", self.window, width, height)
        wait_for(lambda: App.geometry(self.window)[2:] == (width, height), 10, what="the window's new size")
        time.sleep(0.5)

    def design(self, point):
        x, y, width, _ = App.geometry(self.window)
        scale = width / 1920
        return int(x + point[0] * scale), int(y + point[1] * scale)

    def click(self, point):
        xdo("mousemove", *self.design(point))
        xdo("click", 1)

    def shot(self, name):
        return screenshot(os.path.join(SHOTS, "mine", name + ".png"))

    def answered(self, path, count=1, what=None):
        return wait_for(lambda: len(self.proxy.seen(path)) >= count and self.proxy.seen(path), 20,
                        what=what or f"{count} answers of {path}")

    def settle(self):
        """Lets the pictures just asked for arrive and the frame be drawn."""
        wait_for(lambda: not self.proxy.waiting(), 10, what="the calls under way")
        time.sleep(1)

    @unittest.skip("the history and favourites views this walk opens with are not on main yet")
    def test_user_centre_walk(self):
        self.click(AVATAR)
        history = self.answered(HISTORY)[-1].answer["data"]
        self.assertEqual(len(history), 18)
        self.answered(USER, 2, "the user record reloaded by the user centre")

        # Every entry at both sizes; the entries load once and keep their data.
        for width, height in ((1920, 1080), (1280, 720)):
            self.resize(width, height)
            for index, loaded in enumerate((HISTORY, COLLECT, COIN_RECORDS, USAGE, None, SERVICE)):
                self.click(MENU[index])
                if loaded:
                    self.answered(loaded)
                self.settle()
                self.shot(f"entry-{index}-{width}x{height}")
                if index == 2:
                    self.click(ORDER_TABS[1])
                    self.answered(VIP_RECORDS)
                    self.settle()
                    self.shot(f"entry-2-vip-{width}x{height}")
                    self.click(ORDER_TABS[0])
        self.resize(1920, 1080)
        for path in (HISTORY, COLLECT, COIN_RECORDS, VIP_RECORDS, USAGE, SERVICE):
            self.assertEqual(len(self.proxy.seen(path)), 1, path)

        # The history scrolls to its second page, which holds the rest of the week's 24 dramas.
        self.click(MENU[0])
        xdo("mousemove", *self.design(GRID))
        for _ in range(30):
            xdo("click", 5)
            if len(self.proxy.seen(HISTORY)) >= 2:
                break
        self.assertEqual(len(self.answered(HISTORY, 2)[-1].answer["data"]), 6)
        self.settle()
        self.shot("history-page-2")

        # "清除" of the favourites asks first; 确定 clears them on the server and shows the empty view.
        self.click(MENU[1])
        self.click(CLEAR)
        time.sleep(1)
        self.shot("collect-confirm")
        self.assertEqual(self.proxy.seen(CLEAR_COLLECT), [])
        self.click(CONFIRM_OK)
        self.answered(CLEAR_COLLECT)
        self.assertEqual(self.answered(COLLECT, 2)[-1].answer["data"], [])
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
        xdo("key", "Escape")
        time.sleep(1)
        self.shot("recharge-balance")

        # A drama of the history opens at the episode last watched, in place of the user centre.
        self.click(MENU[0])
        self.settle()
        self.click(FIRST_COVER)
        viewed = self.answered(VIEWED)[-1]
        self.assertEqual(viewed.body["subTargetId"], history[0]["positionInfo"]["id"])
        self.assertEqual(viewed.body["targetId"], history[0]["id"])
        self.shot("history-opened")

        # Back to the user centre by the avatar: it opens on the history; "退出登录" lands on home signed out.
        self.click(AVATAR)
        self.answered(HISTORY, 3)
        self.settle()
        self.click(LOGOUT)
        time.sleep(1)
        self.settle()
        self.shot("signed-out")
        calls = len(self.proxy.exchanges)
        self.click(AVATAR)  # now the sign-in button: the login dialog, not the user centre
        time.sleep(1)
        self.shot("signed-out-login")
        self.assertFalse([e for e in self.proxy.exchanges[calls:] if e.path == HISTORY])


if __name__ == "__main__":
    unittest.main()
