"""The home page in a real window against the reference back end, behind a recording proxy: what the page asks
for and what the window shows. A channel of several pages keeps its scroll position as each later page arrives;
the featured view keeps its position when the continue-watching card closes and when the user signs out.
Screenshots at 1280 × 720 and 1920 × 1080."""
import os
import sqlite3
import subprocess
import sys
import tempfile
import shutil
import time
import unittest

import ui
from e2e import App, RecordingProxy, Server, wait_for
from test_pay import call, sign_in, write_session

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
COLUMN = "/app-api/business/home/playlet/getListByColumn"
HISTORY = "/app-api/business/action/view/getPlayletList"
# 7 seeded dramas in the first channel plus these: four pages of 18 and a short fifth.
EXTRA = 70


def read(path):
    with open(path) as text:
        return text.read()


# A view that kept its place differs by a few hundredths (covers drawn again at fractional positions); one thrown
# back to its top differs by about 0.2.
KEPT = 0.08


def difference(first, second, crop):
    """Mean absolute difference (0 to 1) of two screenshots inside a crop "WxH+X+Y"."""
    out = subprocess.run(["compare", "-metric", "MAE", "(", first, "-crop", crop, ")", "(", second, "-crop", crop,
                          ")", "null:"], capture_output=True, text=True)
    return float(out.stderr.split("(")[1].split(")")[0])


