#!/usr/bin/env bash
# The game in a real window under Wine, inside a virtual X server: two Spaces through xdotool
# reach the play scene with its lanes on the screen, the music and an effect play into ALSA's
# null device without an error, and Alt+F4 ends the game with status 0. Every wait is on a
# condition with a deadline. The window measures 800 x 600 inside its frame and shows the
# program's icon. Usage: window_smoke.sh GAME.exe DATA_DIR OUT_DIR ICON.ico (starts Xvfb itself)
set -uo pipefail
if [ -z "${MIMOSA_SMOKE_INSIDE:-}" ]; then
  MIMOSA_SMOKE_INSIDE=1 exec "$(dirname "$0")/../../scripts/xvfb-run.sh" -s "-screen 0 1024x768x24" "$0" "$@"
fi
game=$(realpath "$1") data=$(realpath "$2") out=$(realpath -m "$3") icon=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out"
log=$out/game.log

fail() {
  echo "window smoke: $*"
  [ -f "$log" ] && grep -v ':trace:' "$log" | tail -n 15
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}
# wait_for SECONDS WHAT COMMAND...: runs COMMAND every 50 ms until it succeeds.
wait_for() {
  local seconds=$1 what=$2
  local deadline=$((SECONDS + seconds))
  shift 2
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "no $what within $seconds s${last_seen:+; last seen: $last_seen}"
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $what"
    sleep 0.05
  done
}

# The template prefix first (a first run makes it, which takes long on a busy machine): the
# waits below time the game, not the prefix.
"$here/../../scripts/wine-run.sh" --prepare || exit 1
# DirectSound's trace shows every Play call; errors of DirectSound and the ALSA driver show too.
cd "$data" || exit 2
MIMOSA_NO_DIALOGS=1 WINEDEBUG=-all,trace+dsound,err+dsound,err+alsa \
  timeout -k 5 240 "$here/../../scripts/wine-run.sh" "$game" >"$log" 2>&1 &
pid=$!

find_window() { wid=$(xdotool search --name "brindle-x sample" 2>/dev/null | head -1); [ -n "$wid" ]; }
wait_for 120 "window titled \"brindle-x sample\"" find_window
eval "$(xdotool getwindowgeometry --shell "$wid")"
# Wine draws the frame in the window's own X window and gives the client area an X window of
# its own inside it: that child's size is the client area's, as the game's Direct3D sees it.
client_geometry() {
  client=$(xwininfo -id "$wid" -children 2>/dev/null | awk '$1 ~ /^0x/ {print $NF, $(NF-1); exit}')
  [ -n "$client" ]
}
wait_for 30 "client window inside the game's window" client_geometry
read -r offset size <<<"$client"  # "+4+23 800x600+4+23" -> the last two fields, reversed
size=${size%%+*}
cw=${size%x*} ch=${size#*x}
offset=${offset#+}
cx=$((X + ${offset%+*})) cy=$((Y + ${offset#*+}))
echo "window $WIDTH x $HEIGHT at $X,$Y; client area $cw x $ch at $cx,$cy"
[ "$cw" -eq 800 ] && [ "$ch" -eq 600 ] || fail "the client area is $cw x $ch, not 800 x 600"
icon_shown() { xprop -id "$wid" -notype 32c _NET_WM_ICON 2>/dev/null | python3 "$here/window_icon.py" "$icon"; }
wait_for 30 "icon of the program on its window" icon_shown >/dev/null
icon_shown

# Mean "r g b" (0-255) of a rectangle of the last screenshot.
shot() { import -window root "$out/root.png" 2>/dev/null; }
mean() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -resize '1x1!' -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
# A row of the 600-row screen on the client area.
row() { echo $((cy + $1 * ch / 600)); }
title_drawn() { shot && read -r r g b <<<"$(mean "$out/root.png" "$cw" "$ch" "$cx" "$cy")" && [ $((r + g + b)) -gt 60 ]; }
# The first picture can be black: wait for the title.
wait_for 30 "title picture" title_drawn

plays() { grep -c "IDirectSoundBufferImpl_Play (.*,$1)" "$log" 2>/dev/null || true; }
effect_count() { [ "$(plays 00000000)" -ge "$1" ]; }
# press_until COUNT WHAT: presses Space until COUNT effects have played, again each 3 s it goes
# unheard: DirectInput reads the keyboard only while the window is the foreground one, which
# Wine may make it a little late on a busy machine, and a key before that is lost. A press
# heard late as well as its repeat moves one screen further, which the lanes below allow.
press_until() {
  local count=$1 what=$2 deadline=$((SECONDS + 40)) next=0
  until effect_count "$count"; do
    [ $SECONDS -lt $deadline ] || fail "no $what within 40 s"
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $what"
    if [ $SECONDS -ge $next ]; then
      xdotool key --window "$wid" space
      next=$((SECONDS + 3))
    fi
    sleep 0.05
  done
}
# The title plays its decision sound in the frame that saw Space: the button row is up.
press_until 1 "decision sound after the first Space"
press_until 2 "decision sound after the second Space"

tile=$(mean "$data/texture/sheet/tiles.png" 16 16 0 0)
distance() {  # the largest channel difference of two "r g b" triples
  local a=($1) b=($2) d=0 i v
  for i in 0 1 2; do v=$((a[i] - b[i])); v=${v#-}; [ "$v" -gt "$d" ] && d=$v; done
  echo "$d"
}
# The lanes in screen rows: the upper one spans 328..372 (it holds the player), the lower one
# 558..600; between them is the meadow.
lanes_shown() {
  shot || return 1
  lower=$(mean "$out/root.png" "$cw" $((30 * ch / 600)) "$cx" "$(row 565)")
  upper=$(mean "$out/root.png" "$cw" $((20 * ch / 600)) "$cx" "$(row 340)")
  between=$(mean "$out/root.png" "$cw" $((40 * ch / 600)) "$cx" "$(row 450)")
  last_seen="lower lane $lower, upper lane $upper, meadow $between; lane tile $tile"
  [ "$(distance "$lower" "$tile")" -lt 20 ] && [ "$(distance "$upper" "$tile")" -lt 40 ] &&
    [ "$(distance "$between" "$tile")" -gt 40 ]
}
wait_for 30 "lanes on the screen" lanes_shown
last_seen=""
cp "$out/root.png" "$out/play.png"
echo "lanes: tile $tile, lower $lower, upper $upper, between $between"

music=$(plays 00000001)
effects=$(plays 00000000)
echo "DirectSound Play calls: $music looping (music), $effects once (effects)"
[ "$music" -ge 1 ] || fail "the music never started"
errors=$(grep -E ':err:(dsound|alsa)' "$log" | head -5)
[ -z "$errors" ] || fail "sound errors: $errors"
grep -q '^audio:' "$log" && fail "the game ran silent: $(grep '^audio:' "$log")"

xdotool key --window "$wid" alt+F4
deadline=$((SECONDS + 30))
while kill -0 "$pid" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the game did not end within 30 s of Alt+F4"
  sleep 0.05
done
wait "$pid"
status=$?
echo "status $status"
[ "$status" -eq 0 ] || fail "the game ended with status $status after Alt+F4"
