"""A back end that goes away in the middle of a session and comes back on the same port, with the real app in
a real window against tangliguo-server: the client recovers without a restart. The app starts while the back
end is down (the home page fails with its toasts); once it is back, coming back to the home page loads it, with
the stored session's own token. Then an episode is asked for while the back end is down again: the page waits on
its back-off, and a tap on the player once it is back plays the episode at once instead of after the wait.
A recording proxy in front of the API sees every call and its token."""
import tempfile
import time
import unittest

import ui
from e2e import RecordingProxy, wait_for
from test_pay import sign_in, write_session
from test_playback import SERVER, Playback
from test_video import PLAYER_CENTRE, episode_tile

CONTENT = "/app-api/business/home/theater/getContentList"
USER = "/app-api/user/member/get"
PLAY_URL = "/app-api/business/play/playlet/getPlayInfo"
REFRESH = "/app-api/user/member/auth/refresh-token"


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class OutageTest(Playback):
    clip_seconds = 20

    def test_a_back_end_restarted_on_its_port_is_picked_up_with_the_session_kept(self):
        session = sign_in(self.server)
        self.home = tempfile.mkdtemp(prefix="tlg-home-")
        write_session(self.home, session)
        proxy = RecordingProxy(self.server.url)
        self.addCleanup(proxy.stop)
        self.server.kill()

        args = self.server.app_args()
        args[args.index("--api-host") + 1] = proxy.url
        self.start("outage", args)
        wait_for(lambda: "toast: 网络异常" in self.log(), 30, what="the home page's failure")
        ui.shot("outage-home-down")
        self.server.start_again()
        ui.tap("首页")
        back = time.monotonic()
        wait_for(lambda: proxy.seen(CONTENT, code=0), 30, what="the featured sections loaded again")
        user = wait_for(lambda: proxy.seen(USER, code=0), 30, what="the user record loaded again")
        print(f"FIGURE home loaded again {time.monotonic() - back:.1f} s after the logo")
        self.assertEqual({e.token for e in user}, {session["accessToken"]})
        self.assertFalse(proxy.seen(REFRESH))
        ui.rest()
        time.sleep(2)
        ui.shot("outage-home-back")

        self.open_first_cover()
        first = self.positions()[0][0]
        self.server.kill()
        ui.tap(episode_tile(2))
        # Five failed asks: the page now waits 15 s before the next one.
        wait_for(lambda: len([e for e in proxy.exchanges if e.path == PLAY_URL and e.answer is None]) >= 5, 40,
                 interval=0.5, what="the back-off to reach its steady wait")
        ui.shot("outage-video-down")
        self.server.start_again()
        ui.click(PLAYER_CENTRE)
        tapped = time.monotonic()
        seen_before = len(self.log())
        wait_for(lambda: self.positions()[0][0] != first, 12, interval=0.2, what="the episode playing after the tap")
        print(f"FIGURE episode playing {time.monotonic() - tapped:.1f} s after the tap (the wait was 15 s)")
        ui.rest()
        time.sleep(2)
        ui.shot("outage-video-back")
        self.assertNotIn("toast:", self.log()[seen_before:])
        self.assertEqual({e.token for e in proxy.seen(PLAY_URL)}, {session["accessToken"]})


if __name__ == "__main__":
    unittest.main()
