"""Profile settings with real input on the real window against tangliguo-server, signed in: the avatar
changed through the file chooser driven by the keyboard (a file that is not a picture first), a new
nickname, a birthday and a residence picked on the wheels, the sex changed; each read back from the server
and seen again after a restart, as is the break reminder chosen, which stays on this machine. Then the account is deleted through the confirmation: the dialog closes, the
home page shows signed out and the server refuses the old token. Screenshots of the page, the editors, both
pickers and the confirmation at 1920 × 1080 and 1280 × 720."""
import os
import subprocess
import time
import unittest

from e2e import App, RecordingProxy, Server, screenshot, wait_for
from test_pay import call, sign_in, write_session

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
SHOTS = os.environ.get("TANGLIGUO_SHOTS", "shots")

USER = "/app-api/user/member/get"
UPDATE = "/app-api/user/member/update"
UPLOAD = "/app-api/system/file/upload"
AVATAR = (1860, 72)               # the top bar's avatar: the user centre
SETTINGS_ENTRY = (294, 870)       # "设置" in the user centre's menu
# Design positions of the settings view: right of the user centre's left column, under the top bar.
VIEW_LEFT = 589 + 40
FIRST_ROW = 120 + 81
ROW_HEIGHT = 80
ROWS = ["头像", "昵称", "UID", "生日", "居住", "性别", "自动解锁短剧", "休息提醒", "用户协议", "隐私协议"]
ACTIONS = VIEW_LEFT + 1250 * 14 // 17
DELETE_BUTTON = (VIEW_LEFT + 140, FIRST_ROW + len(ROWS) * ROW_HEIGHT + 60)
# The break reminder's "30 分钟", second of its options in the value column.
BREAK_30 = VIEW_LEFT + 1250 * 2 // 17 + 150
CONFIRM_OK = (1060, 630)          # "确定" of the confirmation dialog (464 × 290, centred)
# The pickers sit in the middle of the window: "确定" at the top right, three wheels of 52-pixel rows, the
# chosen row in the middle.
PICKER_ROW = 52


def xdo(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)


def row(label, x):
    return x, FIRST_ROW + ROWS.index(label) * ROW_HEIGHT + ROW_HEIGHT // 2


def picker_width(wheel_width):
    return 3 * wheel_width + 2 * 12 + 48


def wheel_row(wheel, rows_down, wheel_width):
    left = 960 - picker_width(wheel_width) / 2 + 24
    return int(left + wheel * (wheel_width + 12) + wheel_width / 2), 568 + rows_down * PICKER_ROW


