"""Progress survives the browser being killed mid-level: a credit the game has reported is stored."""

import re
import sys

import webtest


class SavesTest(webtest.BrowserTest):
    def test_coins_credited_then_the_browser_killed_are_there_in_a_new_browser(self):
        # The autoplayer plays on from a fresh install; the first coins come in Map3.
        self.game.open("autoplay&trace&seed=1", width=360, height=640, scale=1)
        credit = self.game.wait_trace(
            lambda e: e["ev"] == "coins" and e["new"] > e["old"], timeout=240, what="coin credit"
        )
        self.browser.kill()  # the moment the credit shows: no time to flush anything

        second = self.open_game(self.launch(profile=self.browser.profile))
        second.open("frames=30", width=360, height=640, scale=1)
        self.assertEqual(second.wait_exit(timeout=90), 0, second.console_tail())
        summary = re.search(
            r"^game: state \w+, level (\d+), (\d+) coins$", second.console_text(), re.MULTILINE
        )
        self.assertIsNotNone(summary, second.console_tail())
        self.assertGreaterEqual(
            int(summary.group(2)), credit["new"], f"credited {credit}: {summary.group(0)}"
        )


if __name__ == "__main__":
    sys.exit(webtest.run(SavesTest))
