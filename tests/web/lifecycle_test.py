"""A page's life on a phone: sound starts with the first touch, and a tab sent to the background
stops the game and its sound; back in view it plays on from where it was, paused in a level, with
none of the time away caught up."""

import sys
import time

import webtest

AWAY_S = 3.0  # how long the tab stays in the background


class LifecycleTest(webtest.BrowserTest):
    def sound(self):
        return self.game.page.evaluate("window.quorvex.sound()")

    def wait_sound(self, state, what):
        self.game.page.wait_for(f"window.quorvex.sound().every((s) => s === {state!r})", timeout=10)
        self.assertTrue(self.sound(), f"no audio context {what}")

    def send_to_background(self):
        """Opens another tab in front of the game's; returns it, to close when back."""
        return self.browser.send("Target.createTarget", url="about:blank")["targetId"]

    def bring_back(self, other):
        self.browser.send("Target.activateTarget", targetId=self.game.page.target_id)
        self.browser.send("Target.closeTarget", targetId=other)

    def test_sound_waits_for_a_touch_and_a_hidden_tab_pauses_the_level(self):
        game = self.game
        game.open("trace&seed=3", width=390, height=844, scale=2)
        game.wait_element("bPlay", timeout=90)
        self.assertTrue(self.sound(), "the game made no audio context")
        self.assertEqual(set(self.sound()), {"suspended"}, "sound before any touch")

        mark = game.page.console_count()
        tapped = time.monotonic()
        game.tap_element("bPlay")
        self.wait_sound("running", "after the first touch")
        clicked = game.wait_trace(
            lambda e: e["ev"] == "ui_click" and e["name"] == "bPlay", since=mark, what="the Play tap"
        )
        game.wait_element("SignA", timeout=10)

        other = self.send_to_background()
        hidden = time.monotonic()
        game.page.wait_for("document.hidden", timeout=10)
        self.wait_sound("suspended", "while hidden")
        time.sleep(AWAY_S)
        self.bring_back(other)
        shown = time.monotonic()

        paused = game.wait_trace(
            lambda e: e["ev"] == "pause" and e["action"] == "opened", since=mark, what="the pause panel"
        )
        in_view = (hidden - tapped) + (time.monotonic() - shown)
        played = paused["t"] - clicked["t"]
        self.assertLess(played, in_view + 1.0, f"{played:.2f} s played in {in_view:.2f} s in view")
        self.wait_sound("running", "back in view")
        game.wait_element("bResume", timeout=10)

        game.tap_element("bResume")
        game.wait_trace(
            lambda e: e["ev"] == "pause" and e["action"] == "resumed", since=mark, what="Resume"
        )


if __name__ == "__main__":
    sys.exit(webtest.run(LifecycleTest))
