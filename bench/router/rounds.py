#!/usr/bin/env python3
"""Router benchmark of tangliguo: rounds of home channel → cover → the video plays → the player's back control,
against a local tangliguo-server on loopback.

Usage: bench/router/rounds.py BUILD_DIR [ROUNDS]   (default 50; under an X server:
       xvfb-run -a -s "-screen 0 1920x1080x24" bench/router/rounds.py build)
Prints, for each round, the router's stack depth back at home (from the "tangliguo.router" info lines) and the
app's resident memory; then the memory of round 5 against the last round. Nothing passes or fails.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from e2e import App, RecordingProxy, Server, wait_for  # noqa: E402

FIRST_CHANNEL = (60, 105 + 64 + 32)
FIRST_CHANNEL_COVER = (280, 340)
BACK = (32, 142)
PLAYER_CENTRE = (745, 595)
VIEW = "/app-api/business/action/view/submit"
STACK = re.compile(r"stack (\d+) \"([^\"]*)\"")


def click(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS")) / 1024


def stack_lines(path):
    with open(path, encoding="utf-8", errors="replace") as log:
        return [(int(m[1]), m[2]) for m in map(STACK.search, log) if m]


def main():
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    server = Server(f"{build}/server/tangliguo-server")
    proxy = RecordingProxy(server.url)
    args = server.app_args()
    args[args.index("--api-host") + 1] = proxy.url
    log = os.path.join(server.data_dir, "app.log")
    app = App(f"{build}/src/app/tangliguo", args, extra_env={"QT_LOGGING_RULES": "tangliguo.router.info=true"},
              log_path=log)
    try:
        window = app.window()
        subprocess.run(["xdotool", "windowmove", window, "0", "0"], check=True)
        subprocess.run(["xdotool", "windowsize", window, "1920", "1080"], check=True)
        wait_for(lambda: App.geometry(window)[2:] == (1920, 1080), 5, what="the resize")
        time.sleep(3)
        click(*FIRST_CHANNEL)
        time.sleep(2)
        memory = {}
        print("round  stack at home  RSS MiB")
        for number in range(1, rounds + 1):
            views = len(proxy.seen(VIEW))
            click(*FIRST_CHANNEL_COVER)
            wait_for(lambda: len(proxy.seen(VIEW)) > views, 20, what=f"round {number}: the episode playing")
            time.sleep(1.0)
            seen = len(stack_lines(log))
            # The controls show on a move and fade in before the back control takes taps.
            subprocess.run(["xdotool", "mousemove", *map(str, PLAYER_CENTRE)], check=True)
            subprocess.run(["xdotool", "mousemove", *map(str, BACK)], check=True)
            time.sleep(0.6)
            click(*BACK)
            depth, name = wait_for(lambda: next((l for l in stack_lines(log)[seen:] if l[1] == "/home"), None),
                                   10, what=f"round {number}: back at home")
            time.sleep(1.0)
            memory[number] = rss_mib(app.process.pid)
            print(f"{number:5}  {depth:13}  {memory[number]:7.1f}", flush=True)
        last = max(memory)
        if 5 in memory:
            print(f"RSS round 5 {memory[5]:.1f} MiB, round {last} {memory[last]:.1f} MiB, "
                  f"growth {memory[last] - memory[5]:+.1f} MiB")
        print("deepest stack seen:", max(d for d, _ in stack_lines(log)))
    finally:
        app.stop()
        proxy.stop()
        server.stop()


if __name__ == "__main__":
    main()
