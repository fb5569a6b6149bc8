#!/usr/bin/env bash
# A soak of game starts in a real X11 window, looking for frames unlike any frame of the game
# (a whole picture of colour gradient was seen twice just after a game began). Each round
# starts mimosa-rush, waits for the title, presses Space twice into a new game and takes
# screenshots as fast as they come over the first second of play, then closes the window.
# Every shot's window is compared with what the game shows there (the title's or the play
# scene's background, measured in two bands); a shot like neither is kept.
# Usage: restart_soak.sh GAME DATA_DIR OUT_DIR ROUNDS [software]
#   run it inside xvfb-run (scripts/xvfb-run.sh); "software" asks SDL for its software
#   renderer, otherwise the accelerated one is used (Mesa's in Xvfb).
# Prints one line per odd shot and a last line "rounds R shots S odd N".
set -u
export LC_ALL=C
game=$1 data=$2 out=$3 rounds=$4 renderer=${5:-accelerated}
here=$(cd "$(dirname "$0")" && pwd)
cd "$data" || exit 2
mkdir -p "$out"
[ "$renderer" = software ] && export SDL_RENDER_DRIVER=software

mean() {  # mean "R G B" of WxH+X+Y in a picture
  convert "$1" -crop "$2" +repage -format '%[fx:round(255*mean.r)] %[fx:round(255*mean.g)] %[fx:round(255*mean.b)]' info: 2>/dev/null
}
distance() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, x); split(b, y); d = 0
    for (i = 1; i <= 3; i++) { e = x[i] - y[i]; if (e < 0) e = -e; if (e > d) d = e }
    print d }'
}
# Two regions in window pixels, which neither the title's buttons nor the characters cross
# for long: the top band and the bottom band.
regions=("800x60+0+0" "800x40+0+560")
title_ref=() play_ref=()

shots=0 odd=0
for round in $(seq "$rounds"); do
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy MIMOSA_NO_DIALOGS=1 SDL_NO_SIGNAL_HANDLERS=1 \
    timeout -k 5 120 "$game" >"$out/game.log" 2>&1 &
  pid=$!
  wid=
  for _ in $(seq 300); do
    wid=$(xdotool search --onlyvisible --name "brindle-x sample" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.05  # polling for the window
  done
  [ -n "$wid" ] || { echo "round $round: no window"; kill "$pid"; wait "$pid"; continue; }
  info=$(xwininfo -id "$wid")
  X=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
  xdotool windowfocus --sync "$wid" 2>/dev/null
  crop() { convert "$1" -crop "800x600+$X+$Y" +repage "$2"; }
  # The title, drawn: its top band stays put between two looks.
  for _ in $(seq 100); do
    import -window root "$out/root.png" 2>/dev/null && crop "$out/root.png" "$out/a.png"
    t=$(mean "$out/a.png" "${regions[0]}")
    [ -n "$t" ] && awk -v c="$t" 'BEGIN { split(c, x); exit !(x[1] + x[2] + x[3] > 300) }' && break
    sleep 0.05
  done
  if [ ${#title_ref[@]} -eq 0 ]; then
    for r in "${regions[@]}"; do title_ref+=("$(mean "$out/a.png" "$r")"); done
  fi
  xdotool key space
  sleep 0.3  # the buttons come at once; a press in the same frame would be answered too
  xdotool key space
  # As many shots as come in the first second of the new game, looked at afterwards.
  start=$EPOCHREALTIME
  n=0
  while awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { exit !(b - a < 1.0) }'; do
    n=$((n + 1))
    xwd -root -silent >"$out/raw-$n.xwd" 2>/dev/null || n=$((n - 1))
  done
  python3 "$here/../e2e/close_window.py" "$wid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  for k in $(seq "$n"); do
    convert "xwd:$out/raw-$k.xwd" -crop "800x600+$X+$Y" +repage "$out/s.png" 2>/dev/null || continue
    rm -f "$out/raw-$k.xwd"
    shots=$((shots + 1))
    like_title=1 like_play=1
    measured=()
    for i in 0 1; do
      m=$(mean "$out/s.png" "${regions[$i]}")
      measured+=("$m")
      [ "$(distance "$m" "${title_ref[$i]}")" -le 40 ] || like_title=0
      if [ ${#play_ref[@]} -eq 2 ]; then
        [ "$(distance "$m" "${play_ref[$i]}")" -le 40 ] || like_play=0
      fi
    done
    # The last shot of the first round is the play scene's reference.
    if [ ${#play_ref[@]} -eq 0 ] && [ "$k" -eq "$n" ]; then
      play_ref=("${measured[@]}")
      cp "$out/s.png" "$out/play-reference.png"
      continue
    fi
    [ ${#play_ref[@]} -eq 0 ] && { cp "$out/s.png" "$out/first-$k.png"; continue; }
    if [ $like_title -eq 0 ] && [ $like_play -eq 0 ]; then
      odd=$((odd + 1))
      cp "$out/s.png" "$out/odd-$round-$k.png"
      echo "round $round shot $k: unlike the title and play: ${measured[*]}"
    fi
  done
done
echo "rounds $rounds shots $shots odd $odd"
