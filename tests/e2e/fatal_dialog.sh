#!/usr/bin/env bash
# Runs inside scripts/xvfb-run.sh: starts mimosa-rush with an empty data folder, so that it stops with its
# fatal message, waits for the dialog (the window titled "Critical Error!"), captures it,
# closes it as a window manager would and reports the game's exit.
# Usage: fatal_dialog.sh GAME OUT_DIR. Prints "dialog WINDOW", "command ..." (the dialog
# program's WM_COMMAND, when it sets one) and "status N"; the picture is OUT_DIR/dialog.png.
set -u
game=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out/data" && cd "$out/data" || exit 2
# Dialogs on, which the test environment turns off; SDL's signal handlers off so timeout can
# end it; the sanitizer build's X11 libraries hold allocations until exit.
env -u MIMOSA_NO_DIALOGS ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=x11 \
  SDL_AUDIODRIVER=dummy SDL_NO_SIGNAL_HANDLERS=1 timeout -k 5 90 "$game" --data "$out/data" >"$out/game.log" 2>&1 &
pid=$!

# By title among the top-level windows: xdotool 3.2016's "search --name" misses a title
# stored as UTF8_STRING, which is how SDL's own dialog stores it.
find_dialog() {
  local w
  for w in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Critical Error!" ] &&
      xwininfo -id "$w" 2>/dev/null | grep -q "IsViewable" && { echo "$w"; return 0; }
  done
  return 1
}

wid=""
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ]; do
  wid=$(find_dialog) && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$wid" ]; then
  echo "no window titled \"Critical Error!\" appeared within 60 s"
  kill "$pid" 2>/dev/null
  wait "$pid"
  echo "status $?"
  exit 1
fi
echo "dialog $wid"
command=$(xprop -id "$wid" WM_COMMAND 2>/dev/null | grep -v "not found")
[ -n "$command" ] && echo "command $command"
# The window is mapped before its first drawing: wait until it shows more than one colour.
deadline=$((SECONDS + 30))
while [ $SECONDS -lt $deadline ]; do
  import -window "$wid" "$out/dialog.png" 2>/dev/null &&
    [ "$(convert "$out/dialog.png" -format %k info: 2>/dev/null)" -gt 1 ] 2>/dev/null && break
  sleep 0.1
done
python3 "$here/close_window.py" "$wid"
wait "$pid"
echo "status $?"
