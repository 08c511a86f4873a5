"""The seek bar's preview in a real window against the reference back end: with the episode paused, a pointer
resting on the bar draws a picture of that moment above it, at 1280 × 720 and 1920 × 1080; the preview's
engine runs only while the pointer is over the bar."""
import os
import subprocess
import time
import unittest

import test_video
import ui
from e2e import Server, wait_for
from test_video import BINARY, PLAYER_CENTRE, SERVER, spread

SIDE_PANEL = 430
# Long enough that the episode does not end during the walk.
CLIP_SECONDS = 30


def seek_bar_point(width, height, fraction):
    """A point on the seek bar: the bars keep their pixel sizes, the player takes the width the side panel
    leaves, and the bar runs 24 px in from both ends, 68 px above the bottom."""
    return round(24 + fraction * (width - SIDE_PANEL - 48)), height - 68


def preview_crop(x, height):
    """The middle of the picture above the bar under x."""
    return f"120x200+{x - 60}+{height - 360}"


def difference(first, second, crop):
    """Root-mean-square difference (0 … 1) of two screenshots inside a crop "WxH+X+Y"."""
    out = subprocess.run(["convert", first, second, "-crop", crop, "+repage", "-compose", "difference",
                          "-composite", "-colorspace", "Gray", "-format", "%[fx:sqrt(mean*mean+standard_deviation"
                          "*standard_deviation)]", "info:"], capture_output=True, text=True, check=True)
    return float(out.stdout)


class SeekPreviewTest(test_video.VideoPageTest):
    test_a_cover_plays_advances_and_back_returns_with_one_play_event = None
    test_a_locked_episode_signed_out_asks_for_login_and_nothing_advances = None
    test_a_guess_tile_switches_the_drama_in_place = None
    test_the_last_episode_sends_play_complete_and_nothing_follows = None
    test_full_screen_by_key_and_back_by_escape = None

    def setUp(self):
        self.server = Server(SERVER, extra=["--clip-seconds", str(CLIP_SECONDS)])
        self.app = ui.start(BINARY, self.server.app_args())
        self.window = self.app.window()
        wait_for(lambda: spread(ui.shot("preview-home"), "120x600+0+105") >= 0.01, 30, interval=1,
                 what="the home page's channel column")
        time.sleep(1)

    def video_outputs(self):
        """Engine cores of the app showing a file: each runs one video output thread."""
        tasks = f"/proc/{self.app.process.pid}/task"
        count = 0
        for task in os.listdir(tasks):
            try:
                with open(f"{tasks}/{task}/comm") as comm:
                    count += comm.read().strip() == "mpv/vo"
            except OSError:
                continue  # ended while counted
        return count

    def test_a_pointer_resting_on_the_seek_bar_draws_a_picture_of_that_moment(self):
        self.open_first_cover()
        self.frame_shown("preview-playing.png")
        # Paused, the picture behind stands still: what changes above the bar is the preview.
        ui.click(PLAYER_CENTRE)

        def stands_still():
            still = ui.shot("preview-still")
            time.sleep(0.5)
            again = ui.shot("preview-still-again")
            return difference(still, again, "1000x600+100+200") < 0.002
        wait_for(stands_still, 10, what="the paused picture")
        # The player's own engine, and the next episode's prepared beside it.
        player = self.video_outputs()

        for width, height in ((1280, 720), (1920, 1080)):
            ui.App.place(self.window, width, height)
            x, y = seek_bar_point(width, height, 0.6)
            # Over the picture just above the bar: the bars show, no preview.
            ui.move((x, y - 120))
            ui.move((x + 1, y - 120))
            time.sleep(0.6)
            without = ui.shot(f"preview-without-{width}")
            ui.move((x, y))
            time.sleep(0.6)
            shot = ui.shot(f"seek-preview-{width}")
            self.assertGreater(difference(without, shot, preview_crop(x, height)), 0.05, "nothing drawn above the bar")
            self.assertGreater(spread(shot, preview_crop(x, height)), 0.05, "a flat box, not a picture")
            self.assertEqual(self.video_outputs(), player + 1)
            # Off the bar the preview goes, and its engine a little later.
            ui.move((x, y - 120))
            wait_for(lambda: self.video_outputs() == player, 10, what="the preview's engine gone")


if __name__ == "__main__":
    unittest.main()
