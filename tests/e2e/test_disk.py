"""A full or read-only disk under the app's configuration, data and cache folders, in a real window against
tangliguo-server: the home of the app is a small disk of its own (tmpfs in a mount namespace of the test),
seeded with a signed-in session and a volume. Full from the start, or made read-only while an episode plays:
the app starts signed in, draws its covers from memory, plays, says once for the volume and once for the
positions that they cannot be saved, opens no dialog, and every file it had stored is left as it was; the
same on a disk read-only from the start."""
import os
import subprocess
import tempfile
import time
import unittest

import ui
from e2e import RecordingProxy, Server, wait_for
from test_pay import sign_in, write_session
from test_playback import spreads

BINARY = os.environ["TANGLIGUO_BINARY"]
SERVER = os.environ.get("TANGLIGUO_SERVER", "")
SHOTS = os.environ.get("TANGLIGUO_SHOTS", "shots")

USER = "/app-api/user/member/get"
COVERS = "1680x360+180+190"  # the first channel's first row of covers
LOG_RULES = "tangliguo.startup.info=true;tangliguo.toast.info=true;tangliguo.dialog.info=true"
STORED = (".config/tangliguo/tangliguo.conf", ".config/tangliguo/player.conf")
VOLUME_TOAST = "toast: 无法在本机保存音量设置"
POSITIONS_TOAST = "toast: 无法在本机保存观看进度"


class Disk:
    """A tmpfs on `folder`, seen only by the processes started through `run` (a namespace held by a sleeper)."""

    def __init__(self, folder, size):
        self.folder = folder
        self.holder = subprocess.Popen(["unshare", "--mount", "--propagation", "private", "sleep", "infinity"])
        own = os.readlink("/proc/self/ns/mnt")
        wait_for(lambda: os.readlink(f"/proc/{self.holder.pid}/ns/mnt") != own, 5, what="the mount namespace")
        self.run("mount", "-t", "tmpfs", "-o", f"size={size},mode=0700", "tmpfs", folder)

    def prefix(self):
        """What runs a command inside the namespace."""
        return ["nsenter", "-t", str(self.holder.pid), "-m", "--"]

    def run(self, *command):
        return subprocess.run([*self.prefix(), *command], check=True, capture_output=True).stdout

    def read(self, path):
        return self.run("cat", os.path.join(self.folder, path))

    def fill(self):
        subprocess.run([*self.prefix(), "dd", "if=/dev/zero", f"of={self.folder}/filler", "bs=4k"],
                       capture_output=True)
        subprocess.run([*self.prefix(), "dd", "if=/dev/zero", f"of={self.folder}/filler-end", "bs=1"],
                       capture_output=True)

    def make_read_only(self):
        self.run("mount", "-o", "remount,ro", self.folder)

    def files(self, path):
        return sorted(self.run("ls", "-A", os.path.join(self.folder, path)).decode().split())

    def close(self):
        self.holder.kill()
        self.holder.wait()


