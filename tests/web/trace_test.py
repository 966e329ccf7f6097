"""The browser runs the same game as the native binary: the same seed and input script give the
same trace, line for line."""

import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

import webtest

# Taps by name and by point, a drag of the view, the back key into the pause panel and out, and
# two jutsu (a fire ball that kills the first enemy, then a laser).
SCRIPT = """\
frame 20 tap bPlay
frame 60 tap SignA
frame 65 tap SignB
frame 70 tap SignC
time 2.8 drag 500 1300 to 760 1240 in 0.3
frame 200 key Escape
frame 230 tap bResume
frame 300 tap SignC
frame 305 tap SignB
frame 310 tap 171 2518
"""
SEED, FRAMES = 7, 480
# The native headless screen is 1248 x 2688 pixels: a 416 x 896 phone at three pixels per point.
WIDTH, HEIGHT, SCALE = 416, 896, 3

# Fields that name where a run keeps its files, which differ between the two by nature.
PLACES = {"prefs_open": ("path", "journal"), "app_start": ("content",), "script_done": ("script",)}


def normalised(lines):
    """The lines as written, with the values of the PLACES fields replaced by "*"."""
    result = []
    for line in lines:
        for field in PLACES.get(json.loads(line).get("ev"), ()):
            line = re.sub(rf'"{field}":"(?:[^"\\]|\\.)*"', f'"{field}":"*"', line)
        result.append(line)
    return result


def first_difference(a, b):
    for index, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return index
    return None if len(a) == len(b) else min(len(a), len(b))


class TraceTest(webtest.BrowserTest):
    def native_trace(self, script_path, folder):
        trace = folder / "native.trace"
        run = subprocess.run(
            [
                str(webtest.native_binary()),
                "--headless",
                "--trace",
                str(trace),
                "--script",
                str(script_path),
                "--seed",
                str(SEED),
                "--frames",
                str(FRAMES),
                "--data-dir",
                str(folder / "data"),
            ],
            capture_output=True,
            text=True,
            timeout=300,
        )
        self.assertEqual(run.returncode, 0, run.stderr)
        return trace.read_text().splitlines()

    def test_same_seed_and_script_give_the_native_trace_line_for_line(self):
        with tempfile.TemporaryDirectory() as temp:
            folder = Path(temp)
            script = folder / "replay.txt"
            script.write_text(SCRIPT)
            native = normalised(self.native_trace(script, folder))

        self.server.add("/test-input/replay.txt", SCRIPT)
        self.game.open(
            f"headless&trace&script=test-input/replay.txt&seed={SEED}&frames={FRAMES}",
            width=WIDTH,
            height=HEIGHT,
            scale=SCALE,
        )
        self.assertEqual(self.game.wait_exit(timeout=240), 0, self.game.console_tail())
        browser = normalised(self.game.trace_lines())

        (self.artifacts / "native.trace").write_text("\n".join(native) + "\n")
        (self.artifacts / "browser.trace").write_text("\n".join(browser) + "\n")
        index = first_difference(native, browser)
        if index is not None:
            around = slice(max(0, index - 3), index + 3)
            self.fail(
                f"the traces part at line {index + 1} of {len(native)} (native) / {len(browser)} (browser); "
                f"both are in {self.artifacts}\n--- native ---\n"
                + "\n".join(native[around])
                + "\n--- browser ---\n"
                + "\n".join(browser[around])
            )
        self.assertIn('"ev":"enemy_dying"', "\n".join(native), "the script plays what it means to")


if __name__ == "__main__":
    sys.exit(webtest.run(TraceTest, needs_native=True))
