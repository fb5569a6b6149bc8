#!/usr/bin/env bash
# Runs inside scripts/xvfb-run.sh on a 1280 x 720 screen: starts mimosa-rush in a real X11 window, under
# openbox or with no window manager at all, and toggles fullscreen with F11 and then with
# Alt+Enter, each pressed twice. Every step waits for what the screen shows, never for a fixed
# time. Leaves OUT_DIR/before.png and after-f11.png, after-alt.png (the window's 800 x 600
# client area) and during-f11.png, during-alt.png (the whole screen).
# Usage: window_fullscreen.sh GAME DATA_DIR OUT_DIR wm|none
# Prints "geometry STEP X Y W H" per step and "status N"; each wait gives up after
# MIMOSA_FULLSCREEN_DEADLINE seconds (60).
set -u
export LC_ALL=C
game=$1 data=$2 out=$3 mode=$4
deadline=${MIMOSA_FULLSCREEN_DEADLINE:-60}
here=$(cd "$(dirname "$0")" && pwd)
cd "$data" || exit 2

wm_pid=
if [ "$mode" = wm ]; then
  openbox >"$out/openbox.log" 2>&1 &
  wm_pid=$!
fi

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy MIMOSA_NO_DIALOGS=1 SDL_NO_SIGNAL_HANDLERS=1 \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  timeout -k 5 $((6 * deadline + 30)) "$game" >"$out/game.log" 2>&1 &
pid=$!

finish() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  stop_others
}

stop_others() { [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null; }
give_up_status=1
. "$here/../support/window-watch.sh"

# The mean brightness (0..255) of a rectangle WxH+X+Y of the last screenshot.
brightness() {
  convert "$out/last.png" -crop "$1" +repage -colorspace gray -format '%[fx:round(255*mean)]' info: 2>/dev/null
}
shot() { import -window root "$out/last.png" 2>/dev/null || { seen="no screenshot"; return 1; }; }
# The client area's place on the screen (xdotool's counts a window manager's frame twice).
geometry() {
  local info
  info=$(xwininfo -id "$wid" 2>/dev/null) || return 1
  X=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
  WIDTH=$(awk '/Width:/ { print $NF }' <<<"$info")
  HEIGHT=$(awk '/Height:/ { print $NF }' <<<"$info")
  [ -n "$X" ] && [ -n "$WIDTH" ]
}

# The window at 800 x 600 with the title drawn into it (not a black frame).
windowed() {
  geometry || return 1
  seen="the window at ${WIDTH}x${HEIGHT}+$X+$Y"
  [ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || return 1
  shot || return 1
  local b
  b=$(brightness "800x600+$X+$Y")
  seen="$seen, brightness ${b:-?}"
  [ -n "$b" ] && [ "$b" -gt 60 ]
}
# The window over the whole screen, the picture in the middle and black bars beside it.
fullscreen() {
  geometry || return 1
  seen="the window at ${WIDTH}x${HEIGHT}+$X+$Y"
  [ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 720 ] || return 1
  shot || return 1
  local left right middle
  left=$(brightness 150x720+0+0) right=$(brightness 150x720+1130+0) middle=$(brightness 900x720+190+0)
  seen="$seen, bars ${left:-?} and ${right:-?}, picture ${middle:-?}"
  [ -n "$left" ] && [ "$left" -le 2 ] && [ "$right" -le 2 ] && [ "$middle" -gt 60 ]
}
client_area() { convert "$out/last.png" -crop "800x600+$X+$Y" +repage "$1"; }

wait_for "the game's window" window_present
if [ "$mode" = wm ]; then xdotool windowactivate --sync "$wid" 2>/dev/null; else xdotool windowfocus --sync "$wid"; fi
wait_for "the windowed title" windowed
echo "geometry before $X $Y $WIDTH $HEIGHT"
client_area "$out/before.png"
for keys in f11:F11 alt:alt+Return; do
  name=${keys%%:*} key=${keys#*:}
  xdotool key "$key"
  wait_for "fullscreen after $key" fullscreen
  echo "geometry during-$name $X $Y $WIDTH $HEIGHT"
  cp "$out/last.png" "$out/during-$name.png"
  xdotool key "$key"
  wait_for "the window again after a second $key" windowed
  echo "geometry after-$name $X $Y $WIDTH $HEIGHT"
  client_area "$out/after-$name.png"
done
finish
echo "status 0"
