"""The unpacked packages at work: the installed app against the installed back end, from the home page to a
playing episode (so the player module is found beside the installed app). Used by scripts/package."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e import App, Server, screenshot, wait_for  # noqa: E402

FIRST_CHANNEL = (60, 105 + 64 + 32)
FIRST_CHANNEL_COVER = (280, 340)


def spread(path, crop):
    out = subprocess.run(["convert", path, "-crop", crop, "-colorspace", "Gray", "-format",
                          "%[fx:standard_deviation]", "info:"], capture_output=True, text=True, check=True)
    return float(out.stdout)


def main(app_binary, server_binary, shots):
    server = Server(server_binary)
    log = os.path.join(server.data_dir, "app.log")
    # The page logs "opened" once the player module loaded and the engine opened the episode.
    app = App(app_binary, server.app_args(), log_path=log, extra_env={"QT_LOGGING_RULES": "tangliguo.video.debug=true"})
    try:
        window = app.window()
        subprocess.run(["xdotool", "windowmove", window, "0", "0"], check=True)
        subprocess.run(["xdotool", "windowsize", window, "1920", "1080"], check=True)
        wait_for(lambda: App.geometry(window)[2:] == (1920, 1080), 5, what="the resize")
        home = os.path.join(shots, "package-home.png")
        wait_for(lambda: spread(screenshot(home), "120x600+0+105") > 0.01, 20, interval=0.5,
                 what="the home page's channel menu")
        subprocess.run(["xdotool", "mousemove", str(FIRST_CHANNEL[0]), str(FIRST_CHANNEL[1]), "click", "1"],
                       check=True)
        time.sleep(2)
        subprocess.run(["xdotool", "mousemove", str(FIRST_CHANNEL_COVER[0]), str(FIRST_CHANNEL_COVER[1]), "click",
                        "1"], check=True)
        wait_for(lambda: "opened" in open(log).read(), 30, interval=0.5,
                 what="an episode opened by the installed player module")
        subprocess.run(["xdotool", "mousemove", "1700", "1060"], check=True)
        video = os.path.join(shots, "package-video.png")
        wait_for(lambda: spread(screenshot(video), "300x500+600+300") > 0.05, 30, interval=0.5,
                 what="a decoded frame")
        print(f"package smoke: home page and a playing episode ({home}, {video})")
    finally:
        app.stop()
        app.cleanup()
        if sys.exc_info()[0]:
            sys.stderr.write(open(log).read())
        server.stop()


if __name__ == "__main__":
    main(*sys.argv[1:4])
