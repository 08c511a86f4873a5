"""An expired access token renewed once, and the renewed session kept across a restart, with the real app in a
real window against tangliguo-server --dev --token-ttl 3.

The stored record claims a long life while the server has already ended the token (a server-side revocation or
a client clock running late look the same): the start-up expiry check lets it through, so the home page's own
calls meet the 401s and the client has to renew from them. (Letting the token end while the app runs would not
do: the home page loads its user record and history once per run, and a tap on the logo or a channel calls only
catalogue endpoints, which answer without a token.) A recording proxy in front of the API sees every call, its
token and its answer."""
import os
import shutil
import tempfile
import time
import unittest

import ui
from e2e import RecordingProxy, Server, wait_for
from test_pay import call, sign_in, write_session

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
REFRESH = "/app-api/user/member/auth/refresh-token"
USER = "/app-api/user/member/get"


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class SessionRefreshTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--dev", "--token-ttl", "3"])
        self.proxy = RecordingProxy(self.server.url)
        self.app = None
        self.home = tempfile.mkdtemp(prefix="tlg-home-")
        self.addCleanup(shutil.rmtree, self.home, True)

    def tearDown(self):
        failed = self._outcome.result.failures or self._outcome.result.errors
        if self.app:
            output = self.app.stop()
            if failed:
                print(output)
        self.proxy.stop()
        self.server.stop()

    def start(self):
        args = self.server.app_args()
        args[args.index("--api-host") + 1] = self.proxy.url
        self.app = ui.start(BINARY, args, size=(1280, 720), home=self.home,
                            log_path=os.path.join(self.home, "app.log"))
        return self.app.window()

    def wait_until_the_server_refuses(self, token):
        wait_for(lambda: call(self.server.url, USER, token=token)["code"] == 401, 10, 0.2,
                 "the server to end the access token")

    def stored_record(self):
        path = os.path.join(self.home, ".config", "tangliguo", "tangliguo.conf")
        if not os.path.exists(path):
            return ""
        with open(path) as record:
            return record.read()

    def renew_from_a_burst(self):
        """Starts the app on a stored session whose access token the server has already ended. Returns the
        session signed in, the refresh answers and the user record loaded with a renewed token, once every call
        made with the ended token has been answered and the renewed session has been stored."""
        session = sign_in(self.server)
        write_session(self.home, dict(session, expireTime=session["expireTime"] + 3600 * 1000))
        plain_record = self.stored_record()
        self.wait_until_the_server_refuses(session["accessToken"])

        self.start()
        wait_for(lambda: self.proxy.seen(REFRESH, code=0), 20, what="a renewed token")
        refused = self.proxy.seen(token=session["accessToken"], code=401)
        self.assertTrue(refused, "the home page's calls with the ended token were refused")
        self.assertLessEqual({e.path for e in refused}, {USER, "/app-api/business/action/view/getPlayletList"})
        wait_for(lambda: not [e for e in self.proxy.waiting() if e.token == session["accessToken"]], 15,
                 what="every call with the ended token answered")
        renewed = {e.answer["data"]["accessToken"] for e in self.proxy.seen(REFRESH, code=0)}
        user = wait_for(lambda: [e for e in self.proxy.seen(USER, code=0) if e.token in renewed], 15,
                        what="the user record with a renewed token")[0]
        # Storing waits for the secret store to answer or time out first (a session bus may be launched for it).
        wait_for(lambda: self.stored_record() not in ("", plain_record), 30, what="the renewed session stored")
        time.sleep(1.5)  # a late second refresh shows up here
        self.assertFalse([e for e in self.proxy.waiting() if e.path == REFRESH])
        return session, self.proxy.seen(REFRESH), user

    def trace(self, session, refreshes):
        """The calls seen, each with the generation of its token (never the token itself) and its answer."""
        labels = {session["accessToken"]: "ended"}
        for number, refresh in enumerate(refreshes, 1):
            labels[refresh.answer["data"]["accessToken"]] = f"renewed {number}"
        return ", ".join(f"{e.path.rsplit('/', 1)[-1]} [{labels.get(e.token, 'none')}] {e.answer.get('code')}"
                         for e in self.proxy.seen())

    def test_a_burst_of_401_answers_is_renewed_with_one_refresh(self):
        session, refreshes, _ = self.renew_from_a_burst()
        self.assertEqual(len(refreshes), 1, self.trace(session, refreshes))
        self.assertEqual(refreshes[0].body, {"refreshToken": session["refreshToken"]})
        ui.shot("session/renewed", self.app.window())

    def test_a_refused_refresh_signs_out_and_asks_for_a_login_once(self):
        session = sign_in(self.server)
        # An ended access token and a refresh token the server does not know (revoked elsewhere).
        write_session(self.home, dict(session, expireTime=session["expireTime"] - 3600 * 1000,
                                      refreshToken="0" * 64))
        self.start()
        refused = wait_for(lambda: self.proxy.seen(REFRESH), 20, what="the refresh answered")[0]
        self.assertNotEqual(refused.answer.get("code"), 0)
        wait_for(lambda: self.app.dialogs() == ["Login"], 10, what="the login dialog")
        time.sleep(1.5)  # a second dialog or refresh would show up here
        self.assertEqual(self.app.dialogs(), ["Login"])
        self.assertEqual(len(self.proxy.seen(REFRESH)), 1)
        ui.shot("session/refused", self.app.window())

        # The next start finds no session: nothing to renew, no call carries a token.
        self.app.stop()
        self.proxy.clear()
        self.start()
        wait_for(lambda: self.proxy.seen("/app-api/business/home/theater/getContentList"), 15,
                 what="the featured sections")
        self.assertFalse(self.proxy.seen(REFRESH))
        self.assertEqual({e.token for e in self.proxy.seen()} - {None, "", "null"}, set())

    def test_the_renewed_session_outlives_a_restart(self):
        session, refreshes, user = self.renew_from_a_burst()
        self.assertEqual([e.answer.get("code") for e in refreshes], [0] * len(refreshes),
                         self.trace(session, refreshes))
        self.app.stop()

        # The next start reads the stored session. Its access token has ended too, so only the last refresh
        # token the first run received, and stored, can renew it.
        last = refreshes[-1].answer["data"]
        self.wait_until_the_server_refuses(last["accessToken"])
        self.proxy.clear()
        self.start()
        renewed = wait_for(lambda: self.proxy.seen(REFRESH, code=0), 20, what="the stored session renewed")[0]
        self.assertEqual(renewed.body, {"refreshToken": last["refreshToken"]})
        again = wait_for(lambda: self.proxy.seen(USER, renewed.answer["data"]["accessToken"], 0), 15,
                         what="the user record after the restart")[0]
        self.assertEqual(again.answer["data"]["accountId"], user.answer["data"]["accountId"])
        self.assertFalse([e for e in self.proxy.seen(REFRESH) if e.answer.get("code") != 0], "no refresh refused")
        wait_for(lambda: self.proxy.seen("/app-api/business/home/theater/getContentList"), 15,
                 what="the featured sections")
        time.sleep(3)  # for the picture only: the home page drawn
        ui.shot("session/after-restart", self.app.window())

if __name__ == "__main__":
    unittest.main()
