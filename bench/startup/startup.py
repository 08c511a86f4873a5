#!/usr/bin/env python3
"""Start-up benchmark: process start to first frame and peak RSS of tangliguo beside a bare Qt Quick window.

Usage: bench/startup/startup.py BUILD_DIR [RUNS]   (run under an X server, e.g. xvfb-run -a)
Prints the median of RUNS runs (default 10) for each program and the ratios. The bare window runs with OpenGL
and with the software renderer, which the app takes where no GPU shows. tangliguo runs three ways: as built;
with its player module moved out of reach, which shows what the player costs at start-up (whether libmpv is
mapped at the first frame is printed too); and with --renderer opengl, the path every machine took before the
software renderer existed.
"""
import glob
import os
import statistics
import subprocess
import sys
import tempfile
import time


def measure(command, env):
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    elapsed = None
    for line in process.stderr:
        if "first frame" in line:
            elapsed = (time.monotonic() - start) * 1000
            break
    with open(f"/proc/{process.pid}/maps") as maps:
        measure.mpv_mapped = measure.mpv_mapped or any("libmpv" in line for line in maps)
    with open(f"/proc/{process.pid}/status") as status:
        peak_kib = next(int(l.split()[1]) for l in status if l.startswith("VmHWM:"))
    process.terminate()
    process.wait(10)
    if elapsed is None:
        raise RuntimeError(f"{command[0]} never drew a frame")
    return elapsed, peak_kib / 1024


measure.mpv_mapped = False


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    home = tempfile.mkdtemp(prefix="tlg-bench-")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_DATA_HOME=f"{home}/.local/share",
               QT_LOGGING_RULES="tangliguo.startup.info=true", no_proxy="127.0.0.1,localhost")
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    tangliguo = [f"{build}/src/app/tangliguo", "--api-host", "http://127.0.0.1:9"]
    programs = {
        "minimal Qt Quick window": [f"{build}/bench/startup/bench_minimal_window"],
        "minimal window, software": [f"{build}/bench/startup/bench_minimal_window", "--software"],
        "tangliguo": tangliguo,
        "tangliguo, no player module": tangliguo,
        "tangliguo --renderer opengl": tangliguo + ["--renderer", "opengl"],
    }
    module = glob.glob(f"{build}/src/player/mpv/libtlg_mpv*.so")[0]
    results = {name: [] for name in programs}
    for _ in range(runs):
        for name, command in programs.items():  # interleaved, so drift hits all alike
            hidden = "no player" in name
            if hidden:
                os.rename(module, module + ".off")
            try:
                results[name].append(measure(command, env))
            finally:
                if hidden:
                    os.rename(module + ".off", module)
    medians = {}
    for name, samples in results.items():
        first_frame = statistics.median(s[0] for s in samples)
        rss = statistics.median(s[1] for s in samples)
        medians[name] = (first_frame, rss)
        print(f"{name:28s} first frame {first_frame:7.1f} ms   peak RSS {rss:6.1f} MiB   ({runs} runs, median)")
    base, app = medians["minimal Qt Quick window"], medians["tangliguo"]
    print(f"{'ratio':28s} first frame {app[0] / base[0]:7.2f} x    peak RSS {app[1] / base[1]:6.2f} x")
    soft = medians["minimal window, software"]
    print(f"{'ratio to the software window':28s} first frame {app[0] / soft[0]:7.2f} x    peak RSS {app[1] / soft[1]:6.2f} x")
    print(f"libmpv mapped at the first frame: {'yes' if measure.mpv_mapped else 'no'}")


if __name__ == "__main__":
    main()
