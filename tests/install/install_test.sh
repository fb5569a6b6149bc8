#!/usr/bin/env bash
# The install tree: `cmake --install` into a temporary prefix puts both programs in bin/, the
# data in share/mimosa-rush/, and the desktop entry, icons, manual pages and copyright in
# their places; the installed programs then find their data from another working folder (/),
# as does the build tree's runner, and --data still overrides.
# Usage: install_test.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: install_test.sh BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/mimosa-install-test-XXXXXX")
trap 'kill "${game:-}" 2>/dev/null; rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
}

for f in bin/mimosa-rush bin/mimosa-capture \
         share/mimosa-rush/texture/default.png share/mimosa-rush/texture/bg/title.jpg \
         share/mimosa-rush/sound/bgm/title.wav share/mimosa-rush/sound/effect/jump.wav \
         share/applications/mimosa-rush.desktop \
         share/man/man6/mimosa-rush.6.gz share/man/man6/mimosa-capture.6.gz \
         share/doc/mimosa-rush/copyright share/doc/mimosa-rush/changelog.gz; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/mimosa-rush.png
  if [ ! -f "$icon" ]; then
    fail "no ${size}x${size} icon"
  elif ! file "$icon" | grep -Eq "PNG image data, $size x $size, 8-bit(/color RGBA| colormap)"; then
    fail "icon ${size}x${size} is $(file -b "$icon")"
  fi
done
# Only the game's data goes to share/mimosa-rush: no contact sheet, stamp or test pictures.
stray=$(cd "$prefix/share/mimosa-rush" && find . -type f ! -path './texture/*' ! -path './sound/*'; \
        find . -path '*/test/*')
[ -z "$stray" ] || fail "stray files in share/mimosa-rush: $stray"
[ "$(find "$prefix/share/mimosa-rush/texture/chara" -name '*.png' | wc -l)" -eq 73 ] ||
  fail "expected 73 character pictures"

desktop-file-validate "$prefix/share/applications/mimosa-rush.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Game;ArcadeGame;' "$prefix/share/applications/mimosa-rush.desktop" ||
  fail "the desktop entry's categories"
for page in mimosa-rush mimosa-capture; do
  out=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/$page.6.gz" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man $page: $out"
done

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MIMOSA_NO_DIALOGS=1
cd /

"$prefix/bin/mimosa-rush" --help >"$work/help.txt" 2>&1 || fail "mimosa-rush --help exits $?"
grep -q '^usage: mimosa-rush' "$work/help.txt" || fail "mimosa-rush --help: $(cat "$work/help.txt")"

# The headless runner from /: the title scene with every picture loaded.
if "$prefix/bin/mimosa-capture" --seed 1 --frames 20 --dump 20:"$work/title.json" \
     >"$work/capture.out" 2>"$work/capture.err"; then
  grep -q '"scene": "RompTitleScene"' "$work/title.json" || fail "the installed runner shows no title scene"
  if grep -q 'cannot load' "$work/capture.err"; then fail "missing data: $(cat "$work/capture.err")"; fi
else
  fail "installed mimosa-capture from / exits $?: $(cat "$work/capture.err")"
fi

# The build tree's runner from / finds build/data beside itself the same way.
if "$build/mimosa-capture" --seed 1 --frames 5 --dump 5:"$work/build-tree.json" \
     >/dev/null 2>"$work/build-tree.err"; then
  grep -q '"scene": "RompTitleScene"' "$work/build-tree.json" || fail "the build tree's runner shows no title scene"
  if grep -q 'cannot load' "$work/build-tree.err"; then fail "build tree: $(cat "$work/build-tree.err")"; fi
else
  fail "the build tree's mimosa-capture from / exits $?: $(cat "$work/build-tree.err")"
fi

# --data overrides the folder beside the program, and names the folder it cannot use.
"$prefix/bin/mimosa-capture" --frames 1 --data "$work/no-such-folder" >/dev/null 2>"$work/data.err"
status=$?
[ "$status" -eq 2 ] || fail "--data with a missing folder exits $status"
grep -q "cannot use the data folder $work/no-such-folder" "$work/data.err" ||
  fail "--data error: $(cat "$work/data.err")"
mkdir -p "$work/empty"
"$prefix/bin/mimosa-capture" --frames 1 --data "$work/empty" >/dev/null 2>"$work/empty.err"
status=$?
grep -q 'is not a data folder' "$work/empty.err" && [ "$status" -eq 2 ] ||
  fail "--data with no texture/ exits $status: $(cat "$work/empty.err")"

# The installed game from /: once the audio output is open, start-up has loaded the default
# sheet (a missing one is fatal before that). The game keeps SDL's signal handlers off, so
# SIGTERM then ends it as a signal; anything else means it had already stopped.
"$prefix/bin/mimosa-rush" >"$work/game.out" 2>"$work/game.err" &
game=$!
started=0
for _ in $(seq 1 400); do  # a deadline of 20 s, polled every 50 ms
  if grep -q 'the game runs silent' "$work/game.err"; then started=1; break; fi
  kill -0 "$game" 2>/dev/null || break
  sleep 0.05
done
if [ "$started" -eq 1 ]; then
  kill -TERM "$game"
  wait "$game"
  status=$?
  [ "$status" -eq 143 ] || fail "the installed game ended with $status before SIGTERM: $(cat "$work/game.err")"
else
  fail "the installed game did not start from /: $(cat "$work/game.err")"
fi
game=

[ "$failures" -eq 0 ] && echo "install tree complete; the installed programs run from /"
exit $((failures > 0))
