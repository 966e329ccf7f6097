"""Progress survives the browser being killed mid-play: whatever the game has reported (a level won,
coins credited) is stored, and nothing goes backwards, kill after kill on one profile."""

import re
import sys

import webtest

SUMMARY = re.compile(r"^game: state \w+, level (\d+), (\d+) coins$", re.MULTILINE)


def level_won(event):
    return event["ev"] == "autoplay_level" and event["result"] == "won"


def coins_credited(event):
    return event["ev"] == "coins" and event["new"] > event["old"]


# Where the browser is killed, in the order the autoplayer reaches them from a fresh install with
# seed 1 (Map1 won; the chest after Map2 gives the first coins; Map3 won), and what the stored
# progress must then be at least, as (level, coins) from the event reported.
KILLS = (
    ("Map1 won", level_won, lambda e: (e["level"] + 1, 0)),
    ("first coins", coins_credited, lambda e: (3, e["new"])),
    ("Map3 won", level_won, lambda e: (e["level"] + 1, e["coins"])),
)


# Run in the page before the game: every IndexedDB transaction tells of its completion STALL_MS
# late, as a slow phone's storage would, and the page notes when each record was put and when
# the first level result was printed.
STALL_MS = 1500
SLOW_STORAGE = """
(() => {
  const log = (window.storageLog = {puts: [], reported: null});
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    log.puts.push(performance.now());
    return put.apply(this, args);
  };
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (...args) {
    const made = transaction.apply(this, args);
    let handler = null;
    made.addEventListener("complete", (event) => setTimeout(() => handler && handler.call(made, event), %d));
    Object.defineProperty(made, "oncomplete", {get: () => handler, set: (h) => (handler = h)});
    return made;
  };
  const print = console.log;
  console.log = function (text, ...rest) {
    if (log.reported === null && String(text).includes('"autoplay_level"')) log.reported = performance.now();
    return print.call(this, text, ...rest);
  };
})();
""" % STALL_MS


class SavesTest(webtest.BrowserTest):
    def stored(self, profile):
        """(level, coins) as a new browser on `profile` finds them."""
        browser = self.launch(profile=profile)
        game = self.open_game(browser)
        game.open("frames=30&headless", width=360, height=640, scale=1)
        self.assertEqual(game.wait_exit(timeout=90), 0, game.console_tail())
        summary = SUMMARY.search(game.console_text())
        self.assertIsNotNone(summary, game.console_tail())
        browser.close()
        return int(summary.group(1)), int(summary.group(2))

    def test_what_was_reported_is_there_after_each_kill(self):
        profile = self.browser.profile
        self.browser.kill()  # its profile is the one every round plays on
        before = (1, 0)
        for name, reported, least in KILLS:
            with self.subTest(kill=name):
                browser = self.launch(profile=profile)
                game = self.open_game(browser)
                game.open("autoplay&frames=30000&headless&trace&seed=1", width=360, height=640, scale=1)
                event = game.wait_trace(reported, timeout=300, what=name)
                browser.kill()  # the moment it is reported: no time to flush anything
                after = self.stored(profile)
                need = least(event)
                self.assertGreaterEqual(after[0], need[0], f"level after {name}: {event}")
                self.assertGreaterEqual(after[1], need[1], f"coins after {name}: {event}")
                self.assertGreaterEqual(after, before, "progress went backwards")
                before = after

    def test_a_result_is_reported_only_once_its_record_is_durable(self):
        self.game.page.send("Page.addScriptToEvaluateOnNewDocument", source=SLOW_STORAGE)
        self.game.open("autoplay&frames=30000&headless&trace&seed=1", width=360, height=640, scale=1)
        event = self.game.wait_trace(level_won, timeout=300, what="Map1 won")
        log = self.game.page.evaluate("window.storageLog")
        written = [t for t in log["puts"] if t <= log["reported"]]
        self.assertTrue(written, f"nothing was stored before {event}")
        self.assertGreaterEqual(
            log["reported"] - written[-1], STALL_MS * 0.9, "reported before the storage said it was durable"
        )


if __name__ == "__main__":
    sys.exit(webtest.run(SavesTest))
