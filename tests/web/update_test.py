"""A new build replaces the offline copy of the old one on the next visit, whole: the page, its
script and the game all come from the new build, and the old copy is let go."""

import re
import shutil
import sys
import tempfile
from pathlib import Path

import webtest

# What a page shows of its build, set in the copies this test serves.
MARK = "window.quorvexBuildMark"


class UpdateTest(webtest.BrowserTest):
    def served(self):
        self.folder = Path(tempfile.mkdtemp(prefix="quorvex-update-"))
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        for path in webtest.page_files(webtest.web_dir()):
            shutil.copy2(path, self.folder / path.name)
        self.build("A")
        return self.folder

    def build(self, mark):
        """Makes the served folder build `mark`: a version of its own and its mark in the page
        and in its script."""
        worker = self.folder / "sw.js"
        version = re.sub(r'const VERSION = "[^"]*";', f'const VERSION = "test-{mark}";', worker.read_text())
        worker.write_text(version)
        page = self.folder / "index.html"
        html = re.sub(r'<meta name="quorvex-build" content="[^"]*">\n?', "", page.read_text())
        page.write_text(html.replace("<head>", f'<head>\n<meta name="quorvex-build" content="{mark}">', 1))
        script = self.folder / "page.js"
        lines = [line for line in script.read_text().splitlines() if not line.startswith(MARK)]
        script.write_text("\n".join([f'{MARK} = "{mark}";', *lines]) + "\n")

    def shown_build(self):
        page = self.game.page
        return (
            page.evaluate("document.querySelector('meta[name=quorvex-build]').content"),
            page.evaluate(MARK),
            page.evaluate("caches.keys().then((names) => names.filter((n) => n.startsWith('quorvex-')).sort())"),
        )

    def test_the_next_visit_after_a_new_build_plays_the_new_build_alone(self):
        game = self.game
        game.open(width=360, height=640, scale=1)
        game.wait_element("bPlay", timeout=90)
        game.page.wait_for("navigator.serviceWorker.controller !== null", timeout=60)
        self.assertEqual(self.shown_build(), ("A", "A", ["quorvex-test-A"]))

        self.build("B")
        game.page.reload()
        game.page.wait_for(f"{MARK} === 'B' && window.quorvex && window.quorvex.uiTree().length > 0", timeout=90)
        game.wait_element("bPlay", timeout=90)
        self.assertEqual(self.shown_build(), ("B", "B", ["quorvex-test-B"]))

        # And the visit after that plays B from the offline copy, the server gone.
        self.server.stop()
        game.page.reload()
        game.wait_element("bPlay", timeout=90)
        self.assertEqual(self.shown_build(), ("B", "B", ["quorvex-test-B"]))


if __name__ == "__main__":
    sys.exit(webtest.run(UpdateTest))
