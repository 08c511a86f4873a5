"""Pictures that are not pictures, with the real app in a real window against tangliguo-server: every cover and
banner file of the back end is replaced by one of a page of HTML, an empty file, a JPEG cut short and a PNG that
claims 20,000 × 20,000 pixels. The home page, a channel and the video page still come up, draw their
placeholders, stay responsive and keep their memory."""
import os
import struct
import time
import unittest
import zlib

import ui
from e2e import Server, pixels, rgb, wait_for

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")

# Points in the upper part of the slideshow, clear of its description and of the fade at its foot.
SLIDESHOW_POINTS = [(960, 150), (1400, 200), (300, 250)]
FAILURE_BOX = (0x2A, 0x24, 0x20)


def huge_png(side=20000):
    """A valid one-bit PNG of side × side pixels: some 60 KB on disk, 1.5 GiB once decoded as 32-bit colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\x00" * (1 + side // 8)
    pixels = zlib.compressobj(9)
    body = b"".join(pixels.compress(row) for _ in range(side)) + pixels.flush()
    header = struct.pack(">IIBBBBB", side, side, 1, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", body) + chunk(b"IEND", b"")


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class BadPicturesTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SERVER)
        bad = [b"<html><body>not a picture</body></html>", b"", None, huge_png()]
        replaced = 0
        for folder in ("covers", "banners"):
            path = os.path.join(self.server.data_dir, "pictures", folder)
            for index, name in enumerate(sorted(os.listdir(path))):
                with open(os.path.join(path, name), "rb") as picture:
                    good = picture.read()
                content = bad[index % len(bad)]
                with open(os.path.join(path, name), "wb") as picture:
                    picture.write(good[:200] if content is None else content)
                replaced += 1
        self.assertGreater(replaced, 8)
        log = os.path.join(self.server.data_dir, "app.log")
        self.app = ui.start(BINARY, self.server.app_args(), log_path=log, extra_env={
            "QT_LOGGING_RULES": "tangliguo.startup.info=true;tangliguo.home.info=true;tangliguo.video.debug=true"})

    def tearDown(self):
        failed = self._outcome.result.failures or self._outcome.result.errors
        alive = self.app.process.poll() is None
        self.app.stop()
        if failed or not alive:
            print(self.app.log())
        self.app.cleanup()
        self.server.stop()

    def test_the_pages_come_up_with_placeholders_and_keep_their_memory(self):
        window = self.app.window()
        wait_for(lambda: "featured view complete" in self.app.log(), 60, what="the featured view drawn")
        pid = self.app.process.pid
        print(f"FIGURE featured view with bad pictures: {resident_mib(pid):.0f} MiB resident")
        featured = pixels(ui.shot("bad-pictures/featured", window))
        # A banner that cannot be had shows the failure box, as a cover does, not the page behind it.
        self.assertEqual([rgb(featured, x, y) for x, y in SLIDESHOW_POINTS], [FAILURE_BOX] * len(SLIDESHOW_POINTS))

        channel, titles = self.server.channel()
        ui.tap(channel)
        time.sleep(3)
        ui.shot("bad-pictures/channel", window)
        print(f"FIGURE channel grid with bad pictures: {resident_mib(pid):.0f} MiB resident")

        ui.tap(titles[0])
        wait_for(lambda: "tangliguo.video: play" in self.app.log(), 30, what="the video page playing")
        time.sleep(2)
        ui.shot("bad-pictures/video", window)
        peak = resident_mib(pid)
        print(f"FIGURE video page with bad pictures: {peak:.0f} MiB resident")
        self.assertIsNone(self.app.process.poll(), "the app is still running")
        # One decoded 20,000² picture alone would be 1,500 MiB.
        self.assertLess(peak, 1000)


if __name__ == "__main__":
    unittest.main()
