"""Kills at any moment. The real app walks (its session renewed at start, coins bought through the QR code, an
episode played, the volume changed, the drama favourited) and is killed with SIGKILL at a random point of the
walk, again and again, each time started again on the same HOME; the back end is killed the same way in the
middle of paid orders, unlocks, favourites and viewing records. After every restart the stored files are whole,
the app is still signed in and reaches home without a dialog it did not ask for, the episode's position is
within 3 s of where the picture was, every paid order is in the balance the app is given, and the back end's
database passes its integrity check with every paid order credited once.

TANGLIGUO_KILLS (default 5) sets the number of kills of the app, twice as many of the back end;
TANGLIGUO_KILL_SEED fixes the random points (the seed is printed)."""
import configparser
import http.client
import json
import os
import random
import re
import signal
import sqlite3
import tempfile
import threading
import time
import unittest

import ui
from e2e import RecordingProxy, Server, wait_for
from test_pay import call, pay, sign_in, write_session

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
SHOTS = os.environ.get("TANGLIGUO_SHOTS", "shots")
KILLS = int(os.environ.get("TANGLIGUO_KILLS", "5"))
SEED = int(os.environ.get("TANGLIGUO_KILL_SEED", str(int(time.time()))))

# The controls the walk taps, by name.
AVATAR = "个人中心"
COIN_BUTTON = "立即充值"  # on the user panel under the avatar
COIN_AGREE = "同意并支付"
COLLECT_BUTTON = ("收藏", "已收藏")  # on the detail card, whichever it reads
# The picture's centre; the window is made 1920 × 1080 so that design pixels are screen pixels.
PLAYER_CENTRE = (745, 595)
RULES = ("tangliguo.startup.info=true;tangliguo.dialog.info=true;tangliguo.frames.debug=true;"
         "tangliguo.video.info=true")
FRAME = re.compile(r"tangliguo\.frames: frame (\d+\.\d+)")
USER = "/app-api/user/member/get"
COIN_PACKAGE = 600  # coins of the first package, its free coins included


def click(point):
    ui.click(point, hover=0.15)
    time.sleep(0.4)


def read_ini(path):
    """The sections of a Qt ini file; raises when it does not parse."""
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    with open(path, encoding="utf-8") as text:
        parser.read_file(text)
    return parser


