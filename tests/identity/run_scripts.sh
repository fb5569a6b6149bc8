#!/usr/bin/env bash
# Runs every key script of scripts.txt with one mimosa-capture and writes OUT/NAME/F.json and
# OUT/NAME/F.png for the frames the script names.
# Usage: run_scripts.sh CAPTURE DATA_DIR OUT_DIR [RUNNER...]
# RUNNER, when given, is put before CAPTURE (scripts/wine-run.sh for the Windows build).
set -euo pipefail
capture=$(realpath "$1") data=$(realpath "$2") out=$(realpath -m "$3")
shift 3
runner=("$@")
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out"

# The best score and the remembered font stay in the run's own folders: the result screen
# shows a first game's best, and nothing of the user's is read or written.
export XDG_DATA_HOME=$out/.home/data XDG_CACHE_HOME=$out/.home/cache HOME=$out/.home
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MIMOSA_NO_DIALOGS=1

status=0
while IFS='|' read -r name arguments dumps shots; do
  name=$(echo "$name" | xargs)
  [ -z "$name" ] || [ "${name:0:1}" = "#" ] && continue
  args=()
  for word in $arguments; do
    # @every:FIRST:STEP:LAST:KEY presses KEY at FIRST, FIRST+STEP, ... up to LAST.
    # @replay:NAME plays replays/NAME.replay, a play recorded in a real window.
    if [[ $word == @replay:* ]]; then
      args+=(--replay "$here/replays/${word#@replay:}.replay")
    elif [[ $word == @every:* ]]; then
      IFS=: read -r _ first step last key <<<"$word"
      for f in $(seq "$first" "$step" "$last"); do args+=(--press "$f:$key"); done
    else
      args+=("$word")
    fi
  done
  mkdir -p "$out/$name"
  for f in $dumps; do args+=(--dump "$f:$out/$name/$f.json"); done
  for f in $shots; do args+=(--shot "$f:$out/$name/$f.png"); done
  if ! (cd "$data" && timeout -k 5 300 "${runner[@]}" "$capture" --data "$data" "${args[@]}") >"$out/$name.log" 2>&1; then
    echo "$name: mimosa-capture failed:"
    tail -n 20 "$out/$name.log"
    status=1
  fi
done <"$here/scripts.txt"
exit $status
