"""Shared helpers for end-to-end tests: run the real app in a real X window and look at it."""
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(predicate, timeout=20.0, interval=0.1, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


# TANGLIGUO_E2E_MEDIA=hls runs every walk against a back end that serves episodes as AES-128 HLS streams.
MEDIA_OPTIONS = {"": [], "mp4": [], "hls": ["--media", "hls", "--hls-encrypt"]}[os.environ.get("TANGLIGUO_E2E_MEDIA", "")]


class Server:
    """tangliguo-server on a free port with a fresh data folder; `extra` adds options such as --dev."""

    def __init__(self, binary=None, extra=()):
        self.binary = binary or os.environ["TANGLIGUO_SERVER"]
        self.extra = MEDIA_OPTIONS + list(extra)
        self.data_dir = tempfile.mkdtemp(prefix="tlg-server-")
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}"
        self.log_path = os.path.join(self.data_dir, "server.log")
        self._log = open(self.log_path, "w")
        self.process = None
        self.start_again()

    def start_again(self):
        """Starts the back end (again) on the same port and data, and waits until it listens."""
        starts = self.starts()
        self.process = subprocess.Popen([self.binary, "--port", str(self.port), "--data-dir", self.data_dir,
                                         *self.extra], stdout=self._log, stderr=subprocess.STDOUT)
        wait_for(lambda: self.starts() > starts, 30, what="the back end")

    def starts(self):
        with open(self.log_path) as log:
            return log.read().count("listening on")

    def kill(self):
        """Ends the back end in the middle of whatever it does; start_again() brings it back."""
        self.process.terminate()
        self.process.wait(10)

    def app_args(self):
        """The client's host settings pointing at this server."""
        return ["--api-host", self.url, "--agreements-host", self.url, "--static-host", self.url,
                "--picture-host", self.url]

    def get_json(self, path):
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with opener.open(self.url + path, timeout=10) as answer:
            return json.loads(answer.read())

    def channel(self, index=0):
        """The name of the home page's channel at `index` and the titles of its first page, in order: what a
        walk taps to open a channel and one of its covers."""
        column = self.get_json("/app-api/business/home/baseColumn/getList")["data"][index]
        rows = self.get_json("/app-api/business/home/playlet/getListByColumn?columnId="
                             f"{column['columnId']}&page=1&size=18")["data"]
        return column["name"], [row["title"] for row in rows]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self._log.close()
        shutil.rmtree(self.data_dir, ignore_errors=True)


class App:
    """The tangliguo binary with its own HOME, so preferences and keys never touch the user's."""

    def __init__(self, binary, args=(), home=None, extra_env=None, log_path=None, session_bus=False):
        """`extra_env` adds to or overrides the environment; with `log_path` the output goes to that file; with
        `session_bus` the app keeps the test's session bus (a private one, from dbus-run-session)."""
        self.home = home or tempfile.mkdtemp(prefix="tlg-home-")
        env = dict(os.environ)
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "no_proxy": "127.0.0.1,localhost",
            "QT_LOGGING_RULES": "tangliguo.startup.info=true;tangliguo.dialog.info=true",
        })
        env.update(extra_env or {})
        if not session_bus:
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.log_path = log_path
        self._log = open(log_path, "w") if log_path else None
        self.process = subprocess.Popen([binary, *args], env=env, stdout=self._log or subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True)

    def window(self, timeout=30.0):
        def find():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "糖栗果视频"], capture_output=True, text=True)
            ids = [w for w in out.stdout.split() if w]
            return ids[0] if ids and self.geometry(ids[0])[2] > 1 else None
        return wait_for(find, timeout, what="the main window")

    def log(self):
        """What the app has written so far; needs `log_path`."""
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read()

    def dialogs(self, event="dialog"):
        """The dialogs the run opened (or, with event "closed" and the category's debug level on, closed) so
        far, in order, by their kinds; needs `log_path`."""
        lines = [line.split() for line in self.log().splitlines() if line.startswith("tangliguo.dialog")]
        return [words[-1].strip('"') for words in lines if words[1].strip('"') == event]

    @staticmethod
    def place(window, width=1920, height=1080):
        """Moves the window to the screen's origin at that size and waits until it has it. At 1920 × 1080 design
        positions are screen positions."""
        subprocess.run(["xdotool", "windowmove", window, "0", "0"], check=True)
        subprocess.run(["xdotool", "windowsize", window, str(width), str(height)], check=True)
        wait_for(lambda: App.geometry(window)[2:] == (width, height), 10, what=f"the window at {width} x {height}")

    @staticmethod
    def geometry(window):
        out = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        values = {}
        for line in out.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                if line.startswith(key + ":"):
                    values[key] = int(line.split(":")[1])
        return (values.get("Absolute upper-left X", 0), values.get("Absolute upper-left Y", 0),
                values.get("Width", 0), values.get("Height", 0))

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self._log:
            self._log.close()
        output = self.process.stdout.read() if self.process.stdout else ""
        return output

    def cleanup(self):
        shutil.rmtree(self.home, ignore_errors=True)


