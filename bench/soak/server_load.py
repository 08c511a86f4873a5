#!/usr/bin/env python3
"""The reference back end under MINUTES of 16 connections of mixed reads and writes, one signed-in account a
connection, on a fresh data folder.

Usage: bench/soak/server_load.py BUILD_DIR [--minutes 60] [--connections 16] [--rounds 5]

Each connection runs the same round over one kept-alive connection: the home sections, a drama's detail, the
account, its history and favourites (reads); a viewing record, a favourite put on or taken off, an episode
unlocked with coins, and every fourth round a coin package bought and paid through the pay page (writes); at
most ROUNDS rounds a second a connection (0: as fast as it goes). Any answer that is not HTTP 200 with code 0
is an error, except an unlock refused for too few coins (counted apart). A row a minute: requests, errors, the server's resident
memory. At the end: each account's coins against what its paid orders and unlocks make, every paid order
credited once, and `PRAGMA integrity_check`. Prints numbers only; nothing passes or fails.
"""
import argparse
import collections
import http.client
import json
import os
import random
import sqlite3
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
os.environ.setdefault("TANGLIGUO_BINARY", "")  # read by the pay tests' module, unused here
from e2e import Server  # noqa: E402
from test_pay import sign_in  # noqa: E402  (a session through the dev endpoints)


class Connection:
    def __init__(self, port, token):
        self.port, self.token = port, token
        self.http = http.client.HTTPConnection("127.0.0.1", port, timeout=30)

    def call(self, method, path, body=None, signed=True):
        """The answer's envelope; raises on anything but HTTP 200 with code 0."""
        headers = {"Content-Type": "application/json"}
        if signed:
            headers["Authorization"] = "Bearer " + self.token
        data = json.dumps(body).encode() if body is not None else None
        try:
            self.http.request(method, path, body=data, headers=headers)
            answer = self.http.getresponse()
            text = answer.read()
        except (OSError, http.client.HTTPException):
            self.http.close()
            self.http = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
            raise
        if answer.status != 200:
            raise RuntimeError(f"{path}: HTTP {answer.status}")
        if path.startswith("/pay/"):
            return {}
        envelope = json.loads(text)
        if envelope.get("code") != 0:
            raise RuntimeError(f"{path}: code {envelope.get('code')} {envelope.get('msg')}")
        return envelope


