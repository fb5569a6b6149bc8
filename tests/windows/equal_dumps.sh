#!/usr/bin/env bash
# The same dumps on both systems: the Linux mimosa-capture and mimosa-capture.exe under Wine
# play one whole game with the same seed, frame time and keys (strikes and lane changes
# throughout, then the result), and their JSON dumps must hold the same tree and the same
# numbers within 1e-4. Usage: equal_dumps.sh LINUX_CAPTURE WINDOWS_CAPTURE.exe DATA_DIR OUT_DIR
set -euo pipefail
linux=$(realpath "$1") windows=$(realpath "$2") data=$3 out=$(realpath -m "$4")
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out/linux" "$out/windows"

# 48 ms frames. Z every 11 frames and Space every 27 frames from the start of play to frame
# 410; with seed 5 the third heart goes at about frame 420, the banner slides for 3 s and the
# result shows from about frame 490 to the end.
args=(--seed 5 --frame-ms 48 --frames 560 --press 10:space --press 20:space)
for f in $(seq 30 11 410); do args+=(--press "$f:z"); done
for f in $(seq 35 27 410); do args+=(--press "$f:space"); done
dumps() { for f in $(seq 20 20 560); do echo --dump "$f:$1/$f.json"; done; }

# The best score is read from the user's data folder: an empty one for each run (Wine's run
# gets a fresh prefix and HOME of its own).
mkdir -p "$out/home"
(cd "$data" && HOME=$out/home XDG_DATA_HOME=$out/home/data SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MIMOSA_NO_DIALOGS=1 \
   timeout -k 5 300 "$linux" "${args[@]}" $(dumps "$out/linux") >"$out/linux.log" 2>&1) &
linux_pid=$!
# Wine gives the program the folder as Z:\...; the dumps go through the same path.
(cd "$data" && MIMOSA_NO_DIALOGS=1 timeout -k 5 300 "$here/../../scripts/xvfb-run.sh" -s "-screen 0 1024x768x24" \
   "$here/../../scripts/wine-run.sh" "$windows" "${args[@]}" $(dumps "$out/windows") >"$out/windows.log" 2>&1) &
windows_pid=$!
status=0
wait $linux_pid || { echo "the Linux capture failed ($?):"; tail -n 20 "$out/linux.log"; status=1; }
wait $windows_pid || { echo "the Windows capture failed ($?):"; tail -n 20 "$out/windows.log"; status=1; }
[ $status -eq 0 ] || exit 1
python3 "$here/compare_dumps.py" "$out/linux" "$out/windows" 1e-4 RompResultScene
