#!/usr/bin/env bash
# Runs a Windows program under Wine in a throw-away prefix: a copy of a template prefix made
# once per machine (a fresh prefix takes 6-14 s, a copy half a second), a temporary HOME whose
# ~/.asoundrc sends sound to ALSA's null device, no window manager needed (Managed=N), and the
# prefix's wineserver ended afterwards. The program's exit status is this script's.
# Usage: wine-run.sh PROGRAM.exe [ARGUMENTS...]; MIMOSA_WINE_KEEP=DIR keeps the run's folder
# in DIR for a look afterwards. wine-run.sh --prepare only makes the template, so that a test
# can make it before it starts timing its waits. MIMOSA_WINE_RUN_DIR=DIR runs in DIR's prefix
# instead of a throw-away one (made from the template the first time and kept), so that a test
# can run several programs in one prefix (an installer, the program it installed, its
# uninstaller); MIMOSA_WINE_SETTLE=SECONDS waits that long at most for the programs the
# program left running (an uninstaller that runs on from a copy of itself) before they are ended.
set -uo pipefail

wine_dir=/usr/lib/wine
wine=$(command -v wine64 || echo "$wine_dir/wine64")
wineserver=$(command -v wineserver64 || echo "$wine_dir/wineserver64")
[ -x "$wine" ] || { echo "wine-run: no wine64 loader (install wine64; dpkg -L wine64 shows where it lives)" >&2; exit 127; }
[ -x "$wineserver" ] || { echo "wine-run: no wineserver64 (install wine64)" >&2; exit 127; }

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
# The name changes with what make_template puts in the prefix, so an older template is not used.
template=${MIMOSA_WINE_TEMPLATE:-${TMPDIR:-/tmp}/mimosa-wine-template-2-$(id -u)}

make_template() {
  local fresh=$template.new.$$
  rm -rf "$fresh"
  mkdir -p "$fresh/home"
  # The prefix is made without a display: Wine's X11 driver is not needed for that. The
  # dialogs' font (Tahoma) is linked to IPAexGothic for the characters it lacks, as a Windows
  # with Japanese support links its own: message boxes then show Japanese, not empty squares.
  if ! (export WINEPREFIX=$fresh/prefix HOME=$fresh/home; unset DISPLAY
        "$wine" wineboot -i >/dev/null 2>&1 &&
        "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 &&
        "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
          /t REG_MULTI_SZ /d 'ipaexg.ttf,IPAexGothic' /f >/dev/null 2>&1 &&
        "$wineserver" -w); then
    echo "wine-run: cannot make the Wine prefix in $fresh" >&2
    rm -rf "$fresh"
    return 1
  fi
  rm -rf "$template"
  mv "$fresh" "$template"
}

# One maker at a time; the others wait for its template.
exec 9>"$template.lock"
flock 9
if [ ! -f "$template/prefix/system.reg" ]; then
  make_template || exit 1
fi
flock -u 9
[ "${1:-}" = --prepare ] && exit 0

if [ -n "${MIMOSA_WINE_RUN_DIR:-}" ]; then
  run=$MIMOSA_WINE_RUN_DIR
  mkdir -p "$run"
else
  run=$(mktemp -d "${TMPDIR:-/tmp}/mimosa-wine.XXXXXX")
fi
if [ ! -d "$run/prefix" ]; then
  cp -a "$template/prefix" "$run/prefix.new" && mv "$run/prefix.new" "$run/prefix" || exit 1
fi
mkdir -p "$run/home"
echo 'pcm.!default { type null }' >"$run/home/.asoundrc"
export WINEPREFIX=$run/prefix HOME=$run/home

"$wine" "$@"
status=$?
# The server ends once the prefix's last program has ended.
[ -n "${MIMOSA_WINE_SETTLE:-}" ] && timeout "$MIMOSA_WINE_SETTLE" "$wineserver" -w >/dev/null 2>&1
"$wineserver" -k >/dev/null 2>&1
"$wineserver" -w >/dev/null 2>&1
if [ -n "${MIMOSA_WINE_RUN_DIR:-}" ]; then
  :
elif [ -n "${MIMOSA_WINE_KEEP:-}" ]; then
  rm -rf "$MIMOSA_WINE_KEEP" && mv "$run" "$MIMOSA_WINE_KEEP"
else
  rm -rf "$run"
fi
exit $status
