"""What the browser tests share: where the web build is, the game page's hooks, and the runner.

What the game page (build/web/index.html) offers a test:
  - Query parameters are the native command line's flags without their dashes: seed=N,
    frames=N, autoplay, levels=A-B, offline, online, trace (no file: the lines go to the
    console), script=URL (fetched relative to the page before the game starts) and headless
    (the native headless run's timing: 1/60 s a frame, asset loads completing a fixed frame
    later, silent sound; the page still draws).
  - The console gets the lines the native binary prints (standard output through console.log,
    standard error through console.warn or console.error) and, with trace, each trace line as
    `trace: ` followed by the line the native trace file would hold.
  - document.title becomes `quorvex: exit N` when a run with frames or levels ends; the last
    frame stays on the canvas.
  - The canvas fills the viewport at devicePixelRatio: the game's screen is CSS size times ratio.
  - window.quorvex.uiTree() returns [{name, x, y, w, h, interactable, visible}], one entry per
    button and text the player sees (the game's engine::UiLayoutReport), in CSS pixels from the
    viewport's top left, named as scripted taps name them (bPlay, SignA, bResume ...):
    interactable when a tap on it now reaches it. window.quorvex.uiReport() is the whole report
    (its faults, the screen and the safe area the game lays out in), in CSS pixels too.
  - The page hands the game the insets env(safe-area-inset-*) reports (Page.set_safe_area sets
    them) on load and whenever the window is resized or turned.
  - A service worker controls the page once it has loaded, and answers any query string from
    its cache.
  - A credit's `coins` trace line comes after the store holds it durably (chromium writes
    local storage to disk seconds late, so a kill loses it; a completed IndexedDB transaction
    survives).
"""

import json
import os
import re
import sys
import tempfile
import time
import unittest
from dataclasses import dataclass
from pathlib import Path

import cdp
import images
from server import StaticServer

SKIP_STATUS = 77
ROOT = Path(__file__).resolve().parents[2]
TRACE_PREFIX = "trace: "
EXIT_TITLE = r"^quorvex: exit (\d+)$"


class Skip(Exception):
    """The test cannot run here; the message says what is missing."""


def web_dir():
    return Path(os.environ.get("QUORVEX_WEB_DIR", ROOT / "build" / "web"))


def fixture_dir():
    return Path(__file__).resolve().parent / "fixtures"


def page_files(folder):
    """The files a visit downloads: what the offline copy keeps (sw.js's FILES), and sw.js."""
    listed = re.search(r"const FILES = \[(.*?)\];", (folder / "sw.js").read_text(), re.S)
    names = [n for n in re.findall(r'"([^"]+)"', listed.group(1)) if n != "./"]
    return [folder / name for name in names + ["sw.js"]]


def artifacts_dir(name):
    """A folder for a test's screenshots, kept after the run for a person to look at."""
    base = Path(os.environ.get("QUORVEX_WEB_ARTIFACTS", Path(tempfile.gettempdir()) / "quorvex-web-tests"))
    folder = base / name
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def native_binary():
    path = Path(os.environ.get("QUORVEX_NATIVE", ROOT / "build" / "release" / "app" / "quorvex"))
    if not os.access(path, os.X_OK):
        raise Skip(f"no native quorvex binary at {path}")
    return path


def require_browser():
    missing = cdp.missing_requirements() or images.missing_requirements()
    if missing:
        raise Skip(missing)


def require_game_page():
    folder = web_dir()
    missing = [name for name in ("index.html", "quorvex.js", "quorvex.wasm") if not (folder / name).is_file()]
    if missing:
        raise Skip(
            f"the web build is missing ({', '.join(missing)} not in {folder}); ./play.sh --web builds it"
        )


@dataclass(frozen=True)
class Element:
    name: str
    x: float
    y: float
    w: float
    h: float
    interactable: bool
    visible: bool

    @property
    def centre(self):
        return (self.x + self.w / 2, self.y + self.h / 2)

    def box(self, scale=1.0):
        """(left, top, right, bottom) in device pixels at `scale`."""
        return (
            round(self.x * scale),
            round(self.y * scale),
            round((self.x + self.w) * scale),
            round((self.y + self.h) * scale),
        )

    def overlaps(self, other):
        return (
            self.x < other.x + other.w
            and other.x < self.x + self.w
            and self.y < other.y + other.h
            and other.y < self.y + self.h
        )

    def contains(self, other):
        return (
            self.x <= other.x
            and self.y <= other.y
            and other.x + other.w <= self.x + self.w
            and other.y + other.h <= self.y + self.h
        )


def drawn_at(picture, element, scale):
    """Whether a button of one colour is drawn in the element's rect: its colour fills most of the
    rect and little of a band around it. Returns (answer, the images.Fit measured)."""
    fit = images.fill_fit(picture, element.box(scale), band=max(2, round(element.h * scale * 0.1)))
    return fit.inside > 0.75 and fit.ring < 0.08, fit


def trace_events(lines):
    """The trace lines among console lines, parsed."""
    return [json.loads(line[len(TRACE_PREFIX) :]) for line in lines if line.startswith(TRACE_PREFIX)]


