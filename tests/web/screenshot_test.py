"""The browser draws the home screen as the native game does, pixel for pixel within a small
tolerance (WebGL 2 on SwiftShader against OpenGL on Mesa's llvmpipe)."""

import subprocess
import sys
import tempfile
from pathlib import Path

import images
import webtest

FRAMES, SEED = 40, 1
# The native screenshot is 576 x 1248 pixels: a 192 x 416 phone at three pixels per point.
WIDTH, HEIGHT, SCALE = 192, 416, 3
# Measured: 218 of the 718848 pixels (0.03 %) differ by more than 24 in a channel, all on the
# edges of the 3D figures, and the mean difference is 0.06; the limits leave room for a rasteriser
# update, not for a picture drawn otherwise.
TOLERANCE = 24  # largest channel difference of a pixel that still counts as the same
MOST_DIFFERENT = 0.002  # share of the pixels allowed past it (edges rasterised a little apart)
MEAN_LIMIT = 0.5


class ScreenshotTest(webtest.BrowserTest):
    def test_the_home_screen_matches_the_native_screenshot(self):
        with tempfile.TemporaryDirectory() as temp:
            shot = Path(temp) / "native.png"
            run = subprocess.run(
                [
                    str(webtest.native_binary()),
                    "--screenshot",
                    str(shot),
                    "--frames",
                    str(FRAMES),
                    "--seed",
                    str(SEED),
                    "--data-dir",
                    str(Path(temp) / "data"),
                ],
                capture_output=True,
                text=True,
                timeout=300,
            )
            if "cannot render without a window" in run.stderr:
                self.skipTest(run.stderr.strip())
            self.assertEqual(run.returncode, 0, run.stderr)
            native = images.load(shot.read_bytes())
        native.save(self.artifacts / "native.png")

        self.game.open(f"headless&frames={FRAMES}&seed={SEED}", width=WIDTH, height=HEIGHT, scale=SCALE)
        self.assertEqual(self.game.wait_exit(timeout=120), 0, self.game.console_tail())
        browser = images.load(self.game.page.screenshot(self.artifacts / "browser.png"))

        self.assertEqual(browser.size, native.size)
        difference = images.difference(native, browser, TOLERANCE)
        images.difference_picture(native, browser, self.artifacts / "difference.png")
        message = f"{difference}; the pictures are in {self.artifacts}"
        self.assertLessEqual(difference.share_over, MOST_DIFFERENT, message)
        self.assertLessEqual(difference.mean, MEAN_LIMIT, message)


if __name__ == "__main__":
    sys.exit(webtest.run(ScreenshotTest, needs_native=True))
