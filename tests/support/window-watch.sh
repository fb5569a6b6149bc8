# Watching the game's real window from a test script, sourced by the scripts that drive it.
# The caller sets pid (the game's process), out (its folder, with game.log) and deadline
# (seconds per wait). It may also set give_up_status=1 to have give_up print "status 1"
# before it exits, report_reached=1 to have wait_for print "reached STATE after N s", and
# define stop_others, which give_up calls after stopping the game (a window manager, say).

# Ends the script: says why, shows the game's last lines and stops the game.
give_up() {
  echo "$1"
  echo "the game's output:"
  tail -n 20 "$out/game.log"
  kill "$pid" 2>/dev/null
  wait "$pid"
  echo "the game's exit status: $?"
  declare -F stop_others >/dev/null && stop_others
  [ -n "${give_up_status:-}" ] && echo "status 1"
  exit 1
}

# wait_for STATE CHECK: polls CHECK until it holds twice in a row (a frame, not a tear), the
# game ends or the deadline passes; CHECK leaves what it saw in $seen for the message.
wait_for() {
  local state=$1 check=$2 start=$EPOCHREALTIME hits=0
  seen="nothing yet"
  while :; do
    if "$check"; then
      hits=$((hits + 1))
      [ "$hits" -ge 2 ] && break
      continue
    fi
    hits=0
    if ! kill -0 "$pid" 2>/dev/null; then
      # The game may have ended between the check and this test; a state that is its end
      # then holds on a fresh look, twice as always.
      if "$check" && "$check"; then break; fi
      give_up "the game ended while waiting for $state; last seen: $seen"
    fi
    if awk -v a="$start" -v b="$EPOCHREALTIME" -v d="$deadline" 'BEGIN { exit !(b - a > d) }'; then
      give_up "gave up after $deadline s waiting for $state; last seen: $seen (screen: $out/last.png)"
    fi
    sleep 0.1  # the polling interval, not a wait for the state
  done
  [ -n "${report_reached:-}" ] &&
    echo "reached $state after $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }') s"
  return 0
}

# The mean colour "R G B" of a rectangle WxH+X+Y of a picture.
mean_color() {
  convert "$1" -crop "$2" +repage \
    -format '%[fx:round(255*mean.r)] %[fx:round(255*mean.g)] %[fx:round(255*mean.b)]' info: 2>/dev/null
}

# The mean colour "R G B" of a rectangle (WxH+X+Y on the screen) in a fresh screenshot, kept
# in $out/last.png.
look() {
  import -window root "$out/last.png" 2>/dev/null || { seen="no screenshot (import failed)"; return 1; }
  mean_color "$out/last.png" "$1"
}

# The largest difference of the three channels of two colours "R G B".
distance() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, x); split(b, y); d = 0
    for (i = 1; i <= 3; i++) { e = x[i] - y[i]; if (e < 0) e = -e; if (e > d) d = e }
    print d }'
}

# Holds once the game's window is mapped; sets wid and the window's corner X, Y.
window_present() {
  wid=$(xdotool search --onlyvisible --name "brindle-x sample" 2>/dev/null | head -1)
  seen="no visible window titled \"brindle-x sample\""
  [ -n "$wid" ] || return 1
  local info
  info=$(xwininfo -id "$wid" 2>/dev/null) || return 1
  X=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
}

# Holds once the game has ended (after a close request, say).
game_ended() {
  seen="the game still running after the close request"
  ! kill -0 "$pid" 2>/dev/null
}

# The checks of the title's states by a region's colour (WxH+X+Y on the screen): bright (the
# title room's sky drawn, not a black frame) and lit mimosa yellow (the chosen button).
bright() {
  local c
  c=$(look "$1") || return 1
  seen="the sky at ${c:-?}"
  [ -n "$c" ] && awk -v c="$c" 'BEGIN { split(c, x); exit !(x[1] + x[2] + x[3] > 300) }'
}
lit() {
  local c
  c=$(look "$1") || return 1
  seen="the button at ${c:-?}"
  [ -n "$c" ] && awk -v c="$c" 'BEGIN { split(c, x); exit !(x[1] > 200 && x[2] > 170 && x[3] < 150) }'
}
