"""Real touch events play the game: Play, then the signs A, B, C cast a fire ball that kills the
first enemy of Map1, and the phone vibrates with its pulses."""

import sys

import webtest

WIDTH, HEIGHT = 390, 844
# Run in the page before the game: the phone's vibrations, recorded (milliseconds each).
VIBRATIONS = "window.vibrations = []; navigator.vibrate = (ms) => (window.vibrations.push(ms), true);"


def free_point(tree):
    """A point on the 3D view, under no interactable element: where a finger aims."""
    buttons = [e for e in tree if e.visible and e.interactable]
    for fraction in (0.35, 0.3, 0.4, 0.25, 0.45):
        x, y = WIDTH / 2, HEIGHT * fraction
        if not any(b.x <= x <= b.x + b.w and b.y <= y <= b.y + b.h for b in buttons):
            return x, y
    raise AssertionError(f"no free point on the view: {buttons}")


class TouchCastTest(webtest.BrowserTest):
    def test_play_then_signs_abc_cast_a_fire_ball_that_kills_the_first_enemy(self):
        game = self.game
        game.page.send("Page.addScriptToEvaluateOnNewDocument", source=VIBRATIONS)
        game.open("trace&seed=3", width=WIDTH, height=HEIGHT, scale=2)
        game.wait_element("bPlay", timeout=90)
        mark = game.play()

        # One finger rests on the view, as when aiming, while others tap the signs.
        game.wait_element("SignA", timeout=10)
        game.page.touch_down(1, *free_point(game.ui_tree()))
        game.tap_element("SignA", finger=2)
        game.tap_element("SignB", finger=3)
        game.tap_element("SignC", finger=4)
        game.page.touch_up(1)

        combo = game.wait_trace(
            lambda e: e["ev"] == "combo", since=mark, timeout=10, what="combo after the sign taps"
        )
        self.assertEqual((combo["word"], combo["result"], combo["skill"]), ("ABC", "hit", "FireBall"))
        dying = game.wait_trace(
            lambda e: e["ev"] == "enemy_dying",
            since=mark,
            timeout=20,
            what="enemy killed by the fire ball",
        )
        self.assertEqual(dying["type"], "Fire")
        game.wait_trace(
            lambda e: e["ev"] == "destroy" and e["name"] == dying["name"] and e["frame"] >= dying["frame"],
            since=mark,
            timeout=10,
            what=f"{dying['name']} removed from the level",
        )
        pulse = game.wait_trace(
            lambda e: e["ev"] == "pulse" and e["result"] == "played", since=mark, what="a pulse of the fight"
        )
        self.assertTrue(pulse["felt"], f"the phone did not vibrate: {pulse}")
        self.assertTrue(set(game.page.evaluate("window.vibrations")) <= {15, 20, 30, 45})


if __name__ == "__main__":
    sys.exit(webtest.run(TouchCastTest))
