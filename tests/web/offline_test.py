"""Once visited, the game plays with the server gone, and its offline notice follows the browser's
online state."""

import sys

import webtest


class OfflineTest(webtest.BrowserTest):
    def playing_after_play_is_tapped(self):
        self.game.wait_element("bPlay", timeout=90)
        self.game.play()

    def test_after_one_visit_a_reload_plays_with_the_server_stopped(self):
        page = self.game.page
        self.game.open("trace", width=360, height=640, scale=1)
        self.game.wait_element("bPlay", timeout=90)
        page.wait_for("navigator.serviceWorker.controller !== null", timeout=30)
        self.server.stop()

        page.reload()
        self.playing_after_play_is_tapped()

    def test_the_offline_notice_follows_the_browser_online_state(self):
        page = self.game.page
        self.game.open("trace", width=360, height=640, scale=1)
        self.game.wait_element("bPlay", timeout=90)
        page.wait_for("navigator.serviceWorker.controller !== null", timeout=30)
        self.server.stop()

        mark = page.console_count()
        page.set_offline(True)
        page.reload()
        notice = (
            lambda visible: lambda e: e["ev"] == "offline_notice" and e["visible"] is visible
        )  # noqa: E731
        self.game.wait_trace(notice(True), since=mark, timeout=60, what="offline notice shown")
        mark = page.console_count()
        page.set_offline(False)
        self.game.wait_trace(notice(False), since=mark, timeout=60, what="offline notice gone")
        self.playing_after_play_is_tapped()


if __name__ == "__main__":
    sys.exit(webtest.run(OfflineTest))
