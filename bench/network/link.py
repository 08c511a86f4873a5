"""Two network namespaces joined by a delayed, lossy link, as the benchmarks of this folder need them (root only).

The app's namespace and the back end's each get a tap device on 198.18.0.0/30 (the benchmarking range) and a
vde_switch on it; wirefilter joins the two switches with half the round trip of delay each way and the loss
asked for. Traffic never leaves this machine. Killing wirefilter cuts the link; starting it again mends it.
"""
import os
import shutil
import subprocess
import tempfile
import time

APP_ADDRESS = "198.18.0.1"
SERVER_ADDRESS = "198.18.0.2"


def run(*command):
    subprocess.run([str(c) for c in command], check=True)


class Link:
    def __init__(self):
        tag = f"{os.getpid() % 100000}"
        self.app_ns, self.server_ns = f"tlgapp{tag}", f"tlgsrv{tag}"
        self.folder = tempfile.mkdtemp(prefix="tlg-link-")
        self.rtt_ms, self.loss = 0, 0.0
        self._filter_pid = None
        try:
            for ns, address, name in ((self.app_ns, APP_ADDRESS, "app"), (self.server_ns, SERVER_ADDRESS, "srv")):
                run("ip", "netns", "add", ns)
                run("ip", "netns", "exec", ns, "ip", "link", "set", "lo", "up")
                run("ip", "netns", "exec", ns, "vde_switch", "--daemon", "--hub", "--tap", f"tlg{name}0",
                    "--sock", self.socket(name), "--pidfile", self.path(f"{name}.pid"))
                wait_until(lambda: os.path.exists(self.socket(name)), "the switch of " + ns)
                run("ip", "netns", "exec", ns, "ip", "addr", "add", f"{address}/30", "dev", f"tlg{name}0")
                run("ip", "netns", "exec", ns, "ip", "link", "set", f"tlg{name}0", "up")
            self.set(0, 0.0)
        except Exception:
            self.close()
            raise

    def path(self, name):
        return os.path.join(self.folder, name)

    def socket(self, name):
        return self.path(f"{name}.sock")

    def set(self, rtt_ms, loss):
        """The link with this round trip (ms, half each way) and loss (%, each way)."""
        self.cut()
        self.rtt_ms, self.loss = rtt_ms, loss
        self.mend()

    def cut(self):
        if self._filter_pid:
            os.kill(self._filter_pid, 15)
            self._filter_pid = None
            time.sleep(0.2)

    def mend(self):
        pidfile = self.path("wirefilter.pid")
        if os.path.exists(pidfile):
            os.remove(pidfile)
        run("wirefilter", "--daemon", "--pidfile", pidfile, "-v", f"{self.socket('app')}:{self.socket('srv')}",
            "-d", str(self.rtt_ms / 2), "-l", str(self.loss))
        wait_until(lambda: os.path.exists(pidfile) and open(pidfile).read().strip(), "wirefilter")
        self._filter_pid = int(open(pidfile).read())
        wait_until(self.answers, "the link")

    def answers(self):
        """A connection to a closed port of the other side is refused at once when the link carries."""
        probe = subprocess.run(self.in_app(["timeout", "2", "bash", "-c", f"exec 3<>/dev/tcp/{SERVER_ADDRESS}/9"]),
                               capture_output=True, text=True)
        return "refused" in probe.stderr

    def in_app(self, command):
        return ["ip", "netns", "exec", self.app_ns, *command]

    def in_server(self, command):
        return ["ip", "netns", "exec", self.server_ns, *command]

    def close(self):
        self.cut()
        for name in ("app", "srv"):
            pidfile = self.path(f"{name}.pid")
            if os.path.exists(pidfile):
                try:
                    os.kill(int(open(pidfile).read()), 15)
                except (ProcessLookupError, ValueError):
                    pass
        for ns in (self.app_ns, self.server_ns):
            subprocess.run(["ip", "netns", "delete", ns], capture_output=True)
        shutil.rmtree(self.folder, ignore_errors=True)


def wait_until(predicate, what, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.05)
    raise RuntimeError(f"timed out waiting for {what}")
