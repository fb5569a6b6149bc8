#!/usr/bin/env bash
# Runs inside scripts/xvfb-run.sh: starts mimosa-rush in a real X11 window and drives it as a player would,
# waiting each time for what the screen shows, never for a fixed time: the window appears, the
# title screen is drawn, Space, the title buttons show, Space, both lanes of tiles show. Then it
# closes the game's window as a window manager would and reports the exit.
# Usage: window_smoke.sh GAME DATA_DIR OUT_DIR TITLE_BACKGROUND LANE_TILES
#   (the last two: picture names under DATA_DIR/texture/)
# Prints "geometry X Y W H", one "reached ..." line per state and "status N"; leaves the
# screen that showed both lanes in OUT_DIR/root.png. Each wait gives up after
# MIMOSA_SMOKE_DEADLINE seconds (60), naming the state it waited for and what it saw last.
set -u
export LC_ALL=C  # a decimal point in $EPOCHREALTIME and awk, whatever the user's locale
game=$1 data=$2 out=$3 title_background=$4 lane_tiles=$5
deadline=${MIMOSA_SMOKE_DEADLINE:-60}
here=$(cd "$(dirname "$0")" && pwd)
cd "$data" || exit 2
give_up_status=1 report_reached=1
. "$here/../support/window-watch.sh"

luminance() { awk -v c="$1" 'BEGIN { split(c, x); print 0.299 * x[1] + 0.587 * x[2] + 0.114 * x[3] }'; }
# True when the awk expression holds.
holds() { awk "BEGIN { exit !($1) }"; }

# What the states look like, from the pictures the game draws them with (window pixels).
sky=200x130+300+70          # the title room's window: no character or text covers it
button=130x23+210+372       # the top of the second title button, clear of the panel before it
lower_lane=800x30+0+565     # the lower lane's tiles, free of characters at the start
upper_lane=800x20+0+340     # the upper lane's tiles, the player stands on them
title_sky=$(mean_color "texture/$title_background" "$sky")
title_button=$(mean_color "texture/$title_background" "$button")
tile=$(mean_color "texture/$lane_tiles" 16x16+0+0)
if [ -z "$title_sky" ] || [ -z "$tile" ]; then
  echo "cannot read texture/$title_background or texture/$lane_tiles in $data"
  exit 2
fi

# Dialogs off (no one would answer them here); SDL's signal handlers off so timeout can end it.
# In the sanitizer build the X11 path's GL and D-Bus libraries hold allocations until exit;
# leaks of our own code are the headless tests' business. timeout is a last resort only:
# every wait below has its own deadline.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy MIMOSA_NO_DIALOGS=1 SDL_NO_SIGNAL_HANDLERS=1 \
  timeout -k 5 $((5 * deadline + 30)) "$game" >"$out/game.log" 2>&1 &
pid=$!

# A screenshot of the root window into $out/last.png.
shot() {
  import -window root "$out/last.png" 2>/dev/null && return 0
  seen="no screenshot (import failed)"
  return 1
}
# The mean colour of a rectangle of the last screenshot, given in window pixels.
measure() {
  local w h x y
  IFS='x+' read -r w h x y <<<"$1"
  mean_color "$out/last.png" "${w}x${h}+$((X + x))+$((Y + y))"
}

title_drawn() {
  shot || return 1
  local c
  c=$(measure "$sky")
  seen="the title room's window at ${c:-?}, its picture's $title_sky"
  [ -n "$c" ] && holds "$(distance "$c" "$title_sky") < 20"
}

buttons_shown() {
  shot || return 1
  local c
  c=$(measure "$button")
  seen="the second button's place at ${c:-?}, the room behind it $title_button"
  # The button is black at half opacity: the room behind it shows at about half its brightness
  # (not black: that would be a frame not yet drawn).
  [ -n "$c" ] && holds "$(luminance "$c") > 0.3 * $(luminance "$title_button") &&
    $(luminance "$c") < 0.75 * $(luminance "$title_button")"
}

lanes_shown() {
  shot || return 1
  local lower upper
  lower=$(measure "$lower_lane")
  upper=$(measure "$upper_lane")
  seen="the lower lane at ${lower:-?}, the upper at ${upper:-?}, a tile $tile"
  [ -n "$lower" ] && [ -n "$upper" ] &&
    holds "$(distance "$lower" "$tile") < 20 && $(distance "$upper" "$tile") < 40"
}

wait_for "the game's window" window_present
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "geometry $X $Y $WIDTH $HEIGHT"
wait_for "the title screen" title_drawn
xdotool key --window "$wid" space
wait_for "the title buttons" buttons_shown
xdotool key --window "$wid" space
wait_for "both lanes of tiles" lanes_shown
cp "$out/last.png" "$out/root.png"

python3 "$here/close_window.py" "$wid"
wait_for "the game to end after its window was closed" game_ended
wait "$pid"
echo "status $?"