def picker_confirm(wheel_width):
    return int(960 + picker_width(wheel_width) / 2 - 44), 402


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class SettingTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--dev"])
        self.session = sign_in(self.server)
        self.proxy = RecordingProxy(self.server.url)
        self.args = self.server.app_args()
        self.args[self.args.index("--api-host") + 1] = self.proxy.url
        self.app = App(BINARY, self.args)
        write_session(self.app.home, self.session)
        self.app.stop()
        self.home = self.app.home
        self.app = None

    def tearDown(self):
        failed = self._outcome.result.failures or self._outcome.result.errors
        output = self.app.stop() if self.app else ""
        if failed:
            print(output)
        if self.app:
            self.app.cleanup()
        self.proxy.stop()
        self.server.stop()

    def start(self):
        """The app (again) with its home, on the settings view at 1920 × 1080."""
        if self.app:
            self.app.stop()
        self.proxy.clear()
        # The birthday is local midnight: the zone is fixed so that the expected time is known.
        self.app = App(BINARY, self.args, home=self.home, extra_env={"TZ": "Asia/Shanghai"})
        self.window = self.app.window()
        self.resize(1920, 1080)
        wait_for(lambda: self.proxy.seen(USER), 20, what="the home page's user record")
        # The avatar answers once the home page is drawn; the user centre reloads the user record.
        def user_centre():
            self.click(AVATAR)
            return len(self.proxy.seen(USER)) >= 2
        wait_for(user_centre, 30, interval=1, what="the user centre")
        self.click(SETTINGS_ENTRY, wait=1.5)

    def resize(self, width, height):
        App.place(self.window, width, height)
        time.sleep(0.5)

    def shot_small(self, name):
        """A shot at 1280 × 720, then back to 1920 × 1080."""
        self.resize(1280, 720)
        self.shot(name)
        self.resize(1920, 1080)

    def point(self, design):
        x, y, width, _ = App.geometry(self.window)
        scale = width / 1920
        return int(x + design[0] * scale), int(y + design[1] * scale)

    def click(self, design, wait=0.5):
        xdo("mousemove", *self.point(design))
        time.sleep(0.1)
        xdo("click", 1)
        time.sleep(wait)

    def action(self, label):
        """"修改" (or "取消" while editing), "更换", "查看"."""
        self.click(row(label, ACTIONS + 20))

    def save(self, label):
        updates = len(self.proxy.seen(UPDATE))
        self.click(row(label, ACTIONS + 88))
        wait_for(lambda: len(self.proxy.seen(UPDATE)) > updates, 10, what=f"the update of {label}")

    def shot(self, name):
        return screenshot(os.path.join(SHOTS, "setting", name + ".png"))

    def member(self):
        return call(self.server.url, USER, token=self.session["accessToken"])["data"]

    def choose_file(self, path):
        self.action("头像")
        time.sleep(1)
        xdo("key", "ctrl+l")
        time.sleep(0.3)
        xdo("key", "ctrl+a")
        xdo("type", "--delay", "10", path)
        xdo("key", "Return")

    @staticmethod
    def rows_differ(first, second, area="1290x480+629+201"):
        """Pixels of the profile rows (or another `area`) that differ between two screenshots, beyond the
        background's twinkles."""
        crops = []
        for path in (first, second):
            crop = path[:-4] + "-rows.png"
            subprocess.run(["convert", path, "-crop", area, "+repage", crop], check=True)
            crops.append(crop)
        out = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", *crops, "null:"], capture_output=True,
                             text=True)
        return int(float(out.stderr.split()[0]))

    def test_profile_edits_reach_the_server_survive_a_restart_and_the_account_can_be_deleted(self):
        picture = os.path.join(self.home, "face.png")
        subprocess.run(["convert", "-size", "96x96", "gradient:orange-purple", picture], check=True)
        notes = os.path.join(self.home, "notes.png")
        with open(notes, "w") as out:
            out.write("not a picture")
        # Nothing ever writes to it: reading it would wait for ever.
        pipe = os.path.join(self.home, "pipe.png")
        os.mkfifo(pipe)
        # The server's own area number, which the page sends back untouched.
        member = self.member()
        profile = {key: member[key] for key in ("nickname", "avatar", "sex", "birthday", "detailAddress")}
        call(self.server.url, UPDATE, dict(profile, areaId=77), token=self.session["accessToken"], method="PUT")
        self.start()
        self.shot("page-1080")

        # A text file named like a picture is refused before sending; the picture is uploaded.
        self.choose_file(notes)
        time.sleep(0.5)
        self.shot("not-a-picture-toast")
        # A FIFO is refused as well, and the window goes on answering: the picture chosen next is uploaded.
        self.choose_file(pipe)
        time.sleep(0.5)
        self.shot("fifo-toast")
        self.choose_file(picture)
        wait_for(lambda: self.proxy.seen(UPLOAD), 10, what="the upload")
        self.assertEqual(len(self.proxy.seen(UPLOAD)), 1)
        avatar = wait_for(lambda: "/uploads/" in (self.member()["avatar"] or "") and self.member()["avatar"], 10,
                          what="the new avatar")

        self.action("昵称")
        self.shot("nickname-editor-1080")
        xdo("key", "ctrl+a")
        # Taken as typed, spaces and all.
        xdo("type", "--delay", "20", " tester42 ")
        self.save("昵称")
        wait_for(lambda: self.member()["nickname"] == " tester42 ", 10, what="the new nickname")

        # The date picker opens at 1986-01-01: 1990 is four rows down, March two, the 7th six.
        self.action("生日")
        self.shot("date-picker-1080")
        for wheel, steps in ((0, 4), (1, 2), (2, 6)):
            for _ in range(steps // 2):
                self.click(wheel_row(wheel, 2, 180), wait=0.4)
        self.shot("date-picked-1080")
        self.click(picker_confirm(180))
        self.shot("birthday-editor-1080")
        self.save("生日")
        # Local midnight of 1990-03-07 in Asia/Shanghai.
        wait_for(lambda: self.member()["birthday"] == 636739200000, 10, what="the new birthday")

        # The area picker opens at the first district: two provinces down is 河北省, whose first city's
        # second district is 桥西区.
        self.action("居住")
        self.shot("area-picker-1080")
        self.click(wheel_row(0, 2, 220), wait=0.8)
        self.click(wheel_row(2, 1, 220), wait=0.8)
        self.shot("area-picked-1080")
        self.click(picker_confirm(220))
        self.save("居住")
        member = wait_for(lambda: (lambda m: m if m["detailAddress"] else None)(self.member()), 10,
                          what="the residence")
        self.assertEqual(member["detailAddress"], "河北省-石家庄市-桥西区")
        self.assertEqual(member["areaId"], 77)

        # An unset sex shows "女" chosen; "男" is saved as 1.
        self.action("性别")
        self.shot("sex-editor-1080")
        self.click(row("性别", VIEW_LEFT + 157))
        self.save("性别")
        wait_for(lambda: self.member()["sex"] == 1, 10, what="the new sex")
        self.click(row("自动解锁短剧", ACTIONS + 26))
        # The break reminder is off until chosen, and kept on this machine only.
        reminder = os.path.join(self.home, ".config", "tangliguo", "reminder.conf")
        self.assertFalse(os.path.exists(reminder))
        self.click(row("休息提醒", BREAK_30))
        wait_for(lambda: os.path.exists(reminder) and "breakMinutes=30" in open(reminder).read(), 10,
                 what="the break reminder stored")
        time.sleep(1)
        saved = self.shot("page-edited-1080")
        self.assertEqual(self.member()["avatar"], avatar)

        # The same screens at the smallest window (the page keeps its sizes, so it is worked at full size).
        self.shot_small("page-720")
        # The lower rows at the smallest window, the break reminder's among them, then back to the top.
        self.resize(1280, 720)
        xdo("mousemove", *self.point((1200, 700)))
        for notch in (5, 5, 5, 5, 5):
            xdo("click", notch)
        time.sleep(0.8)
        self.shot("lower-rows-720")
        for notch in (4, 4, 4, 4, 4, 4, 4):
            xdo("click", notch)
        time.sleep(0.8)
        self.resize(1920, 1080)
        self.action("昵称")
        self.action("性别")
        self.shot_small("editors-720")
        self.action("生日")
        self.shot_small("date-picker-720")
        xdo("key", "Escape")
        time.sleep(0.3)
        self.action("居住")
        self.shot_small("area-picker-720")
        xdo("key", "Escape")
        time.sleep(0.3)
        for label in ("昵称", "生日", "居住", "性别"):
            self.action(label)  # "取消"
        self.click((1000, 1050))  # away from the rows, onto nothing
        time.sleep(0.5)
        self.assertLess(self.rows_differ(saved, self.shot("editors-left")), 50)
        self.assertEqual(len(self.proxy.seen(UPDATE)), 5)  # the avatar, then one per row

        # After a restart the rows show what was saved, the break reminder's choice among them.
        self.start()
        wait_for(lambda: self.rows_differ(saved, self.shot("after-restart")) < 50, 15, interval=1,
                 what="the saved rows after the restart")
        self.assertLess(self.rows_differ(saved, self.shot("after-restart"), "1290x80+629+761"), 50)

        # Account deletion: the confirmation, then signed out on the home page, the old token refused.
        self.click(DELETE_BUTTON)
        self.shot("confirm-1080")
        self.shot_small("confirm-720")
        self.click(CONFIRM_OK, wait=2)
        wait_for(lambda: self.proxy.seen("/app-api/user/member/", code=0), 10, what="the deletion")
        self.shot("deleted-home")
        self.assertEqual(call(self.server.url, USER, token=self.session["accessToken"])["code"], 401)


if __name__ == "__main__":
    unittest.main()
