#!/usr/bin/env bash
# Refreshes the README's screenshots in docs/ from the game itself, headless: the title, a
# strike during play, and the result of a game played with no keys.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
mimosa_build default
mkdir -p docs
capture() { build/mimosa-capture --seed 1 "$@" >/dev/null; }
capture --frames 404 --press 100:space --press 130:space --press 400:z \
  --shot 60:docs/title.png --shot 404:docs/play.png
# 32 ms frames: the hearts are gone by frame 660, and the text is typed out by 720.
capture --frame-ms 32 --frames 720 --press 10:space --press 20:space --shot 720:docs/result.png
echo "docs/title.png docs/play.png docs/result.png"