def screenshot(path, window=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    target = window if window else "root"
    subprocess.run(["import", "-window", target, path], check=True)
    return path


def pixels(path):
    """(width, height, bytes) of a screenshot as raw RGB."""
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    width, height = (int(v) for v in size.stdout.split())
    return width, height, data


def rgb(image, x, y):
    width, _, data = image
    i = (y * width + x) * 3
    return data[i], data[i + 1], data[i + 2]


class Exchange:
    """One API call seen by the proxy: its path, the bearer token it carried, its body and the answer."""

    def __init__(self, path, token, body, query=""):
        self.path, self.token, self.body, self.query = path, token, body, query
        self.answer = None


class RecordingProxy:
    """Passes every API call on to the back end and keeps each one with its answer. `target` may be set after
    the start (a back end told to hand out addresses under the proxy's)."""

    def __init__(self, target):
        self.target = target
        self.exchanges = []
        self.lock = threading.Lock()
        # Calls whose address contains this text wait, one release() letting one of them through.
        self.held = None
        self.gate = threading.Event()
        proxy = self

        class Handler(BaseHTTPRequestHandler):
            def forward(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else None
                bearer = self.headers.get("Authorization", "")
                try:
                    sent = json.loads(body) if body else None
                except ValueError:
                    sent = body  # a multipart upload
                exchange = Exchange(self.path.split("?")[0], bearer.removeprefix("Bearer "), sent,
                                    self.path.partition("?")[2])
                with proxy.lock:
                    proxy.exchanges.append(exchange)
                if proxy.held and proxy.held in self.path:
                    proxy.gate.wait(30)
                    if proxy.held:
                        proxy.gate.clear()
                request = urllib.request.Request(proxy.target + self.path, data=body, method=self.command)
                for name, value in self.headers.items():
                    if name.lower() not in ("host", "content-length", "connection"):
                        request.add_header(name, value)
                opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
                try:
                    answer = opener.open(request, timeout=30)
                except urllib.error.HTTPError as error:
                    answer = error
                except OSError:
                    # The back end is down: the call ends unanswered, as it would without the proxy.
                    self.close_connection = True
                    return
                data = answer.read()
                self.send_response(answer.status)
                for name, value in answer.headers.items():
                    if name.lower() not in ("transfer-encoding", "connection", "content-length"):
                        self.send_header(name, value)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)
                try:
                    decoded = json.loads(data)
                except ValueError:
                    decoded = {}
                with proxy.lock:
                    exchange.answer = decoded

            do_GET = do_POST = do_PUT = do_DELETE = forward

            def log_message(self, *args):
                pass

        self.httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}"

    def seen(self, path=None, token=None, code=None):
        """Answered calls, optionally of one path, token and answer code."""
        with self.lock:
            return [e for e in self.exchanges if e.answer is not None and (path is None or e.path == path)
                    and (token is None or e.token == token) and (code is None or e.answer.get("code") == code)]

    def hold(self, text):
        """Calls whose address contains `text` wait from now on, each until a release()."""
        self.gate.clear()
        self.held = text

    def release(self):
        """Lets one held call through."""
        self.gate.set()

    def release_all(self):
        self.held = None
        self.gate.set()

    def waiting(self):
        with self.lock:
            return [e for e in self.exchanges if e.answer is None]

    def clear(self):
        with self.lock:
            self.exchanges.clear()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