class GamePage:
    """A browser tab on a served page, with the game page's hooks."""

    def __init__(self, browser, server):
        self.browser = browser
        self.server = server
        self.page = browser.page()

    def open(self, query="", width=390, height=844, scale=3.0, timeout=60.0):
        """Emulates a phone of that CSS size and pixel ratio and opens the page with `query`."""
        self.page.emulate_phone(width, height, scale)
        self.page.navigate(self.server.url + (("?" + query) if query else ""), timeout=timeout)

    def ui_tree(self):
        return [Element(**entry) for entry in self.page.evaluate("window.quorvex.uiTree()")]

    def element(self, name):
        return next((e for e in self.ui_tree() if e.name == name), None)

    def wait_element(self, name, timeout=60.0):
        """Waits until `name` is visible and interactable, and returns it."""
        expression = (
            "typeof window.quorvex === 'object' && typeof window.quorvex.uiTree === 'function' && "
            f"window.quorvex.uiTree().some(e => e.name === {json.dumps(name)} && e.visible && e.interactable)"
        )
        try:
            self.page.wait_for(expression, timeout=timeout)
        except cdp.CdpError as error:
            raise cdp.CdpError(
                f"{name} never became visible and interactable: {error}" + self.console_tail()
            ) from None
        return self.element(name)

    def wait_settled(self, timeout=10.0, interval=0.5):
        """Waits until the UI tree stops changing (tweens done) and returns it."""
        deadline = time.monotonic() + timeout
        previous = self.ui_tree()
        while time.monotonic() < deadline:
            time.sleep(interval)
            current = self.ui_tree()
            if current == previous:
                return current
            previous = current
        return previous

    def tap_element(self, name, finger=0):
        """Taps the centre of a visible, interactable element with a touch."""
        element = self.wait_element(name)
        self.page.tap(*element.centre, finger=finger)
        return element

    def play(self, timeout=10.0):
        """Taps Play and waits until the level plays (the page runs with `trace`); returns the
        console index from just before the tap, for waits on what follows."""
        mark = self.page.console_count()
        self.tap_element("bPlay")
        self.wait_trace(
            lambda e: e["ev"] == "state" and e["state"] == "Playing",
            since=mark,
            timeout=timeout,
            what="Playing state after the Play tap",
        )
        return mark

    def wait_trace(self, predicate, since=0, timeout=60.0, what="trace line"):
        """The first trace event (a dict) at or after console index `since` that passes `predicate`."""
        deadline = time.monotonic() + timeout
        position = since
        while True:
            lines = self.page.console_lines(position)
            position += len(lines)
            for event in trace_events(lines):
                if predicate(event):
                    return event
            if time.monotonic() >= deadline:
                raise cdp.CdpError(f"no {what} in {timeout:.0f} s" + self.console_tail())
            time.sleep(0.05)

    def trace(self, since=0):
        return trace_events(self.page.console_lines(since))

    def trace_lines(self, since=0):
        """The trace lines as the page printed them, without their prefix."""
        return [
            line[len(TRACE_PREFIX) :]
            for line in self.page.console_lines(since)
            if line.startswith(TRACE_PREFIX)
        ]

    def wait_exit(self, timeout=120.0):
        """The exit status the page's title reports when its run ends."""
        try:
            title = self.page.wait_title(EXIT_TITLE, timeout)
        except cdp.CdpError as error:
            raise cdp.CdpError(f"the run did not end: {error}" + self.console_tail()) from None
        return int(re.match(EXIT_TITLE, title).group(1))

    def console_tail(self, count=30):
        """The last console lines, for a failure message."""
        return "\n--- last console lines ---\n" + "\n".join(self.page.console_lines()[-count:])

    def console_text(self, since=0):
        return "\n".join(self.page.console_lines(since))


def run(*cases, needs_page=True, needs_native=False):
    """Runs the test cases, or exits with SKIP_STATUS saying why they cannot run here (also when
    every test skipped itself)."""
    try:
        require_browser()
        if needs_page:
            require_game_page()
        if needs_native:
            native_binary()
    except Skip as reason:
        print(f"SKIP: {reason}")
        return SKIP_STATUS
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(case) for case in cases)
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    return SKIP_STATUS if result.testsRun and len(result.skipped) == result.testsRun else 0


class BrowserTest(unittest.TestCase):
    """Each test gets a static server on `served` (the web build unless a case says otherwise) and
    a fresh browser; the console of every page it opened is written to its artifacts folder."""

    gl = "swiftshader"

    def served(self):
        return web_dir()

    def setUp(self):
        self.artifacts = artifacts_dir(self.id().rsplit(".", 2)[-2] + "." + self._testMethodName)
        self.server = StaticServer(self.served())
        self.addCleanup(self.server.stop)
        self.games = []
        self.addCleanup(self._write_consoles)
        self.browser = self.launch()
        self.game = self.open_game(self.browser)

    def launch(self, profile=None):
        browser = cdp.Browser.launch(profile=profile, gl=self.gl)
        self.addCleanup(browser.close)
        return browser

    def open_game(self, browser):
        game = GamePage(browser, self.server)
        self.games.append(game)
        return game

    def _write_consoles(self):
        for index, game in enumerate(self.games):
            path = self.artifacts / f"console{index + 1}.txt"
            path.write_text("\n".join(f"[{m.kind}] {m.text}" for m in game.page.console) + "\n")
