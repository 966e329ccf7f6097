"""A browser that refuses the page its storage (a private window): the game plays from memory and
tells the player on screen, once, that the progress is not kept; OK closes the notice and Play
starts a level."""

import sys

import webtest

WIDTH, HEIGHT, SCALE = 390, 844, 1

# Run in the page before the game: IndexedDB answers every open with the error a private window
# gives, as the browser does, after the call has returned.
REFUSED_STORAGE = """
(() => {
  IDBFactory.prototype.open = function () {
    const request = {
      result: undefined,
      error: new DOMException(
        "A mutation operation was attempted on a database that did not allow mutations.",
        "InvalidStateError"
      ),
      readyState: "done",
    };
    setTimeout(() => request.onerror && request.onerror({type: "error", target: request}), 0);
    return request;
  };
})();
"""


def shown(event):
    return event["ev"] == "save_notice"


class StorageRefusedTest(webtest.BrowserTest):
    def test_the_notice_shows_once_ok_closes_it_and_play_starts_a_level(self):
        page = self.game.page
        page.send("Page.addScriptToEvaluateOnNewDocument", source=REFUSED_STORAGE)
        self.game.open("trace", width=WIDTH, height=HEIGHT, scale=SCALE)
        ok = self.game.wait_element("bOk", timeout=90)
        self.assertTrue(ok.visible and ok.interactable, ok)
        notice = self.game.wait_trace(shown, timeout=10, what="save notice")
        self.assertIn("did not allow mutations", notice["reason"])
        self.assertIn("no saved progress for this page", self.game.console_text())
        play = self.game.element("bPlay")
        self.assertTrue(
            play is not None and not play.interactable, f"Play takes no tap under the notice: {play}"
        )
        self.game.wait_settled()
        page.screenshot(self.artifacts / "save-notice-390x844.png")

        mark = page.console_count()
        self.game.tap_element("bOk")
        self.game.wait_trace(
            lambda e: e["ev"] == "menu_hide" and e["name"] == "MenuSaveNotice",
            since=mark,
            timeout=10,
            what="notice closed",
        )
        self.game.wait_element("bPlay", timeout=10)
        self.assertIsNone(self.game.element("bOk"), "the notice is gone")

        self.game.play()
        self.assertEqual([e for e in self.game.trace() if shown(e)], [notice], "said once")

    def test_the_autoplayer_closes_the_notice_as_a_player_and_wins(self):
        self.game.page.send("Page.addScriptToEvaluateOnNewDocument", source=REFUSED_STORAGE)
        self.game.open("autoplay&frames=30000&headless&trace&seed=1", width=360, height=800, scale=1)
        won = self.game.wait_trace(
            lambda e: e["ev"] == "autoplay_level" and e["result"] == "won", timeout=300, what="Map1 won"
        )
        self.assertEqual(won["level"], 1, won)
        events = self.game.trace()
        self.assertEqual(len([e for e in events if shown(e)]), 1, self.game.console_tail())
        self.assertTrue(
            any(e["ev"] == "autoplay_tap" and e["name"] == "bOk" for e in events), "closed by a tap on OK"
        )


if __name__ == "__main__":
    sys.exit(webtest.run(StorageRefusedTest))