class Killed(Exception):
    pass


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class AppKillTest(unittest.TestCase):
    def setUp(self):
        # Sessions last 8 s: each start renews the stored one, and so does a call during the walk.
        self.server = Server(SERVER, extra=["--dev", "--clip-seconds", "60", "--auto-pay", "1", "--token-ttl", "8"])
        self.db = os.path.join(self.server.data_dir, "tangliguo.db")
        with sqlite3.connect(self.db, timeout=10) as db:
            db.execute("UPDATE dramas SET free_ep = total_ep")
        self.session = sign_in(self.server)
        self.proxy = RecordingProxy(self.server.url)
        self.home = tempfile.mkdtemp(prefix="tlg-home-")
        self.config = os.path.join(self.home, ".config", "tangliguo")
        write_session(self.home, self.session)
        self.app = None
        self.rng = random.Random(SEED)

    def tearDown(self):
        if self.app:
            self.app.stop()
            self.app.cleanup()
        self.proxy.stop()
        self.server.stop()

    def start(self, cycle):
        args = self.server.app_args()
        args[args.index("--api-host") + 1] = self.proxy.url
        self.proxy.clear()
        self.log_path = os.path.join(SHOTS, "kills", f"app-{cycle}.log")
        os.makedirs(os.path.dirname(self.log_path), exist_ok=True)
        self.app = ui.start(BINARY, args, home=self.home, log_path=self.log_path, extra_env={"QT_LOGGING_RULES": RULES})
        wait_for(lambda: "first frame" in self.app.log(), 20, what="the first frame")

    def step(self, pause):
        """Sleeps between steps; raises Killed once the app is gone."""
        time.sleep(pause)
        if self.app.process.poll() is not None:
            raise Killed()

    def find(self, *names):
        """Where the first showing control of one of those names is; raises Killed once the app is gone."""
        def found():
            if self.app.process.poll() is not None:
                raise Killed()
            return next((ui.centre(box) for name, box in ui.controls() if name in names), None)
        return wait_for(found, 20, 0.2, what=" or ".join(names))

    def walk(self):
        self.step(2)
        ui.move(self.find(AVATAR))
        self.step(1)
        click(self.find(COIN_BUTTON))
        self.step(1)
        click(self.find(COIN_AGREE))
        self.step(4)  # the QR code, the payment by itself a second later, the paid panel
        ui.key("Escape")
        self.step(1)
        channel, titles = self.server.channel()
        click(self.find(channel))
        self.step(2)
        click(self.find(titles[0]))
        self.step(5)
        click(PLAYER_CENTRE)  # the player takes the keys (the click pauses it)
        ui.key("Down")
        self.step(0.5)
        ui.key("Down")
        self.step(0.5)
        click(PLAYER_CENTRE)
        self.step(2)
        click(self.find(*COLLECT_BUTTON))
        ui.rest()
        self.step(26)

    def last_frame(self):
        """The position of the last frame drawn and when the log had it."""
        found = FRAME.findall(self.app.log())
        return float(found[-1]) if found else None

    def positions(self):
        path = os.path.join(self.config, "positions.conf")
        if not os.path.exists(path):
            return []
        value = read_ini(path)["General"].get("_playPositions", "[]").strip('"').replace('\\"', '"')
        return json.loads(value)

    def check_files(self):
        """Whole files: each parses, the session record is there, the volume is a volume."""
        session = read_ini(os.path.join(self.config, "tangliguo.conf"))
        self.assertTrue(session["General"].get("_localInfo"), "the session record")
        player = os.path.join(self.config, "player.conf")
        if os.path.exists(player):
            volume = read_ini(player)["General"].get("volume")
            self.assertTrue(volume is None or 0 <= int(volume) <= 100, volume)
        return self.positions()

    def test_killed_anywhere_in_the_walk_it_starts_again_whole(self):
        print(f"\nkill seed {SEED}")
        points = []
        for cycle in range(KILLS + 1):
            self.start(cycle)
            if cycle:
                self.check_restart(cycle, frame_at_kill)
            if cycle == KILLS:
                break
            points.append(self.rng.uniform(2, 28))
            timer = threading.Timer(points[-1], lambda p=self.app.process: p.send_signal(signal.SIGKILL))
            timer.start()
            try:
                self.walk()
            except Killed:
                pass
            timer.join()
            self.app.process.wait(10)
            self.app.stop()
            frame_at_kill = self.last_frame()
        print(f"killed {KILLS} times, at {', '.join(f'{p:.1f}' for p in points)} s into the walk; each restart "
              "checked the files, the session, home without a dialog, the balance and the position")

    def check_restart(self, cycle, frame_at_kill):
        stored = self.check_files()
        # Home, and no dialog nobody asked for.
        time.sleep(3)
        self.assertEqual(self.app.dialogs(), [], f"restart {cycle}")
        log = self.app.log()
        self.assertNotIn("cannot be unsealed", log)
        self.assertNotIn("not a JSON object", log)
        # Signed in: the user record comes with the balance the back end holds, paid orders included.
        answered = wait_for(lambda: [e for e in self.proxy.seen(USER, code=0)], 20, what="the user record")
        with sqlite3.connect(self.db, timeout=10, isolation_level=None) as db:
            db.execute("BEGIN")  # one snapshot
            paid = db.execute("SELECT count(*) FROM orders WHERE user_id = ? AND status = 10",
                              (self.session["userId"],)).fetchone()[0]
            balance = db.execute("SELECT coin_qty FROM users WHERE id = ?", (self.session["userId"],)).fetchone()[0]
        self.assertEqual(balance, 100 + COIN_PACKAGE * paid)
        self.assertEqual(answered[-1].answer["data"]["coinQty"], balance)
        # Where the picture was: the stored position of the episode is at most 3 s behind.
        if frame_at_kill is not None and stored:
            self.assertGreaterEqual(stored[0][1], frame_at_kill - 3, f"restart {cycle}: {stored} {frame_at_kill}")


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class ServerKillTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--dev"])
        self.db = os.path.join(self.server.data_dir, "tangliguo.db")
        self.sessions = [sign_in(self.server, mobile=f"1370000{i:04d}") for i in range(4)]
        self.dramas = [(d["unionKey"], d["id"]) for d in
                       self.server.get_json("/app-api/business/search/playlet/getHotList")["data"]]
        self.confirmed = set()  # merchant order numbers whose payment the pay page confirmed
        self.rng = random.Random(SEED)

    def tearDown(self):
        self.server.stop()

    def writes(self, session, stop):
        """Paid orders, unlocks, favourites and viewing records until `stop`; failures while the back end is
        down are expected."""
        token = session["accessToken"]
        rng = random.Random(session["userId"])
        while not stop.is_set():
            key, drama = rng.choice(self.dramas)
            try:
                call(self.server.url, "/app-api/business/action/collect/submit", {"targetId": drama, "targetType": 1},
                     token)
                info = call(self.server.url, f"/app-api/business/play/playlet/getInfo?dramaKey={key}",
                            token=token)["data"]
                video = rng.choice(info["videos"])
                call(self.server.url, "/app-api/business/action/view/submit",
                     {"targetId": drama, "targetType": 1, "subTargetId": video["videoId"]}, token)
                if video.get("isLock"):
                    call(self.server.url, "/app-api/business/store/coin/order/purchase",
                         {"videoKey": video["videoKey"]}, token)
                order_no = call(self.server.url, "/app-api/business/store/coin/purchase", {"coinPackageId": 1},
                                token)["data"]
                order = call(self.server.url, f"/app-api/pay/order/get-by-merchant-order?merchantOrderId={order_no}",
                             token=token)["data"]
                page = call(self.server.url, "/app-api/pay/order/submit",
                            {"id": order["id"], "channelCode": "alipay_qr", "returnUrl": order["notifyUrl"],
                             "displayMode": "qrcode"}, token)["data"]["displayContent"]
                pay(page, "confirm")
                self.confirmed.add(order_no)
            except (OSError, http.client.HTTPException, ValueError, KeyError, TypeError):
                time.sleep(0.05)

    def test_killed_in_the_middle_of_writes_it_starts_again_with_every_paid_order_credited_once(self):
        stop = threading.Event()
        writers = [threading.Thread(target=self.writes, args=(s, stop)) for s in self.sessions]
        for writer in writers:
            writer.start()
        try:
            for kill in range(KILLS * 2):
                time.sleep(self.rng.uniform(0.3, 2.0))
                self.server.process.send_signal(signal.SIGKILL)
                self.server.process.wait(10)
                self.server.start_again()
                self.check(kill)
        finally:
            stop.set()
            for writer in writers:
                writer.join()
        self.check(KILLS * 2)
        print(f"\nback end killed {KILLS * 2} times in the middle of writes; {len(self.confirmed)} orders paid")

    def check(self, kill):
        # Payments confirmed before the snapshot below must all be in it.
        confirmed = set(self.confirmed)
        with sqlite3.connect(self.db, timeout=10, isolation_level=None) as db:
            db.execute("BEGIN")  # one snapshot: the writers go on meanwhile
            self.assertEqual(db.execute("PRAGMA integrity_check").fetchone()[0], "ok", f"kill {kill}")
            for session in self.sessions:
                user = session["userId"]
                paid = {row[0] for row in db.execute(
                    "SELECT merchant_order_id FROM orders WHERE user_id = ? AND status = 10", (user,))}
                credited = db.execute("SELECT count(*) FROM coin_trades WHERE user_id = ? AND type = 2",
                                      (user,)).fetchone()[0]
                balance = db.execute("SELECT coin_qty FROM users WHERE id = ?", (user,)).fetchone()[0]
                moved = db.execute("SELECT COALESCE(SUM(CASE direction WHEN 1 THEN 1 ELSE -1 END * "
                                   "(coin_qty + free_coin_qty)), 0) FROM coin_trades WHERE user_id = ?",
                                   (user,)).fetchone()[0]
                self.assertEqual(credited, len(paid), f"kill {kill}: paid orders credited once")
                self.assertEqual(balance, moved, f"kill {kill}: the balance is its movements")
            lost = confirmed - {row[0] for row in db.execute("SELECT merchant_order_id FROM orders WHERE status = 10")}
            self.assertEqual(lost, set(), f"kill {kill}: confirmed payments kept")


if __name__ == "__main__":
    unittest.main()
