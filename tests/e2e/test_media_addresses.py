"""Signed media addresses in a real window: the back end hands out addresses that expire after 2 s, under a
proxy (its --public-url) that holds the player's first media request until that address has expired. The
back end refuses it (403); the page asks for a fresh address and the episode plays from where it was, with
no toast. Runs against MP4 or HLS episodes (TANGLIGUO_E2E_MEDIA)."""
import time
import unittest

import ui
from e2e import RecordingProxy, Server, wait_for
from test_playback import SERVER, Playback


@unittest.skipUnless(SERVER, "needs tangliguo-server")
class ExpiredAddressTest(Playback):
    clip_seconds = 12

    def setUp(self):
        self.proxy = RecordingProxy("")
        self.server = Server(SERVER, extra=["--dev", "--clip-seconds", str(self.clip_seconds), "--media-ttl", "2",
                                            "--public-url", self.proxy.url])
        self.proxy.target = self.server.url
        self.addCleanup(self.proxy.stop)
        self.app = None
        self.home = None
        self.log_path = None

    def media(self):
        return [e for e in self.proxy.seen() if e.path.startswith("/media/")]

    def test_an_address_expired_before_the_player_used_it_is_asked_for_again_and_plays(self):
        self.start("expired-address", ["--api-host", self.proxy.url] + self.server.app_args()[2:])
        self.proxy.hold("/media/")
        self.open_first_cover_without_waiting()
        wait_for(lambda: any(e.path.startswith("/media/") for e in self.proxy.waiting()), 30,
                 what="the player's first media request")
        time.sleep(2.5)
        self.proxy.release_all()
        wait_for(self.positions, 30, interval=0.5, what="a first stored position")
        ui.rest()
        wait_for(lambda: self.positions()[0][1] >= 3, 20, interval=0.5, what="3 s played")
        ui.shot("media-expired-address-replayed")

        refused = self.media()[0]
        self.assertEqual(refused.answer.get("code"), 403)
        self.assertIn("playback lost", self.log())
        # The episode asked for again; the next one's early address may follow.
        addresses = self.proxy.seen("/app-api/business/play/playlet/getPlayInfo")
        addresses = [e for e in addresses if e.query == addresses[0].query]
        self.assertEqual(len(addresses), 2)
        self.assertNotEqual(addresses[0].answer["data"]["playUrl"], addresses[1].answer["data"]["playUrl"])
        self.assertTrue(all(e.answer.get("code") != 403 for e in self.media()[1:]))
        self.assertNotIn("toast:", self.log())

    def open_first_cover_without_waiting(self):
        ui.open_first_cover(self.server)
        ui.rest()


if __name__ == "__main__":
    unittest.main()
