"""Profile settings with real input on the real window against tangliguo-server, signed in: the avatar
changed through the file chooser driven by the keyboard, a new nickname, a birthday and a residence picked
on the wheels, the sex changed; each read back from the server and seen again after a restart. Then the
account is deleted through the confirmation: the dialog closes, the home page shows signed out and the server
refuses the old token. Screenshots of the page, the editors, both pickers and the confirmation at 1800 × 1080
and 1280 × 720."""
import os
import subprocess
import time
import unittest
import urllib.error

from e2e import App, Server, screenshot, wait_for
from test_pay import call, sign_in, write_session

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
SHOTS = os.environ.get("TANGLIGUO_SHOTS", "shots")

AVATAR = (1860, 72)               # the top bar's avatar: the user centre
SETTINGS_ENTRY = (300, 0)         # "设置" in the user centre's menu; y set from the menu below
# The settings view sits right of the user centre's left column, under the top bar.
VIEW = (590, 120)
ROW_TOP = 81                      # title and divider above the first row
ROW_HEIGHT = 80
ROWS = ["头像", "昵称", "UID", "生日", "居住", "性别", "自动解锁短剧", "用户协议", "隐私协议"]
CONFIRM_OK = (1060, 610)          # "确定" of the confirmation dialog
# The picker: centred in the window; wheels of 52-pixel rows, five showing, the chosen one in the middle.
PICKER_ROW = 52


