"""The browser-test client against a small page of its own (fixtures/): every feature the game's
browser tests lean on works with this machine's chromium."""

import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

import images
import webtest
from phone_shapes_test import Shape, layout_faults


class ClientTest(webtest.BrowserTest):
    def served(self):
        return webtest.fixture_dir()

    def test_a_phone_screen_is_emulated_with_webgl2_and_a_touch_screen(self):
        self.game.open(width=390, height=844, scale=3)
        page = self.game.page
        self.assertEqual(page.evaluate("[innerWidth, innerHeight, devicePixelRatio]"), [390, 844, 3])
        self.assertTrue(page.evaluate("'ontouchstart' in window && navigator.maxTouchPoints >= 2"))
        self.assertTrue(page.evaluate("matchMedia('(pointer: coarse)').matches"))
        self.assertEqual(page.evaluate("window.fixture.gl"), "WebGL 2.0 (OpenGL ES 3.0 Chromium)")
        page.set_safe_area(top=47, bottom=34)
        self.assertEqual(page.evaluate("window.fixture.safeArea()"), [47, 0, 34, 0])

    def test_a_screenshot_has_device_pixels_and_shows_the_button_where_the_ui_tree_says(self):
        self.game.open(width=390, height=844, scale=3)
        play = self.game.wait_element("bPlay")
        picture = images.load(self.game.page.screenshot(self.artifacts / "home.png"))
        self.assertEqual(picture.size, (1170, 2532))
        self.assertLess(images.dominant_share(picture), 0.99, "not one flat colour")
        self.assertEqual(webtest.drawn_at(picture, play, 3), (True, images.Fit((240, 140, 20), 1.0, 0.0)))
        for wrong in (
            webtest.Element("off by a quarter", play.x + play.w / 4, play.y, play.w, play.h, True, True),
            webtest.Element("too small", play.x + 4, play.y + 4, play.w - 8, play.h - 8, True, True),
            webtest.Element("too large", play.x - 10, play.y - 10, play.w + 20, play.h + 20, True, True),
        ):
            self.assertFalse(webtest.drawn_at(picture, wrong, 3)[0], wrong.name)

    def test_several_fingers_touch_at_once_and_no_mouse_event_follows(self):
        self.game.open(width=390, height=844, scale=3)
        page = self.game.page
        page.touch_down(0, 100, 300)
        page.touch_down(1, 200, 450)
        page.touch_move(0, 140, 320)
        page.touch_up(1)
        page.touch_up(0)
        seen = page.wait_for("window.fixture.touches.length >= 5 && window.fixture.touches")
        self.assertEqual(
            [(t["type"], t["active"], [(c["id"], c["x"], c["y"]) for c in t["changed"]]) for t in seen],
            [
                ("touchstart", 1, [(0, 100, 300)]),
                ("touchstart", 2, [(1, 200, 450)]),
                ("touchmove", 2, [(0, 140, 320)]),
                ("touchend", 1, [(1, 200, 450)]),
                ("touchend", 0, [(0, 140, 320)]),
            ],
        )
        mark = page.console_count()
        self.game.tap_element("bPlay")
        page.wait_console("fixture: bPlay tapped", since=mark, timeout=5)
        page.key("Escape", "Escape", 27)
        self.assertEqual(page.wait_for("window.fixture.keys.length && window.fixture.keys"), ["Escape"])
        self.assertEqual(page.evaluate("window.fixture.mice"), [], "touches were not turned into clicks")

    def test_a_run_prints_its_lines_and_trace_and_reports_its_exit_in_the_title(self):
        self.game.open("seed=3&frames=30&trace", width=360, height=640, scale=1)
        self.assertEqual(self.game.wait_exit(timeout=30), 0)
        self.assertIn("fixture: run, seed 3, online true", self.game.console_text())
        self.assertIn("ran 30 frames", self.game.console_text())
        frames = [event["frame"] for event in self.game.trace() if event["ev"] == "frame"]
        self.assertEqual(frames, list(range(1, 31)))

    def test_webassembly_is_served_as_application_wasm(self):
        self.game.open(width=360, height=640, scale=1)
        self.assertEqual(self.game.page.evaluate("window.fixture.wasmAnswer()"), 42)

    def test_after_one_visit_the_page_opens_with_the_server_stopped_and_offline(self):
        self.game.open("frames=10", width=360, height=640, scale=1)
        page = self.game.page
        page.wait_console("fixture: offline ready", timeout=20)
        page.wait_for("navigator.serviceWorker.controller !== null", timeout=10)
        self.server.stop()
        mark = page.console_count()
        page.reload()
        self.assertEqual(self.game.wait_exit(timeout=30), 0, self.game.console_tail())
        self.assertIn("fixture: run, seed 1, online true", self.game.console_text(mark))
        page.set_offline(True)
        mark = page.console_count()
        page.reload()
        self.assertEqual(self.game.wait_exit(timeout=30), 0, self.game.console_tail())
        self.assertIn("fixture: run, seed 1, online false", self.game.console_text(mark))
        page.set_offline(False)
        self.assertTrue(page.evaluate("navigator.onLine"))

    def test_what_indexeddb_completed_survives_the_browser_killed_at_once(self):
        # (localStorage does not: chromium writes it to disk seconds later, and a kill loses it.)
        self.game.open(width=360, height=640, scale=1)
        self.game.page.evaluate("window.fixture.storeDurably('coins', 1234)")
        self.browser.kill()
        self.assertIsNotNone(self.browser.process.poll())
        second = self.open_game(self.launch(profile=self.browser.profile))
        second.open(width=360, height=640, scale=1)
        self.assertEqual(second.page.evaluate("window.fixture.loadDurable('coins')"), 1234)