class Load:
    def __init__(self, build, connections, rounds):
        self.rounds = rounds
        self.server = Server(f"{build}/server/tangliguo-server", extra=["--dev"])
        self.db = os.path.join(self.server.data_dir, "tangliguo.db")
        self.sessions = [sign_in(self.server, mobile=f"1390000{i:04d}") for i in range(connections)]
        self.dramas = [(d["unionKey"], d["id"]) for d in
                       self.server.get_json("/app-api/business/search/playlet/getHotList")["data"]]
        self.requests = 0
        self.refused = 0
        self.errors = collections.Counter()
        self.paid = collections.Counter()  # user id -> coins of the orders this driver saw paid
        self.lock = threading.Lock()
        self.stop = threading.Event()

    def round(self, connection, rng, number, user):
        key, drama = rng.choice(self.dramas)
        calls = 0

        def call(*args, **kwargs):
            nonlocal calls
            calls += 1
            return connection.call(*args, **kwargs)

        call("GET", "/app-api/business/home/theater/getContentList", signed=False)
        info = call("GET", f"/app-api/business/play/playlet/getInfo?dramaKey={key}")["data"]
        call("GET", "/app-api/user/member/get")
        today = time.strftime("%Y-%m-%d")
        call("GET", f"/app-api/business/action/view/getPlayletList?page=1&size=18&startDate=2020-01-01&endDate={today}")
        call("GET", "/app-api/business/action/collect/getPlayletList?page=1&size=18")
        video = rng.choice(info["videos"])
        call("POST", "/app-api/business/action/view/submit",
             {"targetId": drama, "targetType": 1, "subTargetId": video["videoId"]})
        call("POST", "/app-api/business/action/collect/submit", {"targetId": drama, "targetType": 1})
        if video.get("isLock") and info.get("chargeMode") == 1:
            try:
                call("POST", "/app-api/business/store/coin/order/purchase", {"videoKey": video["videoKey"]})
            except RuntimeError as error:
                if "code 3001" not in str(error):
                    raise
                with self.lock:
                    self.refused += 1
        if number % 4 == 0:
            order_no = call("POST", "/app-api/business/store/coin/purchase", {"coinPackageId": 1})["data"]
            order = call("GET", f"/app-api/pay/order/get-by-merchant-order?merchantOrderId={order_no}")["data"]
            page = call("POST", "/app-api/pay/order/submit",
                        {"id": order["id"], "channelCode": "alipay_qr", "returnUrl": order["notifyUrl"],
                         "displayMode": "qrcode"})["data"]["displayContent"]
            call("POST", "/pay/" + page.rsplit("/", 1)[1] + "/confirm", signed=False)
            with self.lock:
                self.paid[user] += 1
        return calls

    def worker(self, index):
        session = self.sessions[index]
        connection = Connection(self.server.port, session["accessToken"])
        rng = random.Random(index)
        number = 0
        began = time.monotonic()
        while not self.stop.is_set():
            number += 1
            if self.rounds:
                self.stop.wait(max(0, began + number / self.rounds - time.monotonic()))
            try:
                calls = self.round(connection, rng, number, session["userId"])
            except Exception as error:  # noqa: BLE001  (every failure counts, whatever it is)
                with self.lock:
                    self.errors[str(error)[:80]] += 1
                calls = 1
            with self.lock:
                self.requests += calls

    def rss_mib(self):
        with open(f"/proc/{self.server.process.pid}/status") as status:
            return next(int(l.split()[1]) for l in status if l.startswith("VmRSS")) / 1024

    def run(self, minutes):
        threads = [threading.Thread(target=self.worker, args=(i,)) for i in range(len(self.sessions))]
        for thread in threads:
            thread.start()
        began, last = time.monotonic(), 0
        print(f"{len(threads)} connections, {minutes} min; cores {os.cpu_count()}, load {os.getloadavg()[0]:.1f}")
        try:
            for minute in range(1, int(minutes) + 1):
                time.sleep(max(0, began + 60 * minute - time.monotonic()))
                with self.lock:
                    requests, errors = self.requests, sum(self.errors.values())
                print(f"minute={minute} requests={requests - last} per_s={(requests - last) / 60:.0f} "
                      f"errors={errors} rss_mib={self.rss_mib():.1f} load={os.getloadavg()[0]:.1f}", flush=True)
                last = requests
        finally:
            self.stop.set()
            for thread in threads:
                thread.join()

    def check(self):
        with sqlite3.connect(self.db, timeout=30) as db:
            package = db.execute("SELECT coin_qty + free_coin_qty FROM coin_packages WHERE id = 1").fetchone()[0]
            wrong = []
            for session in self.sessions:
                user = session["userId"]
                paid_orders = db.execute("SELECT count(*) FROM orders WHERE user_id = ? AND status = 10",
                                         (user,)).fetchone()[0]
                credited = db.execute("SELECT count(*) FROM coin_trades WHERE user_id = ? AND type = 2",
                                      (user,)).fetchone()[0]
                balance = db.execute("SELECT coin_qty FROM users WHERE id = ?", (user,)).fetchone()[0]
                trades = db.execute("SELECT COALESCE(SUM(CASE direction WHEN 1 THEN coin_qty + free_coin_qty ELSE -coin_qty - free_coin_qty END), 0)"
                                    " FROM coin_trades WHERE user_id = ?", (user,)).fetchone()[0]
                if not (paid_orders == credited == self.paid[user]) or balance != trades:
                    wrong.append((user, self.paid[user], paid_orders, credited, balance, trades))
            integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
        print(f"requests {self.requests}, errors {sum(self.errors.values())} {dict(self.errors)}; "
              f"unlocks refused for too few coins {self.refused}")
        print(f"paid orders seen {sum(self.paid.values())} of {package} coins each; accounts whose orders, "
              f"credits or balance disagree: {wrong or 'none'}")
        print(f"PRAGMA integrity_check: {integrity}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--minutes", type=float, default=60)
    parser.add_argument("--connections", type=int, default=16)
    parser.add_argument("--rounds", type=float, default=5)
    args = parser.parse_args()
    load = Load(os.path.abspath(args.build), args.connections, args.rounds)
    try:
        load.run(args.minutes)
        load.check()
    finally:
        load.server.stop()


if __name__ == "__main__":
    main()
