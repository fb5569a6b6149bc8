#!/usr/bin/env bash
# Refreshes the README's screenshots in docs/ from the game itself, headless: the title with
# its menu, a strike during play, the result of a game played with no keys, the gallery and
# the how-to-play screen. F3 at frame 1 hides the debug overlay; the best score goes to a
# throw-away data folder, so the result shows a first game's best.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
mimosa_build default
mkdir -p docs
data_home=$(mktemp -d)
trap 'rm -rf "$data_home"' EXIT
capture() { XDG_DATA_HOME="$data_home" build/mimosa-capture --seed 1 --press 1:f3 "$@" >/dev/null 2>&1; }
capture --frames 404 --press 100:space --press 130:space --press 400:z \
  --shot 60:docs/title.png --shot 404:docs/play.png
# 32 ms frames: the hearts are gone by frame 660, and the text is typed out by 720.
capture --frame-ms 32 --frames 720 --press 10:space --press 20:space --shot 720:docs/result.png
# 17 ms frames: Down to the gallery, two pictures on; then Up
# (round to the last button) into the how-to-play screen, 1.4 s into its demonstrations.
capture --frame-ms 17 --frames 70 --press 10:space --press 20:down --press 30:space \
  --press 40:right --press 42:right --shot 70:docs/gallery.png
capture --frame-ms 17 --frames 110 --press 10:space --press 20:up --press 30:space --shot 110:docs/howto.png
capture --frame-ms 17 --frames 40 --press 10:space --press 20:down --shot 40:docs/menu.png
echo "docs/title.png docs/menu.png docs/play.png docs/result.png docs/gallery.png docs/howto.png"
