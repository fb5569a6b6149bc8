#!/usr/bin/env bash
# A play recorded by the Windows build in a real window under Wine (xdotool keys: Space twice
# into a game, then Z and Space by turns, the window closed as a window manager closes it)
# plays back on Linux to the very same final dump. Every step waits for what the screen
# shows, never for a fixed time. Run inside a virtual X server (scripts/xvfb-run.sh).
# Usage: replay_recorded.sh WINDOWS_GAME.exe LINUX_CAPTURE DATA_DIR OUT_DIR
set -u
export LC_ALL=C
game=$(realpath "$1") capture=$(realpath "$2") data=$3 out=$(realpath -m "$4")
here=$(cd "$(dirname "$0")" && pwd)
deadline=${MIMOSA_REPLAY_DEADLINE:-90}
rm -rf "$out" && mkdir -p "$out"
cd "$data" || exit 2

MIMOSA_NO_DIALOGS=1 timeout -k 5 $((5 * deadline)) "$here/../../scripts/wine-run.sh" "$game" \
  --record "$out/play.replay" --record-dump "$out/recorded.json" >"$out/game.log" 2>&1 &
pid=$!

. "$here/../support/window-watch.sh"
# The title room's window, bright sky; then the first title button lit mimosa yellow; then
# the play scene, whose top band is not the title's.
title_drawn() { bright "200x130+$((X + 300))+$((Y + 70))"; }
first_lit() { lit "130x23+$((X + 210))+$((Y + 272))"; }
playing() {
  local c
  c=$(look "200x130+$((X + 300))+$((Y + 70))") || return 1
  seen="the sky's place at ${c:-?}, the title's $title_sky"
  [ -n "$c" ] && [ "$(distance "$c" "$title_sky")" -gt 40 ]
}

wait_for "the game's window" window_present
xdotool windowfocus --sync "$wid" 2>/dev/null
wait_for "the title" title_drawn
title_sky=$(look "200x130+$((X + 300))+$((Y + 70))")
xdotool key space
wait_for "the title's buttons" first_lit
xdotool key space
wait_for "the game" playing
for _ in 1 2 3 4 5 6; do xdotool key --delay 250 z space; done
python3 "$here/../e2e/close_window.py" "$wid"
wait_for "the game to end" game_ended
wait "$pid" || give_up "the game ended with status $?"
[ -s "$out/play.replay" ] && [ -s "$out/recorded.json" ] || give_up "no replay or no dump was written"
frames=$(awk '$1 == "frames" { print $2; exit }' "$out/play.replay")
"$capture" --data "$(pwd)" --replay "$out/play.replay" --dump "$frames:$out/replayed.json" >"$out/capture.log" 2>&1 ||
  { cat "$out/capture.log"; exit 1; }
if ! cmp -s "$out/recorded.json" "$out/replayed.json"; then
  echo "the Linux replay's dump of frame $frames differs from the one the Windows play wrote:"
  diff "$out/recorded.json" "$out/replayed.json" | head -20
  exit 1
fi
echo "frames $frames, $(grep -c ' k ' "$out/play.replay") frames with keys: the same final dump"
