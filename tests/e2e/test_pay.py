"""Paying for coins and VIP with real input on the real window against tangliguo-server: the recharge dialogs
opened from the top bar, the QR code read off the screen, the order paid or failed through the pay page."""
import base64
import json
import os
import sqlite3
import subprocess
import time
import unittest
import urllib.request

import ui
from e2e import App, Server, wait_for

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
MOBILE = "13800138123"

# The controls the walk taps, by name: the user panel's (it opens on the avatar) and the dialogs'.
AVATAR = "个人中心"
VIP_BUTTON = "观看精彩视频"
COIN_BUTTON = "立即充值"
AGREE = "同意并支付"
COIN_REFRESH = "刷新重新支付"  # the refresh picture of the coin dialog's failed panel


def call(url, path, body=None, token=None, method=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(url + path, data=data, method=method or ("POST" if data else "GET"))
    request.add_header("Content-Type", "application/json")
    if token:
        request.add_header("Authorization", "Bearer " + token)
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    with opener.open(request, timeout=10) as answer:
        text = answer.read()
    return json.loads(text) if text else None


def pay(address, action):
    """Completes ("confirm") or fails ("fail") the order of a pay page, as the page's buttons do."""
    request = urllib.request.Request(address + "/" + action, data=b"", method="POST")
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    with opener.open(request, timeout=10) as answer:
        return answer.read().decode()


def aes(plain, key):
    out = subprocess.run(["openssl", "enc", "-aes-128-ecb", "-K", key.encode().hex(), "-nosalt"],
                         input=plain.encode(), capture_output=True, check=True).stdout
    return base64.b64encode(out).decode()


def sign_in(server, mobile=MOBILE):
    """A session of `mobile` (a new account unless seeded) through the dev endpoints: the puzzle's gap and the
    texted code."""
    puzzle = call(server.url, "/admin-api/system/captcha/get", {"captchaType": "blockPuzzle"})["repData"]
    gap = server.get_json("/dev/captcha-answer?token=" + puzzle["token"])["data"]["x"]
    point = json.dumps({"x": gap + 1.5, "y": 5}, separators=(",", ":"))
    check = call(server.url, "/admin-api/system/captcha/check",
                 {"pointJson": aes(point, puzzle["secretKey"]), "captchaType": "blockPuzzle",
                  "token": puzzle["token"]})
    assert check["repData"]["result"], check
    verification = aes(puzzle["token"] + "---" + point, puzzle["secretKey"])
    call(server.url, "/app-api/user/member/auth/send-sms-code", {"mobile": mobile, "scene": 1})
    code = server.get_json("/dev/sms-code?mobile=" + mobile)["data"]
    login = call(server.url, "/app-api/user/member/auth/sms-login",
                 {"mobile": mobile, "scene": 1, "code": code, "captchaVerification": verification})
    assert login["code"] == 0, login
    return login["data"]


def write_session(home, session):
    """An unsealed record is read as it is (and sealed at the next write)."""
    record = {"token": session["accessToken"], "expireTime": session["expireTime"],
              "refreshToken": session["refreshToken"]}
    folder = os.path.join(home, ".config", "tangliguo")
    os.makedirs(folder, exist_ok=True)
    text = json.dumps(record, separators=(",", ":")).replace("\\", "\\\\").replace('"', '\\"')
    with open(os.path.join(folder, "tangliguo.conf"), "w") as out:
        out.write('[General]\n_localInfo="%s"\n' % text)


def decode_qr(path):
    out = subprocess.run(["zbarimg", "--quiet", "--raw", path], capture_output=True, text=True)
    return out.stdout.strip()


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class PayTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--dev"])
        self.seeded_orders = self.all_orders()
        self.session = sign_in(self.server)
        self.app = App(BINARY, self.server.app_args())
        write_session(self.app.home, self.session)
        self.app.stop()
        self.app = ui.start(BINARY, self.server.app_args(), home=self.app.home)
        time.sleep(3)

    def tearDown(self):
        self.app.stop()
        self.app.cleanup()
        self.server.stop()

    def click(self, name):
        point = ui.find(name)
        ui.move(point)
        time.sleep(0.2)
        ui.click(point)
        time.sleep(0.5)

    def shot(self, name):
        return ui.shot(os.path.join("pay", name))

    def open_from_top_bar(self, button):
        ui.move(ui.find(AVATAR))
        time.sleep(1)
        self.shot("user-panel")
        self.click(button)
        time.sleep(1)

    def double_click(self, name):
        point = ui.find(name)
        ui.move(point)
        time.sleep(0.2)
        ui.double_click(point)
        time.sleep(0.5)

    def second_tile(self, kind):
        """The name of the second package tile of the coin ("coin") or VIP ("vip") dialog."""
        second = self.server.get_json(f"/app-api/business/store/{kind}/list-all")["data"][1]
        return f"{second['coinQty']}金币" if kind == "coin" else second["vipName"]

    def orders(self):
        """Orders made since the walk began: the seeded account's orders are not the walk's."""
        return self.all_orders() - self.seeded_orders

    def all_orders(self):
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db"), timeout=10) as db:
            return db.execute("SELECT count(*) FROM orders").fetchone()[0]

    def balance(self):
        return call(self.server.url, "/app-api/user/member/get", token=self.session["accessToken"])["data"]["coinQty"]

    def test_coin_dialog_pays_through_the_pay_page(self):
        self.open_from_top_bar(COIN_BUTTON)
        self.shot("coin-prompt")
        # A double tap on "同意并支付" makes one order: the second tap meets the code, not the button.
        self.double_click(AGREE)
        address = wait_for(lambda: decode_qr(self.shot("coin-qr")), 15, what="a readable QR code")
        self.assertRegex(address, r"^http://127\.0\.0\.1:\d+/pay/[0-9a-f]{64}$")
        self.assertEqual(self.orders(), 1)
        pay(address, "confirm")
        self.assertEqual(self.balance(), 100 + 600)
        # The poll sees the payment: the code gives way to the paid panel without reopening the dialog.
        wait_for(lambda: not decode_qr(self.shot("coin-paid")), 10, what="the paid panel")

        # A double tap on a tile while agreed buys twice, each pick at once; the code shown is the one polled.
        # That order fails at the pay page; the refresh picture starts a new one with a new code.
        self.double_click(self.second_tile("coin"))
        second = wait_for(lambda: (lambda a: a if a and a != address else None)(decode_qr(self.shot("coin-qr-2"))),
                          15, what="the second order's QR code")
        self.assertEqual(self.orders(), 3)
        pay(second, "fail")
        wait_for(lambda: not decode_qr(self.shot("coin-failed")), 10, what="the failed panel")
        self.click(COIN_REFRESH)
        third = wait_for(lambda: (lambda a: a if a and a not in (address, second) else None)(
            decode_qr(self.shot("coin-qr-3"))), 15, what="a new order after the refresh")
        self.assertRegex(third, r"/pay/[0-9a-f]{64}$")

    def test_vip_dialog_pays(self):
        self.open_from_top_bar(VIP_BUTTON)
        self.shot("vip-prompt")
        self.click(AGREE)
        address = wait_for(lambda: decode_qr(self.shot("vip-qr")), 15, what="a readable QR code")
        pay(address, "confirm")
        wait_for(lambda: not decode_qr(self.shot("vip-paid")), 10, what="the paid panel")
        member = call(self.server.url, "/app-api/user/member/get", token=self.session["accessToken"])["data"]
        self.assertGreater(member["vipExpireDate"], time.time() * 1000)
        time.sleep(3)  # the refreshes after the payment bring the expiry line into the dialog
        self.shot("vip-paid-refreshed")

        self.click(self.second_tile("vip"))
        second = wait_for(lambda: (lambda a: a if a and a != address else None)(decode_qr(self.shot("vip-qr-2"))),
                          15, what="the second order's QR code")
        pay(second, "fail")
        wait_for(lambda: not decode_qr(self.shot("vip-failed")), 10, what="the failed panel")


if __name__ == "__main__":
    unittest.main()
