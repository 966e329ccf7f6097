"""The autoplayer wins Map1 and Map2 in the browser, as it does in the native game."""

import re
import sys

import webtest


class AutoplayTest(webtest.BrowserTest):
    def test_autoplay_levels_1_to_2_wins_both_maps(self):
        self.game.open("autoplay&levels=1-2&seed=1", width=360, height=800, scale=1)
        status = self.game.wait_exit(timeout=300)
        text = self.game.console_text()
        won = re.findall(r"^(Map\d+): won in [\d.]+ s, \d+ jutsu, \d+ coins$", text, re.MULTILINE)
        self.assertEqual(won, ["Map1", "Map2"], self.game.console_tail())
        self.assertEqual(status, 0, self.game.console_tail())


if __name__ == "__main__":
    sys.exit(webtest.run(AutoplayTest))