def alive(pid):
    """Whether process `pid` runs (a zombie waiting for its parent to reap it does not)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


class BrowserLifetimeTest(unittest.TestCase):
    def test_the_browser_ends_with_the_process_that_started_it(self):
        # As when ctest kills a test at its time limit: no browser may stay behind.
        starter = subprocess.Popen(
            [
                sys.executable,
                "-c",
                "import cdp, time; b = cdp.Browser.launch(); "
                "print(b.process.pid, b.profile, flush=True); time.sleep(120)",
            ],
            cwd=os.path.dirname(os.path.abspath(__file__)),
            stdout=subprocess.PIPE,
            text=True,
        )
        pid, profile = starter.stdout.readline().split()
        self.addCleanup(shutil.rmtree, profile, True)
        self.addCleanup(lambda: alive(int(pid)) and os.killpg(int(pid), signal.SIGKILL))
        self.assertTrue(alive(int(pid)))
        starter.send_signal(signal.SIGKILL)
        starter.wait()
        deadline = time.monotonic() + 10
        while alive(int(pid)) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertFalse(alive(int(pid)), "the browser outlived the process that started it")


class LayoutRulesTest(unittest.TestCase):
    PHONE = Shape(390, 844, 3, (47, 0, 34, 0))

    def test_faults_of_a_ui_tree(self):
        def e(name, x, y, w, h, interactable=True, visible=True):
            return webtest.Element(name, x, y, w, h, interactable, visible)

        background = e("Background", -10, -10, 410, 870, interactable=False)
        cases = [
            ([background, e("bPlay", 100, 600, 190, 70), e("bSkins", 100, 680, 190, 70)], []),
            (
                [e("bPlay", 100, 600, 190, 70), e("bSkins", 100, 660, 190, 70)],
                ["bPlay (100, 600, 190 x 70) overlaps bSkins (100, 660, 190 x 70)"],
            ),
            ([e("Scroll", 0, 100, 390, 600), e("bRow", 10, 120, 370, 50)], []),
            ([e("bPlay", 100, 600, 190, 70), e("bHidden", 100, 600, 190, 70, visible=False)], []),
            (
                [e("Settings", 10, 20, 100, 40)],
                ["Settings (10, 20, 100 x 40) leaves the safe area (0, 47, 390 x 763)"],
            ),
            (
                [e("SignA", 10, 790, 80, 40)],
                ["SignA (10, 790, 80 x 40) leaves the safe area (0, 47, 390 x 763)"],
            ),
            (
                [e("Title", 300, 100, 120, 40, interactable=False)],
                ["Title (300, 100, 120 x 40) leaves the screen"],
            ),
            ([e("Title", 0, 10, 390, 40, interactable=False), e("bEdge", 0.3, 47, 389.6, 40)], []),
            ([e("bNothing", 100, 100, 0, 40)], ["bNothing cannot be tapped: it is 0 x 40"]),
        ]
        for tree, faults in cases:
            with self.subTest(tree=[t.name for t in tree]):
                self.assertEqual(layout_faults(tree, self.PHONE), faults)


if __name__ == "__main__":
    sys.exit(webtest.run(ClientTest, BrowserLifetimeTest, LayoutRulesTest, needs_page=False))
