"""The app against the back end behind nginx with TLS and HTTP/2, as it would be deployed, in a real window.
Certificates come from the test's own authority, handed to the app with --ca-certificates; the back end hands
out every address under the front (--public-url). Between the front and the back end a recording proxy lets
the test read the puzzles and play addresses.

Walk 1: home, a drama, episode 1, the automatic next episode 2, sign-in with captcha and SMS code, then an
HLS episode (the back end started again with --media hls). Walk 2: play addresses moved to a port whose
certificate no authority signed: the episode does not play and the page says so, without reconnecting; home
and sign-in still work."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import test_login  # noqa: E402  (module only: its test class must not run here)
import ui  # noqa: E402
from e2e import App, RecordingProxy, Server, pixels, rgb, wait_for  # noqa: E402
from test_playback import BINARY, LOG_RULES, SERVER, SHOTS, Playback  # noqa: E402
from test_video import BACK, PLAYER_CENTRE, spread  # noqa: E402
from tls_front import TlsFront  # noqa: E402

PLAY_INFO = "/app-api/business/play/playlet/getPlayInfo"
REFUSED_TEXT_AREA = "700x120+395+540"  # the player's centre at 1920 × 1080, where the refusal is written


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class TlsFrontTest(Playback):
    clip_seconds = 6

    # The login walk's helpers, as they are, on this window: at 1920 × 1080 design points are window points.
    open_login_dialog = test_login.LoginTest.open_login_dialog
    login_dialog_open = test_login.LoginTest.login_dialog_open
    captcha_open = test_login.LoginTest.captcha_open
    puzzle_gap = test_login.LoginTest.puzzle_gap
    drag_thumb = test_login.LoginTest.drag_thumb
    type_into = test_login.LoginTest.type_into
    click_dialog = test_login.LoginTest.click_dialog
    image = test_login.LoginTest.image
    shot = test_login.LoginTest.shot
    click = test_login.LoginTest.click

    def dialog_point(self, design):
        return design

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tlg-front-")
        self.proxy = RecordingProxy("")
        self.addCleanup(self.proxy.stop)
        self.app = None
        self.home = None
        self.log_path = None

    def serve(self, media_from=None):
        """The back end behind the proxy behind nginx; play addresses point at `media_from`'s port if given."""
        self.front = TlsFront(self.folder, backend=self.proxy.url, media_from=media_from)
        public = self.front.url("trusted", "")
        self.server = Server(SERVER, extra=["--dev", "--clip-seconds", str(self.clip_seconds), "--public-url", public])
        self.proxy.target = self.server.url
        self.front.start()
        self.addCleanup(self.front.stop)
        self.args = ["--api-host", public, "--agreements-host", public, "--static-host", public,
                     "--picture-host", public, "--ca-certificates", self.front.authority]

    def start(self, name, args=None):
        self.log_path = os.path.join(SHOTS, f"tls-{name}.log")
        self.app = ui.start(BINARY, args or self.args, log_path=self.log_path,
                            extra_env={"QT_LOGGING_RULES": LOG_RULES + ";tangliguo.web.info=true"})
        self.home = self.app.home
        self.window = self.app.window()
        self.origin = App.geometry(self.window)[:2]
        wait_for(lambda: spread(ui.shot(f"tls-{name}-home"), "120x600+0+105") >= 0.01, 30, interval=1,
                 what="the home page's channel column")

    def addresses(self):
        return [e.answer["data"]["playUrl"] for e in self.proxy.seen(PLAY_INFO) if e.answer.get("data")]

    def frame_shown(self, name):
        ui.rest()
        wait_for(lambda: spread(ui.shot(name), "1490x700+0+200") > 0.05, 30, interval=0.5, what="a decoded frame")

    def back_home(self):
        # The controls fade in on a move before the back control takes taps.
        def controls_shown():
            ui.move(PLAYER_CENTRE)
            ui.move(BACK)
            time.sleep(0.4)
            return spread(ui.shot("tls-controls"), "40x40+12+122") > 0.02
        wait_for(controls_shown, 10, what="the controls")
        ui.tap("返回")
        time.sleep(1.5)

    def open_first_cover(self):
        asked = len(self.proxy.seen(PLAY_INFO))
        ui.open_first_cover(self.server, lambda: len(self.proxy.seen(PLAY_INFO)) > asked)
        ui.rest()

    def sign_in(self, name):
        self.open_login_dialog()
        self.type_into(test_login.PHONE_BOX, test_login.MOBILE)
        self.click_dialog(test_login.SMS_BUTTON)
        wait_for(self.captcha_open, 15, interval=0.3, what="the captcha")
        time.sleep(1.0)
        self.shot(f"tls-{name}-captcha.png")
        self.drag_thumb(self.puzzle_gap())
        wait_for(lambda: not self.captcha_open(), 10, interval=0.3, what="the captcha to close")
        code = wait_for(lambda: self.server.get_json("/dev/sms-code?mobile=" + test_login.MOBILE).get("data"), 10,
                        what="the texted code")
        self.type_into(test_login.CODE_BOX, code)
        self.click_dialog(test_login.AGREE_BOX)
        self.click_dialog(test_login.LOGIN_BUTTON)
        wait_for(lambda: not self.login_dialog_open(), 15, interval=0.3, what="the dialog to close")
        time.sleep(1.0)
        self.shot(f"tls-{name}-signed-in.png")
        self.assertTrue(self.proxy.seen("/app-api/user/member/auth/sms-login", code=0), "signed in")

    def test_walk_through_the_front_episodes_sign_in_and_hls(self):
        self.serve()
        self.start("walk")
        self.open_first_cover()
        self.frame_shown("tls-walk-episode-1.png")
        # The automatic next episode: a second play address, and its picture.
        wait_for(lambda: len(set(self.addresses())) >= 2, self.clip_seconds + 20, what="the next episode")
        wait_for(lambda: len(self.positions()) >= 2, 20, interval=0.5, what="the second episode playing")
        self.frame_shown("tls-walk-episode-2.png")
        trusted = self.front.url("trusted", "/media/")
        self.assertTrue(all(a.startswith(trusted) for a in self.addresses()), self.addresses())

        self.back_home()
        self.sign_in("walk")

        # Episodes as encrypted HLS streams from now on.
        if "--media" not in self.server.extra:
            self.server.kill()
            self.server.extra += ["--media", "hls", "--hls-encrypt"]
            self.server.start_again()
        self.open_first_cover()
        wait_for(lambda: ".m3u8" in self.addresses()[-1], 10, what="an HLS play address")
        self.frame_shown("tls-walk-hls.png")
        self.assertTrue(self.addresses()[-1].startswith(trusted))
        # Segments and key went through the front.
        media = [e.path for e in self.proxy.seen() if e.path.startswith("/media/")]
        self.assertTrue(any(p.endswith(".ts") for p in media), media[-5:])
        self.assertNotIn("certificate refused", self.log())
        # The one toast: the code was sent.
        self.assertEqual([l for l in self.log().splitlines() if "toast:" in l], ["tangliguo.toast: toast: 发送成功"])

    def test_media_from_an_untrusted_host_is_refused_and_said_while_the_rest_works(self):
        self.serve(media_from="self_signed")
        self.start("refused")
        self.open_first_cover()
        wait_for(lambda: "certificate refused" in self.log(), 30, what="the refusal")
        # The front moved the address to the untrusted port: no media request reached the back end.
        self.assertFalse([e for e in self.proxy.seen() if e.path.startswith("/media/")])
        time.sleep(1)
        full = ui.shot("tls-refused-1920x1080", self.window)
        # White text on the black player: the refusal is written there.
        self.assertGreater(spread(full, REFUSED_TEXT_AREA), 0.05)

        # No reconnect loop: the address is not asked for again, nothing reconnects.
        time.sleep(8)
        asked = [e for e in self.proxy.seen(PLAY_INFO) if e.query == self.proxy.seen(PLAY_INFO)[0].query]
        self.assertEqual(len(asked), 1)
        self.assertNotIn("playback lost", self.log())
        # A tap on the player says why nothing plays.
        ui.click(PLAYER_CENTRE)
        wait_for(lambda: "toast: 视频播放失败，请稍后重试" in self.log(), 10, what="the toast")

        App.place(self.window, 1280, 720)
        ui.rest()
        time.sleep(4)
        ui.shot("tls-refused-1280x720", self.window)
        App.place(self.window, 1920, 1080)
        time.sleep(1.5)

        # Home and sign-in still work, and the terms page, whose certificate only the added authority vouches
        # for, opens in the web view.
        self.back_home()
        wait_for(lambda: spread(ui.shot("tls-refused-back-home"), "120x600+0+105") >= 0.01, 15, interval=1,
                 what="home again")
        self.open_login_dialog()
        self.click_dialog(test_login.TERMS_LINK)
        self.assert_terms_drawn()
        self.sign_in("refused")

    def assert_terms_drawn(self):
        def terms_window():
            found = subprocess.run(["xdotool", "search", "--name", "^用户协议$"], capture_output=True, text=True)
            return found.stdout.split()
        window = wait_for(terms_window, 30, 0.5, "the terms window")[0]

        def page_drawn():
            # The heading: dark text on the page's white, near its top-left corner.
            image = pixels(ui.shot("tls-terms", window))
            return any(sum(rgb(image, x, y)) < 200 for x in range(20, 140, 2) for y in range(35, 70, 2))
        wait_for(page_drawn, 30, 0.5, "the terms page")
        self.assertIn("taken through an added authority", self.log())
        # Out of the way of the main window (there is no window manager to stack them).
        ui.xdo("windowunmap", window)


if __name__ == "__main__":
    unittest.main()
