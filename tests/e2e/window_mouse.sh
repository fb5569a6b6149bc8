#!/usr/bin/env bash
# Runs inside scripts/xvfb-run.sh: puts the X cursor at a known place, starts the window probe (the game
# in a real X11 window, printing its mouse line), then moves the cursor to the right of the
# window, above and left of it, and inside it, each time waiting for the line to follow.
# Usage: window_mouse.sh PROBE DATA_DIR OUT_DIR. Prints "geometry X Y W H", "cursor X Y"
# (where the cursor was at start-up), "start LINE" (the first frame's line), one
# "moved DX DY LINE" per move (DX, DY from the window's corner; LINE the last line seen) and
# "status N". Every wait ends at a deadline of 60 s with a message saying what was awaited.
set -u
probe=$1 data=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
cd "$data" || exit 2
log=$out/probe.log
: >"$log"

now_ms() { date +%s%3N; }
# wait_for WHAT TEST...: polls TEST every 20 ms until it holds, the probe ends or 60 s pass.
wait_for() {
  local what=$1 until=$(( $(now_ms) + 60000 ))
  shift
  until "$@"; do
    if ! kill -0 "$pid" 2>/dev/null; then echo "the probe ended while waiting for $what"; return 1; fi
    if (( $(now_ms) > until )); then echo "no $what within 60 s"; return 1; fi
    sleep 0.02
  done
}
window_found() { wid=$(xdotool search --name "brindle-x sample" 2>/dev/null | head -1); [ -n "$wid" ]; }
first_line() { grep -q '^frame ' "$log"; }
last_line_is() { tail -n 1 "$log" | grep -qF "$1"; }
# Moves the X cursor to $1 $2 in relative steps: an absolute move warps the pointer, which
# sends no raw motion, and SDL refreshes its global cursor position on raw motion (as a real
# mouse sends it). Steps again until the cursor stands there.
cursor_at() {
  local at
  at=$(xdotool getmouselocation --shell | grep -E '^[XY]=' | tr '\n' ' ')
  eval "$at"
  [ "$X" = "$1" ] && [ "$Y" = "$2" ] && return 0
  xdotool mousemove_relative -- $(($1 - X)) $(($2 - Y))
  return 1
}

# Before the window exists: the first frame must already read this position. (The server
# runs with -noreset: otherwise it resets, cursor and all, whenever its last client leaves.)
xdotool mousemove 7 5
echo "cursor 7 5"
# As in the smoke test: no dialogs, SDL's signal handlers off so timeout can end it.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy MIMOSA_NO_DIALOGS=1 SDL_NO_SIGNAL_HANDLERS=1 \
  timeout -k 5 150 "$probe" >"$log" 2>"$out/probe.err" &
pid=$!
wid=""
if ! wait_for "window titled \"brindle-x sample\"" window_found; then
  kill "$pid" 2>/dev/null
  wait "$pid"
  echo "status $?"
  exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$wid")"
winx=$X winy=$Y
echo "geometry $winx $winy $WIDTH $HEIGHT"
wait_for "mouse line from the first frame" first_line
echo "start $(grep -m 1 '^frame ' "$log")"

for move in "$((WIDTH + 200)) 100" "-30 -40" "123 234"; do
  read -r dx dy <<<"$move"
  wait_for "cursor at $((winx + dx)), $((winy + dy))" cursor_at $((winx + dx)) $((winy + dy))
  wait_for "line \"mouse($dx, $dy)\" after moving the cursor there" last_line_is "mouse($dx, $dy)"
  echo "moved $dx $dy $(tail -n 1 "$log")"
done

python3 "$here/close_window.py" "$wid"
wait "$pid"
echo "status $?"
