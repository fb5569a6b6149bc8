#!/usr/bin/python3
"""The browser build's figures, each a ratio against a baseline measured in the same run:

  first frame   navigation to the game's first frame on the canvas, against a minimal page of
                ours that opens a WebGL 2 canvas and draws one textured frame (median of rounds)
  transfer      the site's files as served gzip-compressed (level 6), and the .wasm's own size
  sprites       the engine's whole frame of N moving, turning sprites in Chromium, against the
                same frame of the native build (brindle-bench's P1/frame_with_actions)

    bench.py --site SITE --data LINUX_DATA [--native-bench BRINDLE_BENCH] [--rounds N] [--first-frame-only]
"""
import argparse
import gzip
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402
from serve import Server  # noqa: E402


# Where the game's page spends its way to the first frame, from the Resource Timing and the
# emscripten runtime's hooks (named in ms after navigation): read after each round.
TIMELINE = """(() => {
  const at = {};
  for (const e of performance.getEntriesByType("resource")) {
    const name = e.name.split("/").pop();
    at[name + " in"] = e.responseEnd;
    at.fromCache = (at.fromCache || 0) + (e.transferSize === 0 ? 1 : 0);
  }
  for (const e of performance.getEntriesByType("mark")) at[e.name] = e.startTime;
  at["first frame"] = Module.mimosaFirstFrame;
  return at;
})()"""
# The page's hooks that mark the runtime's steps (the page itself leaves them unset).
HOOKS = ("window.Module = { onRuntimeInitialized: () => performance.mark('runtime ready'), "
         "preRun: [() => performance.mark('pre-run (files mount)')], ")


# The pause on an empty page before each navigation that is timed.
SETTLE_S = 0.5


def first_frames(site, data, rounds):
    folder = tempfile.mkdtemp(prefix="mimosa-web-bench-")
    try:
        for name in os.listdir(site):
            os.symlink(os.path.join(site, name), os.path.join(folder, name))
        with open(os.path.join(site, "index.html")) as f:
            page = f.read()
        if "window.Module = {" not in page:
            raise RuntimeError("index.html sets no window.Module: the timeline's hooks have nowhere to go")
        with open(os.path.join(folder, "timed.html"), "w") as f:
            f.write(page.replace("window.Module = {", HOOKS, 1))
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "minimal.html"), folder)
        shutil.copy(os.path.join(data, "texture", "bg", "title.jpg"), folder)
        game, minimal, timelines = [], [], []
        # The cache is off: the server marks every answer no-store, and every round checks that
        # nothing came from a cache. DevTools' Network domain stays off: it keeps a copy of every
        # response body on the page's main thread, which costs a page by the byte.
        with Server(folder) as server, Browser() as browser:

            def settled(url):
                # Each page starts from an empty one, once the last page's teardown (its heap,
                # its WebGL context) has had time to finish, whichever page came before.
                browser.navigate("about:blank")
                time.sleep(SETTLE_S)
                browser.navigate(url)

            for _ in range(rounds):
                # Alternating, so that both see the same machine.
                settled(server.url + "minimal.html")
                minimal.append(browser.wait_for("window.firstFrame", 60, "the minimal page's frame"))
                settled(server.url + "index.html")
                game.append(browser.wait_for("window.Module && Module.mimosaFirstFrame", 60, "the game's first frame"))
                # The same page with the runtime's steps marked, in a round of its own (not timed).
                settled(server.url + "timed.html")
                browser.wait_for("window.Module && Module.mimosaFirstFrame", 60, "the timed page's first frame")
                timelines.append(browser.evaluate(TIMELINE))
        if any(t.get("fromCache") for t in timelines):
            raise RuntimeError("a file came from the browser's cache: %s" % timelines)
        return game, minimal, timelines
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# What the page loads before the title's first frame; the rest comes behind it.
FIRST_FRAME_FILES = ("index.html", "mimosa-rush.js", "mimosa-rush.wasm", "mimosa-rush.data")


def transfer(site):
    sizes = {}
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            raw = f.read()
        sizes[name] = (len(raw), len(gzip.compress(raw, 6)))
    return sizes


def sprites_in_page(site, count):
    with Server(site) as server, Browser() as browser:
        browser.navigate(server.url + "index.html?bench=%d" % count)
        return browser.wait_for("window.mimosaBench", 120, "the sprite benchmark")


def sprites_native(native, count):
    """The engine's median whole frame of brindle-bench's P1/frame_with_actions (its "ms")."""
    r = subprocess.run([native, "--benchmark_filter=P1/frame_with_actions/%d" % count, "--benchmark_format=json"],
                       capture_output=True, text=True, timeout=900, cwd=os.path.dirname(native))
    report = json.loads(r.stdout[r.stdout.index("{"):])
    for b in report["benchmarks"]:
        if "ms" in b:
            return b["ms"]
    raise RuntimeError("no engine frame time in brindle-bench's report: %s" % r.stdout[-1500:])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--native-bench")
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--sprites", type=int, default=10000)
    parser.add_argument("--first-frame-only", action="store_true", help="the first frame and the sizes alone")
    args = parser.parse_args()
    site, data = os.path.abspath(args.site), os.path.abspath(args.data)

    game, minimal, timelines = first_frames(site, data, args.rounds)
    g, m = statistics.median(game), statistics.median(minimal)
    print("first frame: the game %.0f ms, the minimal WebGL 2 page %.0f ms after navigation: ratio %.2f (goal 1.5); "
          "medians of %d alternating rounds" % (g, m, g / m, args.rounds))
    print("  the game's rounds:    " + " ".join("%.0f" % v for v in game))
    print("  the minimal rounds:   " + " ".join("%.0f" % v for v in minimal))
    print("  ratios round by round: " + " ".join("%.2f" % (a / b) for a, b in zip(game, minimal)))
    steps = sorted({k for t in timelines for k in t if k != "fromCache"},
                   key=lambda k: statistics.median([t[k] for t in timelines if k in t]))
    print("  the game's way there (median ms after navigation, the page with the runtime's steps marked):")
    for k in steps:
        print("    %-28s %6.0f" % (k, statistics.median([t[k] for t in timelines if k in t])))
    sizes = transfer(site)
    total_raw = sum(r for r, _ in sizes.values())
    total_gz = sum(g for _, g in sizes.values())
    for name, (raw, gz) in sizes.items():
        print("  %-22s %9d bytes, %9d gzip" % (name, raw, gz))
    print("transfer: %d bytes, %d with gzip (%.2f of the files' size)" % (total_raw, total_gz, total_gz / total_raw))
    first = [n for n in sizes if n in FIRST_FRAME_FILES]
    print("  before the first frame (%s): %d bytes, %d with gzip"
          % (", ".join(first), sum(sizes[n][0] for n in first), sum(sizes[n][1] for n in first)))
    wasm = sizes.get("mimosa-rush.wasm", (0, 0))[0]
    print(".wasm: %d bytes, %.2f of the 1.5 MB budget" % (wasm, wasm / 1.5e6))
    if args.first_frame_only:
        return
    page = sprites_in_page(site, args.sprites)
    print("%d sprites in Chromium: the page's work %.2f ms a frame, frames %.2f ms apart"
          % (args.sprites, page["frameMs"], page["intervalMs"]))
    if args.native_bench:
        native = sprites_native(os.path.abspath(args.native_bench), args.sprites)
        print("%d sprites natively (SDL, headless software renderer): %.2f ms a frame; Chromium's work over it %.2f, "
              "its frame interval over it %.2f" % (args.sprites, native, page["frameMs"] / native,
                                                  page["intervalMs"] / native))


if __name__ == "__main__":
    main()
