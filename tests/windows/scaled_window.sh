#!/usr/bin/env bash
# The window on a display scaled to 150 % (144 DPI, under Wine inside a virtual X server): the
# frame grows with the scale and the client area stays 800 x 600 pixels, so the picture is
# still drawn 1:1. Usage: scaled_window.sh GAME.exe DATA_DIR OUT_DIR (starts Xvfb itself)
set -uo pipefail
if [ -z "${MIMOSA_SCALED_INSIDE:-}" ]; then
  MIMOSA_SCALED_INSIDE=1 exec "$(dirname "$0")/../../scripts/xvfb-run.sh" -s "-screen 0 1280x1024x24" "$0" "$@"
fi
game=$(realpath "$1") data=$(realpath "$2") out=$(realpath -m "$3")
wine_run=$(cd "$(dirname "$0")/../../scripts" && pwd)/wine-run.sh
rm -rf "$out" && mkdir -p "$out"
export MIMOSA_WINE_RUN_DIR=$out/wine
"$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >"$out/reg.log" 2>&1 ||
  { echo "cannot set the prefix's scale"; cat "$out/reg.log"; exit 1; }

(cd "$data" && MIMOSA_NO_DIALOGS=1 timeout -k 5 180 "$wine_run" "$game" >"$out/game.log" 2>&1) &
pid=$!
fail() { echo "scaled window: $*"; tail -n 15 "$out/game.log"; kill $pid 2>/dev/null; exit 1; }
deadline=$((SECONDS + 120))
until wid=$(xdotool search --name "brindle-x sample" 2>/dev/null | head -1) && [ -n "$wid" ] &&
      client=$(xwininfo -id "$wid" -children 2>/dev/null | awk '$1 ~ /^0x/ {print $(NF-1); exit}') && [ -n "$client" ]; do
  [ $SECONDS -lt $deadline ] || fail "no window with a client area within 120 s"
  kill -0 $pid 2>/dev/null || fail "the game ended before its window showed"
  sleep 0.1
done
eval "$(xdotool getwindowgeometry --shell "$wid")"
size=${client%%+*}
echo "at 144 DPI: window $WIDTH x $HEIGHT, client area $size"
[ "$size" = 800x600 ] || fail "the client area is $size, not 800x600"
# At 96 DPI the frame adds 8 x 27 (tests/windows/window_smoke.sh); scaled, it adds more.
[ $((HEIGHT - 600)) -gt 27 ] || fail "the frame did not grow with the scale ($WIDTH x $HEIGHT)"
xdotool key --window "$wid" alt+F4 2>/dev/null
wait $pid
status=$?
[ $status -eq 0 ] || fail "the game ended with status $status after Alt+F4"
