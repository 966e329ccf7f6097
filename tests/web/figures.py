#!/usr/bin/env python3
"""Prints the web build's figures: its download size, raw and gzipped; the time from navigation
to an interactive home screen in headless chromium; and the frame time of Map3 played by the
autoplayer in the browser against the native game on the same software OpenGL (Mesa's
llvmpipe), as a ratio.

    /usr/bin/python3 tests/web/figures.py [--web build/web] [--bench build/release/bench/bench_maps]
"""

import argparse
import gzip
import json
import statistics
import subprocess
import sys
import time
from pathlib import Path

import cdp
import webtest
from server import StaticServer

HOME = (390, 844, 3)
# The native game's window, 576 x 1248 pixels, as a phone at three pixels per point.
WINDOW = (192, 416, 3)
# Frames as fast as the browser can draw them, not at the display's rate.
# Seconds between a first visit's worker taking over and the next visit.
SETTLE_S = 5
UNCAPPED = ("--disable-frame-rate-limit", "--disable-gpu-vsync")


def megabytes(size):
    return f"{size / 1e6:8.2f} MB"


def download_size(folder):
    print(f"download size of {folder} (goal: at most 5 MB gzipped)")
    total_raw = total_gzip = 0
    for path in webtest.page_files(folder):
        data = path.read_bytes()
        packed = len(gzip.compress(data, compresslevel=9))
        total_raw += len(data)
        total_gzip += packed
        print(f"  {path.name:32} {megabytes(len(data))} raw {megabytes(packed)} gzipped")
    print(f"  {'all':32} {megabytes(total_raw)} raw {megabytes(total_gzip)} gzipped")


def time_to_home(server, runs):
    """Milliseconds from navigation to a tappable Play, first visits and visits on a warm profile."""
    width, height, scale = HOME
    first, again = [], []
    for _ in range(runs):
        with cdp.Browser.launch() as browser:
            game = webtest.GamePage(browser, server)
            for times in (first, again):
                game.open(width=width, height=height, scale=scale)
                game.page.wait_for(
                    "window.quorvex && window.quorvex.uiTree().some(e => e.name === 'bPlay' && e.visible && "
                    "e.interactable)",
                    timeout=120,
                    interval=0.02,
                )
                times.append(game.page.evaluate("performance.now()"))
                # The next visit comes once the offline copy is in place (its worker active) and
                # settled, as a player's next visit does: the first update check right after the
                # worker takes over can take seconds, capped at 3 s by the page.
                game.page.wait_for("navigator.serviceWorker.controller !== null", timeout=120)
                time.sleep(SETTLE_S)
    print(
        f"time from navigation to an interactive home screen at {width} x {height} CSS px, ratio {scale} "
        f"(goal: at most 3 s), median of {runs}:"
    )
    for label, times in (("first visit", first), ("next visit ", again)):
        each = ", ".join(f"{t / 1000:.2f}" for t in times)
        print(f"  {label} {statistics.median(times) / 1000:6.2f} s   (each: {each})")


def browser_map(server, gl, level=3, frames=4200):
    """Mean milliseconds per frame of the autoplayer's map `level`, from its first frame in play to
    its win, drawn on the page's canvas as fast as the browser goes (a headless run on a fresh
    profile plays the maps before it, and the chest after Map2, first; `frames` must reach the win)."""
    width, height, scale = WINDOW
    with cdp.Browser.launch(gl=gl, extra_args=UNCAPPED) as browser:
        game = webtest.GamePage(browser, server)
        game.open(f"headless&autoplay&frames={frames}&trace&seed=1", width=width, height=height, scale=scale)
        status = game.wait_exit(timeout=900)
        if status != 0:
            raise SystemExit(f"the browser's run ended with status {status}" + game.console_tail())
        stamped = [
            (json.loads(m.text[len(webtest.TRACE_PREFIX) :]), m.timestamp)
            for m in game.page.console_messages()
            if m.text.startswith(webtest.TRACE_PREFIX)
        ]
    won = next(i for i, (e, _) in enumerate(stamped) if e["ev"] == "autoplay_level" and e["level"] == level)
    start, start_time = next(
        (e, t) for e, t in reversed(stamped[:won]) if e["ev"] == "state" and e["state"] == "Playing"
    )
    end, end_time = stamped[won]
    return (end_time - start_time) / (end["frame"] - start["frame"])


def native_map3(bench):
    """(mean, median) milliseconds per rendered frame of Map3 in the maps benchmark; the mean
    spreads the map's load over its frames too."""
    run = subprocess.run(
        [str(bench), "--benchmark_filter=BM_PlayMap/map:3/render:1/", "--benchmark_format=json"],
        capture_output=True,
        text=True,
        timeout=900,
        check=True,
    )
    result = json.loads(run.stdout)["benchmarks"][0]
    if not result.get("rendered") or not result.get("won"):
        raise SystemExit(f"the native benchmark did not render and win Map3: {result}")
    seconds = result["real_time"] * {"s": 1, "ms": 1e-3}[result["time_unit"]]
    return seconds * 1000 / result["frames"], result["ms_median"]


def frame_times(server, bench, brief):
    width, height, scale = WINDOW
    if brief:
        print(f"Map1 played by the autoplayer at {width * scale} x {height * scale} px, frames uncapped")
        print(f"  browser, WebGL 2 on llvmpipe     {browser_map(server, 'llvmpipe', 1, 1000):7.2f} ms a frame (mean)")
        return
    print(
        f"Map3 played by the autoplayer at {width * scale} x {height * scale} px, frames uncapped "
        "(goal: the browser within 2x of native)"
    )
    browser = browser_map(server, "llvmpipe")
    print(f"  browser, WebGL 2 on llvmpipe     {browser:7.2f} ms a frame (mean)")
    print(f"  browser, WebGL 2 on SwiftShader  {browser_map(server, 'swiftshader'):7.2f} ms a frame (mean)")
    if bench is None or not Path(bench).is_file():
        print(f"  native: no benchmark binary at {bench}; build it with the release build (QUORVEX_BENCH=ON)")
        return
    mean, median = native_map3(bench)
    print(
        f"  native, OpenGL on llvmpipe       {mean:7.2f} ms a frame (mean, load included; median {median:.2f})"
    )
    print(f"  ratio browser / native           {browser / mean:7.2f}")


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    parser.add_argument(
        "--web", type=Path, default=webtest.web_dir(), help="the web build (default: build/web)"
    )
    parser.add_argument(
        "--bench",
        type=Path,
        default=webtest.ROOT / "build" / "release" / "bench" / "bench_maps",
        help="the native maps benchmark",
    )
    parser.add_argument("--runs", type=int, default=3, help="page loads timed (default 3)")
    parser.add_argument(
        "--brief", action="store_true", help="one page load and Map1's frame time only (the test command's run)"
    )
    args = parser.parse_args()
    # Exit 77 (what the test command counts as skipped) when there is nothing to measure with.
    missing = cdp.missing_requirements()
    if missing:
        print(missing, file=sys.stderr)
        return 77
    if not (args.web / "index.html").is_file():
        print(f"no web build in {args.web}; ./play.sh --web builds it", file=sys.stderr)
        return 77

    download_size(args.web)
    with StaticServer(args.web) as server:
        time_to_home(server, 1 if args.brief else args.runs)
        frame_times(server, args.bench, args.brief)


if __name__ == "__main__":
    sys.exit(main())
