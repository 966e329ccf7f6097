"""The UI lays out on every phone shape from 9:16 to 9:21 and on a 3:4 tablet: no element off the
screen, no button outside the safe area, no two buttons on top of each other. Checked on the UI
tree of the home screen and of a level; a screenshot of each is kept. Turned to landscape in a
level, the page hands the game the new safe area and the game asks to turn the phone back."""

import sys
from dataclasses import dataclass

import images
import webtest


@dataclass(frozen=True)
class Shape:
    width: int
    height: int
    scale: float
    # The safe-area insets (top, right, bottom, left) that an installed, full-screen app sees:
    # status bar, notch or camera hole, home indicator.
    insets: tuple

    @property
    def name(self):
        return f"{self.width}x{self.height}"


SHAPES = (
    Shape(360, 640, 2, (0, 0, 0, 0)),  # 9:16
    Shape(360, 720, 2, (24, 0, 0, 0)),  # 9:18
    Shape(360, 800, 3, (32, 0, 0, 0)),  # 9:20
    Shape(390, 844, 3, (47, 0, 34, 0)),  # 9:19.5, notch and home indicator
    Shape(412, 915, 2.625, (32, 0, 16, 0)),  # 9:20
    Shape(360, 840, 3, (32, 0, 16, 0)),  # 9:21
    Shape(768, 1024, 2, (24, 0, 20, 0)),  # 3:4 tablet
)

EDGE = 0.5  # CSS pixels of rounding allowed at an edge


def layout_faults(tree, shape):
    """What is wrong with a UI tree on a shape, one line per fault (empty when nothing is)."""
    top, right, bottom, left = shape.insets
    faults = []
    shown = [e for e in tree if e.visible]
    buttons = [e for e in shown if e.interactable]
    screen = webtest.Element("screen", 0, 0, shape.width, shape.height, False, True)
    safe = webtest.Element(
        "safe area", left, top, shape.width - left - right, shape.height - top - bottom, False, True
    )
    for element in shown:
        grown = webtest.Element(
            element.name,
            element.x + EDGE,
            element.y + EDGE,
            element.w - 2 * EDGE,
            element.h - 2 * EDGE,
            False,
            True,
        )
        if element.interactable:
            if element.w <= 0 or element.h <= 0:
                faults.append(f"{element.name} cannot be tapped: it is {element.w} x {element.h}")
            elif not safe.contains(grown):
                faults.append(f"{element.name} {_rect(element)} leaves the safe area {_rect(safe)}")
        elif not screen.contains(grown) and not element.contains(screen):
            faults.append(f"{element.name} {_rect(element)} leaves the screen")
    for i, a in enumerate(buttons):
        for b in buttons[i + 1 :]:
            if a.overlaps(b) and not a.contains(b) and not b.contains(a):
                faults.append(f"{a.name} {_rect(a)} overlaps {b.name} {_rect(b)}")
    return faults


def _rect(e):
    return f"({e.x:g}, {e.y:g}, {e.w:g} x {e.h:g})"


class PhoneShapesTest(webtest.BrowserTest):
    def check(self, shape, screen):
        tree = self.game.wait_settled()
        picture = images.load(self.game.page.screenshot(self.artifacts / f"{screen}-{shape.name}.png"))
        self.assertEqual(picture.size, (round(shape.width * shape.scale), round(shape.height * shape.scale)))
        self.assertEqual(layout_faults(tree, shape), [], f"{screen} at {shape.name}")

    def test_every_phone_shape_lays_out_the_home_screen_and_a_level(self):
        for shape in SHAPES:
            with self.subTest(shape=shape.name):
                page = self.game.page
                page.emulate_phone(shape.width, shape.height, shape.scale)
                top, right, bottom, left = shape.insets
                page.set_safe_area(top=top, right=right, bottom=bottom, left=left)
                page.navigate(self.server.url)
                self.game.wait_element("bPlay", timeout=90)
                self.check(shape, "home")
                self.game.tap_element("bPlay")
                self.game.wait_element("SignA", timeout=20)
                self.check(shape, "level")

    def test_turned_in_a_level_the_notice_takes_over_and_the_safe_area_follows(self):
        portrait = SHAPES[3]  # the notched phone
        # Turned left, the notch is on the left and the home indicator at the bottom.
        landscape = Shape(portrait.height, portrait.width, portrait.scale, (0, 0, 21, 47))
        page = self.game.page
        page.emulate_phone(portrait.width, portrait.height, portrait.scale)
        page.set_safe_area(*portrait.insets)
        page.navigate(self.server.url)
        self.game.wait_element("bPlay", timeout=90)
        self.game.tap_element("bPlay")
        self.game.wait_element("SignA", timeout=20)

        page.set_safe_area(*landscape.insets)
        page.emulate_phone(landscape.width, landscape.height, landscape.scale)
        page.wait_for("window.quorvex.uiTree().some(e => e.name === 'Message' && e.visible)", timeout=10)
        tree = self.game.wait_settled()
        images.load(page.screenshot(self.artifacts / f"turned-{landscape.name}.png"))
        self.assertEqual([e.name for e in tree if e.interactable], [], "the notice takes every tap")
        self.assertEqual(self._engine_safe_area(), _safe_rect(landscape))
        self.assertEqual(layout_faults(tree, landscape), [])

        page.set_safe_area(*portrait.insets)
        page.emulate_phone(portrait.width, portrait.height, portrait.scale)
        self.game.wait_element("bResume", timeout=10)
        self.assertEqual(self._engine_safe_area(), _safe_rect(portrait))
        self.assertEqual(layout_faults(self.game.wait_settled(), portrait), [], "paused, upright again")

    def _engine_safe_area(self):
        """The safe area the game lays out in, (left, top, right, bottom) in whole CSS pixels."""
        return tuple(round(v) for v in self.game.page.evaluate("window.quorvex.uiReport().safeArea"))


def _safe_rect(shape):
    top, right, bottom, left = shape.insets
    return (left, top, shape.width - right, shape.height - bottom)


if __name__ == "__main__":
    sys.exit(webtest.run(PhoneShapesTest))
