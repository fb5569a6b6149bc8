#!/usr/bin/python3
"""The browser build's figures, each a ratio against a baseline measured in the same run:

  first frame   navigation to the game's first frame on the canvas, against a minimal page of
                ours that opens a WebGL 2 canvas and draws one textured frame (median of rounds)
  transfer      the site's files as served gzip-compressed (level 6), and the .wasm's own size
  sprites       the engine's whole frame of N moving, turning sprites in Chromium, against the
                same frame of the native build (brindle-bench's P1/frame_with_actions)

    bench.py --site SITE --data LINUX_DATA [--native-bench BRINDLE_BENCH] [--rounds N]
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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402
from serve import Server  # noqa: E402


def first_frames(site, data, rounds):
    folder = tempfile.mkdtemp(prefix="mimosa-web-bench-")
    try:
        for name in os.listdir(site):
            os.symlink(os.path.join(site, name), os.path.join(folder, name))
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "minimal.html"), folder)
        shutil.copy(os.path.join(data, "texture", "bg", "title.jpg"), folder)
        game, minimal = [], []
        with Server(folder) as server, Browser() as browser:
            browser.call("Network.enable")
            browser.call("Network.setCacheDisabled", cacheDisabled=True)
            for _ in range(rounds):
                # Alternating, so that both see the same machine.
                browser.navigate(server.url + "minimal.html")
                minimal.append(browser.wait_for("window.firstFrame", 60, "the minimal page's frame"))
                browser.navigate(server.url + "index.html")
                game.append(browser.wait_for("window.Module && Module.mimosaFirstFrame", 60, "the game's first frame"))
        return statistics.median(game), statistics.median(minimal)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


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
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--sprites", type=int, default=10000)
    args = parser.parse_args()
    site, data = os.path.abspath(args.site), os.path.abspath(args.data)

    game, minimal = first_frames(site, data, args.rounds)
    print("first frame: the game %.0f ms, the minimal WebGL 2 page %.0f ms after navigation: ratio %.2f (goal 1.5)"
          % (game, minimal, game / minimal))
    sizes = transfer(site)
    total_raw = sum(r for r, _ in sizes.values())
    total_gz = sum(g for _, g in sizes.values())
    for name, (raw, gz) in sizes.items():
        print("  %-18s %9d bytes, %9d gzip" % (name, raw, gz))
    print("transfer: %d bytes, %d with gzip (%.2f of the files' size)" % (total_raw, total_gz, total_gz / total_raw))
    wasm = sizes.get("mimosa-rush.wasm", (0, 0))[0]
    print(".wasm: %d bytes, %.2f of the 1.5 MB budget" % (wasm, wasm / 1.5e6))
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