def xdo(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class SettingTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--dev"])
        self.session = sign_in(self.server)
        self.home = None
        self.app = None

    def tearDown(self):
        if self.app:
            self.app.stop()
            self.app.cleanup()
        self.server.stop()

    def start(self):
        if self.app:
            self.app.stop()
        else:
            first = App(BINARY, self.server.app_args(), extra_env={"TZ": "Asia/Shanghai"})
            write_session(first.home, self.session)
            first.stop()
            self.home = first.home
        self.app = App(BINARY, self.server.app_args(), home=self.home, extra_env={"TZ": "Asia/Shanghai"},
                       log_path=os.path.join(self.home, "app.log"))
        self.window = self.app.window()
        self.resize(1800, 1080)

    def resize(self, width, height):
        xdo("windowmove", self.window, 0, 0)
        xdo("windowsize", self.window, width, height)
        wait_for(lambda: App.geometry(self.window)[2:] == (width, height), 5, what="the resize")
        time.sleep(1)

    def point(self, design):
        x, y, width, _ = App.geometry(self.window)
        scale = width / 1800
        return int(x + design[0] * scale), int(y + design[1] * scale)

    def click(self, design, wait=0.5):
        xdo("mousemove", *self.point(design))
        time.sleep(0.2)
        xdo("click", 1)
        time.sleep(wait)

    def row(self, label, part="action", offset=0):
        """A point of a settings row: its value or its action (offset in design pixels to the right)."""
        width = 1330 - 80
        y = VIEW[1] + ROW_TOP + ROWS.index(label) * ROW_HEIGHT + ROW_HEIGHT // 2
        x = VIEW[0] + 40 + (width * 2 // 17 if part == "value" else width * 14 // 17) + offset
        return x, y

    def action(self, label):
        self.click(self.row(label, offset=20))

    def save(self, label):
        self.click(self.row(label, offset=88))

    def picker_point(self, wheel, rows_down, wheel_width=180):
        """A row of a picker's wheel, counted from the chosen one in the middle; the picker is centred."""
        width = 3 * wheel_width + 2 * 12 + 48
        left = 960 - width / 2 + 24
        centre_y = 540 + (40 + 16) / 2
        return int(left + wheel * (wheel_width + 12) + wheel_width / 2), int(centre_y + rows_down * PICKER_ROW)

    def picker_confirm(self, wheel_width=180):
        width = 3 * wheel_width + 2 * 12 + 48
        top = 540 - (40 + 16 + 5 * PICKER_ROW + 48) / 2
        self.click((int(960 + width / 2 - 24 - 20), int(top + 24 + 20)))

    def shot(self, name):
        return screenshot(os.path.join(SHOTS, "setting", name + ".png"))

    def member(self):
        return call(self.server.url, "/app-api/user/member/get", token=self.session["accessToken"])["data"]

    def held(self, key, expected):
        return wait_for(lambda: self.member()[key] == expected or None, 10, what=f"{key} = {expected}")

    def open_settings(self):
        self.click(AVATAR, wait=2)
        self.click(SETTINGS_ENTRY, wait=1.5)

    def test_profile_edits_reach_the_server_survive_a_restart_and_the_account_can_be_deleted(self):
        picture = os.path.join(self.server.data_dir, "face.png")
        subprocess.run(["convert", "-size", "96x96", "gradient:orange-purple", picture], check=True)
        not_a_picture = os.path.join(self.server.data_dir, "notes.png")
        with open(not_a_picture, "w") as out:
            out.write("not a picture")
        self.start()
        self.open_settings()
        self.shot("page-1080")

        # The avatar through the file chooser: Ctrl+L opens its path box, Enter takes the file.
        for path in (not_a_picture, picture):
            self.action("头像")
            time.sleep(1.5)
            self.shot("file-chooser-1080")
            xdo("key", "ctrl+l")
            time.sleep(0.3)
            xdo("key", "ctrl+a")
            xdo("type", "--delay", "20", path)
            xdo("key", "Return")
            time.sleep(1)
        self.assertIn("/uploads/", wait_for(lambda: "/uploads/" in self.member()["avatar"] and self.member()["avatar"],
                                            10, what="the new avatar"))

        self.action("昵称")
        self.shot("nickname-editor-1080")
        xdo("key", "ctrl+a")
        xdo("type", "--delay", "30", "tester42")
        self.save("昵称")
        self.held("nickname", "tester42")

        # The date picker opens at 1986-01-01: 1990 is four rows down, March two, the 7th six.
        self.action("生日")
        self.shot("date-picker-1080")
        for wheel, steps in ((0, 4), (1, 2), (2, 6)):
            while steps > 0:
                step = min(steps, 2)
                self.click(self.picker_point(wheel, step, 180), wait=0.4)
                steps -= step
        self.shot("date-picked-1080")
        self.picker_confirm(180)
        self.shot("birthday-editor-1080")
        self.save("生日")
        self.held("birthday", 636739200000)  # local midnight in Asia/Shanghai, the app's zone here

        # The area picker opens at the first district; two provinces down is 河北省, then its first city's
        # second district.
        self.action("居住")
        self.shot("area-picker-1080")
        self.click(self.picker_point(0, 2, 220), wait=0.6)
        self.click(self.picker_point(2, 1, 220), wait=0.6)
        self.picker_confirm(220)
        self.save("居住")
        member = wait_for(lambda: (lambda m: m if m["detailAddress"] and m["detailAddress"].startswith("河北省") else None)(
            self.member()), 10, what="the new residence")
        self.assertEqual(member["detailAddress"], "河北省-石家庄市-桥西区")
        self.assertEqual(member["areaId"], 130104)

        self.action("性别")
        self.shot("sex-editor-1080")
        self.click(self.row("性别", "value", 10))
        self.save("性别")
        self.held("sex", 1)
        self.click(self.row("自动解锁短剧", offset=26))
        self.shot("page-edited-1080")

        # The same at the smallest window.
        self.resize(1280, 720)
        self.shot("page-720")
        self.action("昵称")
        self.action("性别")
        self.shot("editors-720")
        self.action("生日")
        self.shot("date-picker-720")
        xdo("key", "Escape")
        self.action("居住")
        self.shot("area-picker-720")
        xdo("key", "Escape")
        for label in ("昵称", "生日", "居住", "性别"):
            self.action(label)  # "取消"
        self.resize(1800, 1080)
        before = self.shot("before-restart")

        # After a restart the page shows what was saved.
        self.start()
        self.open_settings()
        time.sleep(2)
        after = self.shot("after-restart")
        self.assertEqual(self.rows_of(before), self.rows_of(after))

        # Account deletion: the confirmation, then signed out on the home page, the old token refused.
        self.click((VIEW[0] + 40 + 140, 1021))
        self.shot("confirm-1080")
        self.resize(1280, 720)
        self.shot("confirm-720")
        self.resize(1800, 1080)
        self.click(CONFIRM_OK, wait=2)
        self.shot("deleted-home")
        with self.assertRaises(urllib.error.HTTPError) as refused:
            self.member()
        self.assertEqual(refused.exception.code, 401)

    def rows_of(self, path):
        """The profile rows' pixels, as text for a readable failure."""
        out = subprocess.run(["convert", path, "-crop", "1330x560+590+201", "+repage", "-scale", "10%",
                              "txt:-"], capture_output=True, text=True, check=True)
        return out.stdout


if __name__ == "__main__":
    unittest.main()
