#!/usr/bin/env bash
# Runs inside xvfb-run: records a play of mimosa-rush in a real X11 window, driven by xdotool
# as a player would: Space, Down and Space into the gallery, Right RIGHTS times, Escape back
# to the title, then the window closed as a window manager closes it. Every step waits for
# what the screen shows, never for a fixed time. Leaves OUT_DIR/replay.txt (--record) and
# OUT_DIR/recorded.json (--record-dump) and prints "status N", the game's exit status.
# Usage: window_replay.sh GAME DATA_DIR OUT_DIR RIGHTS
# Each wait gives up after MIMOSA_REPLAY_DEADLINE seconds (60).
set -u
export LC_ALL=C
game=$1 data=$2 out=$3 rights=$4
deadline=${MIMOSA_REPLAY_DEADLINE:-60}
here=$(cd "$(dirname "$0")" && pwd)
cd "$data" || exit 2

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy MIMOSA_NO_DIALOGS=1 SDL_NO_SIGNAL_HANDLERS=1 \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  timeout -k 5 $((6 * deadline + 30)) "$game" --record "$out/replay.txt" --record-dump "$out/recorded.json" \
  >"$out/game.log" 2>&1 &
pid=$!

give_up_status=1
. "$here/../support/window-watch.sh"

# Regions in window pixels: the title room's window (no character or text crosses it) and
# the second button's place.
sky() { echo "200x130+$((X + 300))+$((Y + 70))"; }
button() { echo "130x23+$((X + 210))+$((Y + 372))"; }
title_drawn() { bright "$(sky)"; }
# The chosen button is lit mimosa yellow: the second one once Down has been read.
second_lit() { lit "$(button)"; }
buttons_shown() {
  local c
  c=$(look "$(button)") || return 1
  seen="the second button's place at ${c:-?}, the room there $room"
  [ -n "$c" ] && [ "$(distance "$c" "$room")" -gt 40 ]
}
gallery_shown() {
  local c
  c=$(look "$(sky)") || return 1
  seen="the sky's place at ${c:-?}, the title's sky $title_sky"
  [ -n "$c" ] && [ "$(distance "$c" "$title_sky")" -gt 40 ]
}
title_again() {
  local c
  c=$(look "$(sky)") || return 1
  seen="the sky's place at ${c:-?}, the title's sky $title_sky"
  [ -n "$c" ] && [ "$(distance "$c" "$title_sky")" -lt 10 ]
}

wait_for "the game's window" window_present
xdotool windowfocus --sync "$wid" 2>/dev/null
wait_for "the title" title_drawn
title_sky=$(look "$(sky)")
room=$(look "$(button)")
xdotool key space
wait_for "the title's buttons" buttons_shown
xdotool key Down
wait_for "the gallery button chosen" second_lit
xdotool key space
wait_for "the gallery" gallery_shown
# A player's quick presses: a twelfth of a second apart, across the frames' phases.
for _ in $(seq "$rights"); do xdotool key --delay 83 Right; done
xdotool key --delay 150 Escape
wait_for "the title again" title_again
python3 "$here/close_window.py" "$wid"
wait_for "the game to end" game_ended
wait "$pid"
echo "status $?"
