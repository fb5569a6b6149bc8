#!/usr/bin/env bash
# The fatal boxes as a Windows player meets them, under Wine inside a virtual X server: the game
# alone in a folder (no data/ beside it), the game beside a data folder whose title tune is cut
# short, and one whose default sheet is no picture. Each must show a real box captioned "Critical Error!" whose text keeps the design's
# line first and names the file and what to do below it (read from the copy of the box's text
# the reporter writes to stderr); OK ends the game with the fatal status 3.
# Usage: fatal_boxes.sh GAME.exe DATA_DIR OUT_DIR (starts Xvfb itself)
set -uo pipefail
if [ -z "${MIMOSA_BOXES_INSIDE:-}" ]; then
  MIMOSA_BOXES_INSIDE=1 exec "$(dirname "$0")/../../scripts/xvfb-run.sh" -s "-screen 0 1024x768x24" "$0" "$@"
fi
game=$(realpath "$1") data=$(realpath "$2") out=$(realpath -m "$3")
wine_run=$(cd "$(dirname "$0")/../../scripts" && pwd)/wine-run.sh
rm -rf "$out" && mkdir -p "$out"
failures=0

# The template prefix first: making it takes long on a busy machine, and no box is awaited meanwhile.
"$wine_run" --prepare || exit 1

find_box() { box=$(xdotool search --name "^Critical Error!$" 2>/dev/null | head -1); [ -n "$box" ]; }

# run_case NAME FOLDER: starts FOLDER/mimosa-rush.exe from FOLDER, waits for its box, captures
# it, presses OK and leaves the game's output in OUT/NAME.log and its status in $status.
run_case() {
  local name=$1 folder=$2 deadline
  (cd "$folder" && env -u MIMOSA_NO_DIALOGS timeout -k 5 150 "$wine_run" "$folder/mimosa-rush.exe" \
     >"$out/$name.log" 2>&1) &
  local pid=$!
  box=""
  deadline=$((SECONDS + 120))
  until find_box; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ -n "$box" ]; then
    # Captured once something besides the background is drawn in it.
    deadline=$((SECONDS + 30))
    until import -window "$box" "$out/$name.png" 2>/dev/null &&
          [ "$(convert "$out/$name.png" -format %k info: 2>/dev/null)" -gt 8 ] 2>/dev/null; do
      [ $SECONDS -lt $deadline ] || break
      sleep 0.1
    done
    xdotool key --window "$box" Return
  else
    echo "$name: no box captioned \"Critical Error!\" appeared"
    failures=$((failures + 1))
  fi
  wait "$pid"
  status=$?
}

# expect NAME TEXT: the box's text (after "Critical Error!: " in the log) holds TEXT.
expect() {
  if ! python3 - "$out/$1.log" "$2" <<'PY'
import sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
start = log.find("Critical Error!: ")
sys.exit(0 if start >= 0 and sys.argv[2] in log[start:] else 1)
PY
  then
    echo "$1: the box's text lacks: $2"
    failures=$((failures + 1))
  fi
}

check_case() {
  local name=$1
  echo "--- $name: status $status"
  grep -v '^audio:' "$out/$name.log"
  [ "$status" -eq 3 ] || { echo "$name: status $status, not the fatal status 3"; failures=$((failures + 1)); }
}

# The game without its data folder.
mkdir -p "$out/alone"
cp "$game" "$out/alone/mimosa-rush.exe"
run_case alone "$out/alone"
check_case alone
expect alone $'main:77 : エラー\n\ncannot load "texture/default.png": '
expect alone "Path not found"
# Wine shows the Unix root as drive Z:.
windows_path() { local p="Z:$1"; echo "${p//\//\\}"; }
expect alone "the data folder should be beside the program ($(windows_path "$out/alone/data"))"

# The game beside a data folder whose title tune lost its second half, as a broken copy leaves it.
mkdir -p "$out/cut"
cp "$game" "$out/cut/mimosa-rush.exe"
cp -r "$data/texture" "$data/sound" "$out/cut/" 2>/dev/null
mkdir -p "$out/cut/data" && mv "$out/cut/texture" "$out/cut/sound" "$out/cut/data/"
[ -d "$data/fonts" ] && cp -r "$data/fonts" "$out/cut/data/"
tune=$out/cut/data/sound/bgm/title.wav
declared=$(python3 -c "import struct,sys; b=open(sys.argv[1],'rb').read(); i=b.find(b'data'); print(struct.unpack('<I', b[i+4:i+8])[0])" "$tune")
truncate -s $(($(stat -c %s "$tune") / 2)) "$tune"
run_case cut "$out/cut"
check_case cut
expect cut $'Music:52 : (´・ω・｀)\n\ncannot read "sound/bgm/title.wav": '
expect cut "shorter than its declared $declared bytes"
expect cut "The file $(windows_path "$out/cut/data/sound/bgm/title.wav") is damaged or missing: reinstall the game."

# The game beside a data folder whose default sheet is no picture at all: the picture
# decoder's code reads as words, not as a bare number.
mkdir -p "$out/garbled"
cp "$game" "$out/garbled/mimosa-rush.exe"
cp -r "$out/cut/data" "$out/garbled/data"
cp "$data/sound/bgm/title.wav" "$out/garbled/data/sound/bgm/title.wav"
head -c 5000 /dev/zero | tr '\0' 'x' >"$out/garbled/data/texture/default.png"
run_case garbled "$out/garbled"
check_case garbled
expect garbled $'main:77 : エラー\n\ncannot load "texture/default.png": '
if ! grep -Eq '0x[0-9A-F]{8} \([a-z][^)]+\)' "$out/garbled.log"; then
  echo "garbled: the picture decoder's code has no words"
  failures=$((failures + 1))
fi
expect garbled "The file $(windows_path "$out/garbled/data/texture/default.png") is damaged or missing: reinstall the game."

[ $failures -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "every box named its file"
