#!/usr/bin/env python3
"""Photographs the web version's home screen in a headless chromium on several phone shapes.

python3 tools/web/screenshots.py [FOLDER]   (default docs/screenshots)

Serves build/web (tools/web/build.sh makes it), opens the page on a fresh profile at each shape,
with the safe-area insets such a phone reports, waits for the home screen to settle and writes
FOLDER/web-WxH.png at one device pixel per CSS pixel, so that the pictures stay small.
"""

import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "web"))

import cdp  # noqa: E402
import images  # noqa: E402
import webtest  # noqa: E402
from server import StaticServer  # noqa: E402

# CSS width, height, and the insets (top, right, bottom, left) of such a phone's status bar,
# notch and home indicator.
SHAPES = (
    (360, 800, (32, 0, 16, 0)),
    (390, 844, (47, 0, 34, 0)),
    (412, 915, (32, 0, 16, 0)),
    (768, 1024, (24, 0, 20, 0)),
)


def photograph(server, width, height, insets, path):
    with cdp.Browser.launch() as browser:
        game = webtest.GamePage(browser, server)
        game.page.emulate_phone(width, height, 1)
        top, right, bottom, left = insets
        game.page.set_safe_area(top=top, right=right, bottom=bottom, left=left)
        game.page.navigate(server.url)
        game.wait_element("bPlay", timeout=120)
        game.wait_settled()
        picture = images.load(game.page.screenshot())
    picture.save(path, optimize=True)


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "docs" / "screenshots"
    missing = cdp.missing_requirements() or images.missing_requirements()
    if missing:
        sys.exit(f"quorvex: cannot take screenshots: {missing}")
    if not (webtest.web_dir() / "quorvex.wasm").is_file():
        sys.exit(f"quorvex: no web build in {webtest.web_dir()}; tools/web/build.sh makes it")
    folder.mkdir(parents=True, exist_ok=True)
    with StaticServer(webtest.web_dir()) as server:
        for width, height, insets in SHAPES:
            path = folder / f"web-{width}x{height}.png"
            photograph(server, width, height, insets, path)
            print(f"quorvex: wrote {path}")


if __name__ == "__main__":
    main()
