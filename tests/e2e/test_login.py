"""Signing in with real input on the real window: the login dialog, the block-puzzle captcha and the SMS code,
against tangliguo-server --dev (which tells the test the puzzle's gap and the texted code)."""
import os
import subprocess
import sys
import time
import unittest

import ui
from e2e import App, RecordingProxy, Server, pixels, rgb, wait_for

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
MOBILE = "13800138000"

# The login dialog's controls, by name.
PHONE_BOX = "手机号"
CODE_BOX = "验证码"
SMS_BUTTON = "获取验证码"
AGREE_BOX = "同意用户协议"
TERMS_LINK = "用户协议"
LOGIN_BUTTON = "注册/登录"
LOGIN_CLOSE = "关闭"
# The top bar's user entry: "登录" when signed out, the avatar when signed in.
LOGIN_ENTRY = "登录"
USER_ENTRY = "个人中心"
# Design positions (1920 × 1080) on the dialogs, which sit in the centre of the design area: a corner of the
# login card, the captcha box's top and the thumb of its slider.
LOGIN_CARD_CORNER = (700, 400)
CAPTCHA_TOP = 370
CAPTCHA_THUMB = (835, 615)


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class LoginTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(extra=["--dev"])
        self.proxy = RecordingProxy(self.server.url)
        self.apps = []

    def tearDown(self):
        failed = self._outcome.result.failures or self._outcome.result.errors
        for app in self.apps:
            output = app.stop()
            if failed:
                sys.stderr.write(output)
        for app in self.apps:
            app.cleanup()
        self.proxy.stop()
        self.server.stop()

    def start(self, home=None):
        args = self.server.app_args()
        args[args.index("--api-host") + 1] = self.proxy.url
        app = ui.start(BINARY, args, size=(1280, 720), home=home)
        self.apps.append(app)
        self.window = app.window()
        self.origin = App.geometry(self.window)[:2]
        time.sleep(1.5)
        return app

    def dialog_point(self, design):
        """Window position of a design point on a dialog: dialogs are centred in the window at their design
        size."""
        return 640 + design[0] - 960, 360 + design[1] - 540

    def click_dialog(self, name):
        # The lowest control of that name: the dialog's "关闭" lies below the window's own.
        ui.tap(name, nth=-1)
        time.sleep(0.3)

    def click(self, name):
        ui.tap(name)
        time.sleep(0.3)

    def shot(self, name):
        return ui.shot(name, self.window)

    def image(self):
        return pixels(self.shot("login-work.png"))

    def captcha_open(self):
        image = self.image()
        # Two points of the box's top bar, inside the box whatever its width rule gives.
        left, top = self.dialog_point((760, CAPTCHA_TOP + 6))
        right = self.dialog_point((1160, CAPTCHA_TOP + 6))[0]
        return rgb(image, left, top) == (255, 255, 255) and rgb(image, right, top) == (255, 255, 255)

    def login_dialog_open(self):
        image = self.image()
        return rgb(image, *self.dialog_point(LOGIN_CARD_CORNER)) == (255, 255, 255)

    def open_login_dialog(self):
        """Taps the login button until the dialog shows: the button appears only once home has loaded."""
        def tapped():
            self.click(LOGIN_ENTRY)
            try:
                return wait_for(self.login_dialog_open, 5, interval=0.3, what="the login dialog")
            except AssertionError:
                return False
        wait_for(tapped, 30, what="the login dialog")

    def type_into(self, name, text):
        self.click_dialog(name)
        ui.type_text(text, delay=60)
        time.sleep(0.3)

    def drag_thumb(self, picture_x):
        """Drags the thumb right by picture_x picture pixels (drawn at design size)."""
        x, y = self.dialog_point(CAPTCHA_THUMB)
        x, y = self.origin[0] + x, self.origin[1] + y
        distance = round(picture_x)
        ui.move((x, y))
        ui.xdo("mousedown", 1)
        steps = 12
        for i in range(1, steps + 1):
            ui.move((x + distance * i // steps, y))
            time.sleep(0.03)
        time.sleep(0.2)
        ui.xdo("mouseup", 1)

    def puzzle_gap(self):
        """The gap of the newest puzzle, the one on screen."""
        puzzles = self.proxy.seen("/admin-api/system/captcha/get")
        self.assertTrue(puzzles, "a puzzle was loaded")
        answer = self.server.get_json("/dev/captcha-answer?token=" + puzzles[-1].answer["repData"]["token"])
        return answer["data"]["x"]

    def test_terms_open_in_a_window_of_their_own(self):
        """The web view needs an OpenGL context shared with the windows' even where they draw without OpenGL;
        it is made when the first agreement opens."""
        app = self.start()
        self.open_login_dialog()
        self.click_dialog(TERMS_LINK)

        def terms_window():
            found = subprocess.run(["xdotool", "search", "--name", "^用户协议$"], capture_output=True, text=True)
            return found.stdout.split()
        window = wait_for(terms_window, 30, 0.5, "the terms window")[0]

        def page_drawn():
            # The heading: dark text on the page's white, near its top-left corner.
            image = pixels(ui.shot("login-terms", window))
            return any(sum(rgb(image, x, y)) < 200 for x in range(20, 140, 2) for y in range(35, 70, 2))
        wait_for(page_drawn, 30, 0.5, "the terms page")
        self.assertIsNone(app.process.poll(), "the app is still running")

    def test_sign_in_with_captcha_and_sms_code_then_restart(self):
        self.start()
        self.open_login_dialog()
        self.shot("login-dialog.png")
        self.assertTrue(self.login_dialog_open())

        # No number: a toast, no captcha.
        self.click_dialog(SMS_BUTTON)
        time.sleep(0.3)
        self.shot("login-toast-no-number.png")
        self.assertFalse(self.captcha_open())

        # "13a8" keeps "138"; the rest makes a whole number, which only arrives clean if the letter was dropped.
        self.type_into(PHONE_BOX, "13a8")
        self.shot("login-typed-13a8.png")
        self.type_into(PHONE_BOX, MOBILE[3:])
        self.click_dialog(SMS_BUTTON)
        wait_for(self.captcha_open, 10, interval=0.3, what="the captcha")
        time.sleep(1.0)
        self.shot("captcha-ready.png")

        # A wrong drag: red banner, then a new puzzle.
        gap = self.puzzle_gap()
        self.drag_thumb(gap + 45 if gap < 200 else gap - 45)
        time.sleep(0.4)
        self.shot("captcha-failed.png")
        time.sleep(2.5)
        self.assertTrue(self.captcha_open(), "a failed check keeps the captcha open")

        # The right drag: green banner, the captcha closes and the code is sent.
        self.drag_thumb(self.puzzle_gap())
        time.sleep(0.4)
        self.shot("captcha-passed.png")
        wait_for(lambda: not self.captcha_open(), 10, interval=0.3, what="the captcha to close")
        code = wait_for(lambda: self.server.get_json("/dev/sms-code?mobile=" + MOBILE).get("data"), 10,
                        what="the texted code")
        time.sleep(1.2)
        self.shot("login-countdown.png")

        # Closing and reopening: empty boxes, the countdown still running.
        self.click_dialog(LOGIN_CLOSE)
        time.sleep(0.5)
        self.open_login_dialog()
        self.shot("login-reopened-countdown.png")

        # The code without the tick: refused before anything is sent; a wrong code keeps the dialog filled.
        self.type_into(PHONE_BOX, MOBILE)
        wrong = "000000" if code != "000000" else "111111"
        self.type_into(CODE_BOX, wrong)
        self.click_dialog(LOGIN_BUTTON)
        self.shot("login-toast-no-tick.png")
        self.click_dialog(AGREE_BOX)
        self.click_dialog(LOGIN_BUTTON)
        time.sleep(0.8)
        self.shot("login-wrong-code.png")
        self.assertTrue(self.login_dialog_open(), "a refused code keeps the dialog open")

        # The right code: the dialog closes and the top bar shows the avatar.
        self.click_dialog(CODE_BOX)
        ui.key("ctrl+a")
        ui.type_text(code, delay=60)
        self.click_dialog(LOGIN_BUTTON)
        wait_for(lambda: not self.login_dialog_open(), 10, interval=0.3, what="the dialog to close")
        time.sleep(1.0)
        self.shot("login-signed-in.png")

        settings = os.path.join(self.apps[0].home, ".config", "tangliguo", "tangliguo.conf")
        # The first write may wait for the secret store to answer (or time out) before it seals.
        stored = wait_for(lambda: os.path.exists(settings) and "_localInfo" in open(settings).read()
                          and open(settings).read(), 15, what="the stored session")
        line = [l for l in stored.splitlines() if l.startswith("_localInfo=")][0]
        self.assertRegex(line, r"^_localInfo=tlg1[kf]:")
        self.assertNotIn("token", line.lower().split(":", 1)[1])

        # A restart is still signed in.
        home = self.apps[0].home
        self.apps[0].stop()
        self.start(home=home)
        time.sleep(2.0)
        self.shot("login-after-restart.png")
        # Signed in, the user entry opens the user centre instead of the dialog.
        self.click(USER_ENTRY)
        time.sleep(1.0)
        self.assertFalse(self.login_dialog_open())
        self.shot("login-after-restart-entry.png")


if __name__ == "__main__":
    unittest.main()