def spread(path, crop):
    """Standard deviation (0 to 1) of the grey levels inside a crop: covers are busy, the page and a
    placeholder are nearly flat."""
    out = subprocess.run(["convert", path, "-crop", crop, "-colorspace", "Gray", "-format",
                          "%[fx:standard_deviation]", "info:"], capture_output=True, text=True, check=True)
    return float(out.stdout)


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class HomeTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER, extra=["--dev", "--seed-extra", str(EXTRA)])
        self.proxy = RecordingProxy(self.server.url)
        self.home = tempfile.mkdtemp(prefix="tlg-home-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.app = None

    def tearDown(self):
        self.proxy.release_all()
        output = self.app.stop() if self.app else ""
        self.proxy.stop()
        self.server.stop()
        if self._outcome.result.failures or self._outcome.result.errors:
            sys.stderr.write(output)

    def start(self):
        args = self.server.app_args()
        args[args.index("--api-host") + 1] = self.proxy.url
        self.app = ui.start(BINARY, args, size=(1280, 720), home=self.home)
        self.window = self.app.window()

    def point(self, design_x, design_y):
        """Window position of a design point."""
        x, y, _, _ = App.geometry(self.window)
        return x + design_x, y + design_y

    def scroll(self, design_x, design_y, notches):
        ui.wheel(self.point(design_x, design_y), notches)

    def click(self, name):
        """Rests on the control called `name` a moment, as a hand does, then clicks it."""
        point = ui.find(name)
        ui.move(point)
        time.sleep(0.2)
        ui.click(point)

    def crop(self, design_x, design_y, design_w, design_h):
        """A region of the window, cut to the window's size."""
        _, _, width, height = App.geometry(self.window)
        w, h = min(design_w, width - design_x), min(design_h, height - design_y)
        return f"{w}x{h}+{design_x}+{design_y}"

    def shot(self, name):
        time.sleep(0.8)  # pictures decode and the frame settles
        return ui.shot(os.path.join("home", name), self.window)

    def pages_asked(self, column):
        return sorted(int(dict(p.split("=") for p in e.query.split("&"))["page"])
                      for e in self.proxy.seen(COLUMN) if f"columnId={column}" in e.query)

    def scroll_channel(self, size):
        """Opens the first channel and scrolls it to its end three times; each later page is held until the
        end of the grid is on screen, and the grid must stay where it was once the page has arrived."""
        self.click(self.server.channel()[0])
        first = wait_for(lambda: self.proxy.seen(COLUMN), 15, what="the channel's first page")[-1]
        column = dict(p.split("=") for p in first.query.split("&"))["columnId"]
        top = self.shot(f"channel-top-{size}.png")
        grid = self.crop(180, 192, 1000, 300)  # the rows at the top, away from where new rows come in
        # The grid asks for the next page whenever its end is on screen: each waits at the proxy.
        self.proxy.hold(COLUMN)
        for arrival in range(2, 5):
            ui.move(self.point(900, 700))

            def asked():
                ui.xdo("click", "--repeat", 10, "--delay", 30, 5)
                return any(f"page={arrival}" in e.query for e in self.proxy.waiting())
            wait_for(asked, 30, 0.5, what=f"page {arrival} asked for at the end of the grid")
            before = self.shot(f"channel-page{arrival}-before-{size}.png")
            self.proxy.release()
            wait_for(lambda: arrival in self.pages_asked(column), 15, what=f"page {arrival} answered")
            after = self.shot(f"channel-page{arrival}-after-{size}.png")
            self.assertGreater(difference(top, before, grid), 0.02, "the grid was scrolled down")
            self.assertLess(difference(before, after, grid), KEPT, f"page {arrival} left the grid where it was")
        self.proxy.release_all()
        # One request per page, in order, and nothing asked twice.
        self.assertEqual(self.pages_asked(column)[:4], [1, 2, 3, 4])
        self.assertEqual(len(set(self.pages_asked(column))), len(self.pages_asked(column)))

    def test_scroll_positions_survive_new_pages_and_login_changes(self):
        session = sign_in(self.server)
        with sqlite3.connect(os.path.join(self.server.data_dir, "tangliguo.db")) as db:
            episode = db.execute("SELECT id FROM episodes WHERE drama_id = 1 ORDER BY id LIMIT 1").fetchone()[0]
        call(self.server.url, "/app-api/business/action/view/submit",
             {"targetId": 1, "targetType": 1, "subTargetId": episode}, token=session["accessToken"])
        write_session(self.home, session)
        self.start()
        wait_for(lambda: self.proxy.seen(HISTORY, code=0), 20, what="the continue-watching drama")

        # The featured view, scrolled down, keeps its place while the card closes and the user signs out.
        time.sleep(2.0)
        self.shot("featured-top-1280x720.png")
        self.scroll(900, 600, 6)
        scrolled = self.shot("featured-scrolled-1280x720.png")
        # The sections below the slideshow, left of the card: the slideshow itself moves on by its own.
        view = self.crop(180, 300, 800, 250)
        self.click("关闭继续观看")
        closed = self.shot("featured-card-closed-1280x720.png")
        self.assertLess(difference(scrolled, closed, view), KEPT, "closing the card kept the featured view")
        # Sign out from the user panel under the avatar.
        ui.move(ui.find("个人中心"))
        time.sleep(0.8)
        self.shot("user-panel-1280x720.png")
        record = os.path.join(self.home, ".config", "tangliguo", "tangliguo.conf")
        stored = read(record)
        self.click("退出")
        wait_for(lambda: read(record) != stored, 10, what="the session record rewritten by the sign-out")
        ui.move(self.point(900, 1000))
        signed_out = self.shot("featured-signed-out-1280x720.png")
        self.assertLess(difference(scrolled, signed_out, view), KEPT, "signing out kept the featured view")
        # Sections below the fold make their covers as the view comes near: the last one shows them too.
        self.scroll(900, 600, 40)
        end = self.shot("featured-end-1280x720.png")
        _, _, _, height = App.geometry(self.window)
        self.assertGreater(spread(end, f"900x150+180+{height - 320}"), 0.08, "the last section's covers are drawn")

        self.scroll_channel("1280x720")
        App.place(self.window)
        self.shot("channel-end-1920x1080.png")
        # The logo returns to the featured view; the search box's pop-up shows the hot list.
        self.click("首页")
        self.shot("featured-1920x1080.png")
        ui.move(ui.find("搜索", "text"))
        self.shot("search-popup-1920x1080.png")
        self.assertIsNone(self.app.process.poll())


if __name__ == "__main__":
    unittest.main()