def can_mount():
    probe = tempfile.mkdtemp(prefix="tlg-probe-")
    try:
        Disk(probe, "64k").close()
        return True
    except (OSError, subprocess.CalledProcessError):
        return False
    finally:
        os.rmdir(probe)


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class DiskTest(unittest.TestCase):
    def setUp(self):
        if not can_mount():
            self.skipTest("this machine does not let the test mount a disk")
        self.server = Server(SERVER, extra=["--dev", "--clip-seconds", "60"])
        self.proxy = RecordingProxy(self.server.url)
        self.args = self.server.app_args()
        self.args[self.args.index("--api-host") + 1] = self.proxy.url
        self.seed = tempfile.mkdtemp(prefix="tlg-seed-")
        write_session(self.seed, sign_in(self.server))
        with open(os.path.join(self.seed, STORED[1]), "w") as out:
            out.write("[General]\nmuted=false\nvolume=40\n")
        self.home = tempfile.mkdtemp(prefix="tlg-home-")
        self.disk = Disk(self.home, "4m")
        self.disk.run("cp", "-a", self.seed + "/.", self.home)
        self.app = None

    def tearDown(self):
        failed = self._outcome.result.failures or self._outcome.result.errors
        output = self.app.stop() if self.app else ""
        if failed and self.app:
            print(self.app.log())
        self.disk.close()
        for folder in (self.home, self.seed):
            subprocess.run(["rm", "-rf", folder])
        self.proxy.stop()
        self.server.stop()

    def start(self, name):
        self.log_path = os.path.join(SHOTS, "disk", name + ".log")
        os.makedirs(os.path.dirname(self.log_path), exist_ok=True)
        self.app = ui.start(self.disk.prefix()[0], [*self.disk.prefix()[1:], BINARY, *self.args], home=self.home,
                            log_path=self.log_path, extra_env={"QT_LOGGING_RULES": LOG_RULES})
        wait_for(lambda: any(e.token for e in self.proxy.seen(USER)), 20, what="the signed-in user record")

    def shot(self, name):
        return ui.shot(os.path.join("disk", name))

    def covers_drawn(self, name):
        """The first channel's covers are pictures: nothing failed to load, and the row is not flat."""
        path = self.shot(name)
        crop = path[:-4] + "-covers.png"
        subprocess.run(["convert", path, "-crop", COVERS, "+repage", crop], check=True)
        return "Failed to get image" not in self.app.log() and spreads([crop])[0] > 0.05

    def play_and_ask_for_volume(self):
        channel, titles = self.server.channel()
        ui.tap(channel)
        time.sleep(2)
        wait_for(lambda: self.covers_drawn("home"), 20, interval=1, what="the covers")
        ui.tap(titles[0])
        ui.rest()
        wait_for(lambda: self.proxy.seen("/app-api/business/play/playlet/getInfo"), 20, what="the video page")
        time.sleep(3)
        for _ in range(3):
            ui.key("Up")
            time.sleep(0.5)

    def stored_as_seeded(self):
        for path in STORED:
            with open(os.path.join(self.seed, path), "rb") as seeded:
                self.assertEqual(self.disk.read(path), seeded.read(), path)

    def quit(self):
        ui.tap("关闭")
        self.app.process.wait(15)
        self.app.stop()

    def from_the_start(self, name, turn):
        turn()
        self.start(name)
        self.play_and_ask_for_volume()
        wait_for(lambda: POSITIONS_TOAST in self.app.log(), 30, interval=0.5, what="the positions' toast")
        self.shot(name + "-playing")
        self.quit()
        log = self.app.log()
        self.assertNotIn("Failed to get image", log)
        self.assertEqual(log.count(VOLUME_TOAST), 1, log)
        self.assertEqual(log.count(POSITIONS_TOAST), 1, log)
        self.assertEqual(self.app.dialogs(), [])
        self.stored_as_seeded()
        self.assertEqual(self.disk.files(".config/tangliguo"), ["player.conf", "tangliguo.conf"])

        # The next start on the same disk is signed in again, with nothing more to say.
        self.proxy.clear()
        self.start(name + "-again")
        time.sleep(3)
        self.assertNotIn("toast:", self.app.log())

    def test_a_full_disk_from_the_start(self):
        self.from_the_start("full", self.disk.fill)

    def test_a_read_only_disk_from_the_start(self):
        self.from_the_start("read-only-start", self.disk.make_read_only)

    def test_a_disk_made_read_only_while_an_episode_plays(self):
        self.start("read-only")
        self.play_and_ask_for_volume()
        positions = ".config/tangliguo/positions.conf"
        wait_for(lambda: positions in [".config/tangliguo/" + f for f in self.disk.files(".config/tangliguo")],
                 30, interval=0.5, what="a first stored position")
        self.disk.make_read_only()
        kept = self.disk.read(positions)
        for _ in range(2):
            ui.key("Down")
            time.sleep(0.5)
        wait_for(lambda: POSITIONS_TOAST in self.app.log(), 30, interval=0.5, what="the positions' toast")
        self.shot("read-only-playing")
        # Covers first seen now, with the cache folder read-only, come from memory.
        ui.tap(self.server.channel(1)[0])
        time.sleep(2)
        wait_for(lambda: self.covers_drawn("read-only-second-channel"), 20, interval=1, what="the covers")
        self.quit()
        log = self.app.log()
        self.assertNotIn("Failed to get image", log)
        self.assertEqual(log.count(VOLUME_TOAST), 1, log)
        self.assertEqual(log.count(POSITIONS_TOAST), 1, log)
        self.assertEqual(self.app.dialogs(), [])
        self.assertEqual(self.disk.read(positions), kept)
        self.assertIn(b"_playPositions", kept)
        # The volume asked before the disk turned was stored; the session was never rewritten.
        self.assertIn(b"volume=", self.disk.read(STORED[1]))
        with open(os.path.join(self.seed, STORED[0]), "rb") as seeded:
            self.assertEqual(self.disk.read(STORED[0]), seeded.read())


if __name__ == "__main__":
    unittest.main()
