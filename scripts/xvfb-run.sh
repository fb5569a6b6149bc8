#!/usr/bin/env bash
# Runs a command inside a virtual X server of its own, like `xvfb-run -a -s ARGS COMMAND...`.
# xvfb-run -a picks the display number by looking for a free lock file and then starts the
# server, so two of them started side by side (ctest -j) can pick the same number and one fails.
# Here Xvfb picks the number itself (-displayfd: it takes the lock atomically and writes the
# number once it accepts clients), so any number of tests can start servers at once.
# Usage: xvfb-run.sh [-a] [-s "SERVER ARGS"] COMMAND [ARG...]; exits with COMMAND's status.
set -uo pipefail
server_args="-screen 0 1024x768x24"
while [ $# -gt 0 ]; do
  case $1 in
    -a) shift ;;
    -s) server_args=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [-s \"SERVER ARGS\"] COMMAND [ARG...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "$0: Xvfb is not installed (Debian package xvfb)" >&2; exit 2; }

# A private X server has no session bus. Without an address libdbus "autolaunches" one through
# the display (dbus-launch), and SDL asks for the bus as its video starts: that hung the
# program's start-up now and then. An address that refuses at once keeps the bus out of it.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/session-bus}

ready=$(mktemp "${TMPDIR:-/tmp}/xvfb-display.XXXXXX")
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -f "$ready"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP  # until the command runs; then it is passed on to the command

# shellcheck disable=SC2086  # the server's arguments are words, as xvfb-run takes them
Xvfb -displayfd 3 -nolisten tcp $server_args 3>"$ready" 2>"$ready.log" &
server=$!
display=
deadline=$((SECONDS + 60))
while [ -z "$display" ]; do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "$0: Xvfb did not start:" >&2
    cat "$ready.log" >&2
    rm -f "$ready.log"
    exit 1
  fi
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "$0: Xvfb gave no display number within 60 s" >&2
    rm -f "$ready.log"
    exit 1
  fi
  read -r display <"$ready" || display=
  [ -n "$display" ] || sleep 0.02
done
rm -f "$ready.log"
DISPLAY=:$display "$@" <&0 &
child=$!
trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
status=0
wait "$child" || status=$?
while kill -0 "$child" 2>/dev/null; do  # a trap ended the wait early
  status=0
  wait "$child" || status=$?
done
exit "$status"
