"""The web build boots to the home screen on a phone, drawn where its UI says it is."""

import sys

import images
import webtest

WIDTH, HEIGHT, SCALE = 390, 844, 3


class HomeScreenTest(webtest.BrowserTest):
    def test_the_page_boots_to_the_home_screen_with_play_drawn_where_the_ui_says(self):
        self.game.open(width=WIDTH, height=HEIGHT, scale=SCALE)
        self.game.wait_element("bPlay", timeout=90)
        play = next(e for e in self.game.wait_settled() if e.name == "bPlay")
        picture = images.load(self.game.page.screenshot(self.artifacts / "home-390x844.png"))

        self.assertEqual(
            picture.size, (WIDTH * SCALE, HEIGHT * SCALE), "the canvas fills the phone at its density"
        )
        self.assertLess(
            images.dominant_share(picture), 0.5, "a picture, not a flat screen" + self.game.console_tail()
        )
        self.assertTrue(
            0 <= play.x and play.x + play.w <= WIDTH and 0 <= play.y and play.y + play.h <= HEIGHT, play
        )
        drawn, fit = webtest.drawn_at(picture, play, SCALE)
        self.assertTrue(drawn, f"the Play button is not drawn at {play}: {fit}")


if __name__ == "__main__":
    sys.exit(webtest.run(HomeScreenTest))
