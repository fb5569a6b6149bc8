# Watching the game's real window from a test script, sourced by the scripts that drive it.
# The caller sets pid (the game's process), out (its folder, with game.log), deadline (seconds
# per wait) and, to have give_up print "status 1" before it exits, give_up_status=1.

# Ends the script: says why, shows the game's last lines and stops the game.
give_up() {
  echo "$1"
  tail -n 20 "$out/game.log"
  kill "$pid" 2>/dev/null
  wait "$pid"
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
      [ "$hits" -ge 2 ] && return 0
      continue
    fi
    hits=0
    kill -0 "$pid" 2>/dev/null || give_up "the game ended while waiting for $state; last seen: $seen"
    if awk -v a="$start" -v b="$EPOCHREALTIME" -v d="$deadline" 'BEGIN { exit !(b - a > d) }'; then
      give_up "gave up after $deadline s waiting for $state; last seen: $seen"
    fi
    sleep 0.1  # the polling interval, not a wait for the state
  done
}

# The mean colour "R G B" of a rectangle (WxH+X+Y on the screen) in a fresh screenshot.
look() {
  import -window root "$out/last.png" 2>/dev/null || return 1
  convert "$out/last.png" -crop "$1" +repage \
    -format '%[fx:round(255*mean.r)] %[fx:round(255*mean.g)] %[fx:round(255*mean.b)]' info: 2>/dev/null
}

# Holds once the game's window is mapped; sets wid and the window's corner X, Y.
window_present() {
  wid=$(xdotool search --onlyvisible --name "brindle-x sample" 2>/dev/null | head -1)
  seen="no window yet"
  [ -n "$wid" ] || return 1
  local info
  info=$(xwininfo -id "$wid" 2>/dev/null) || return 1
  X=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
}
