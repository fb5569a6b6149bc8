#!/usr/bin/env bash
# The installer as a Windows player meets it, under Wine in a fresh prefix inside a virtual X
# server. For every user (the default with administrator rights, which Wine's user has) and
# then for the current user only (/CurrentUser): a silent install (/S) puts every file of the
# player's tree in place, byte for byte, with the uninstaller, a Start menu shortcut and an
# Add/Remove Programs entry (name, version, icon, quiet uninstall command). The game started
# from the shortcut's target, in the shortcut's working folder, shows the title screen in its
# window and ends with status 0 on Alt+F4. The silent uninstall from the entry's command
# removes the folder, the shortcut and the entry and leaves the player's best score.
# Usage: installer.sh SETUP.exe PLAYER_TREE DATA_DIR OUT_DIR (starts Xvfb itself)
set -uo pipefail
if [ -z "${MIMOSA_INSTALLER_INSIDE:-}" ]; then
  MIMOSA_INSTALLER_INSIDE=1 exec "$(dirname "$0")/../../scripts/xvfb-run.sh" -s "-screen 0 1024x768x24" "$0" "$@"
fi
setup=$(realpath "$1") tree=$(realpath "$2") data=$(realpath "$3") out=$(realpath -m "$4")
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh
rm -rf "$out" && mkdir -p "$out"
export MIMOSA_WINE_RUN_DIR=$out/wine
prefix=$out/wine/prefix
failures=0
problem() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$wine_run" --prepare || exit 1
# C:\... -> the prefix's file.
unix_path() {
  local p=${1#[Cc]:}
  p=${p//\\//}
  echo "$prefix/drive_c$p"
}
# The value of NAME under KEY in a registry file of the prefix (system.reg or user.reg).
reg_value() {
  python3 - "$prefix/$1" "$2" "$3" <<'PY'
import re, sys
path, key, name = sys.argv[1:]
text = open(path, encoding="utf-8", errors="replace").read()
header = "[" + key.replace("\\", "\\\\") + "]"
at = text.find(header)
if at < 0:
    sys.exit(1)
section = text[at:].split("\n\n", 1)[0]
m = re.search(r'^"' + re.escape(name) + r'"=(.*)$', section, re.M)
if not m:
    sys.exit(1)
value = m.group(1)
if value.startswith('"'):
    value = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
print(value)
PY
}
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\MimosaRush'

# check_scope NAME REG_FILE FOLDER SHORTCUT_FILE INSTALLER_ARGS...
check_scope() {
  local name=$1 reg=$2 folder=$3 shortcut=$4
  shift 4
  echo "=== $name: install $*"
  (cd "$out" && timeout -k 5 180 "$wine_run" "$setup" /S "$@" >"$out/$name-install.log" 2>&1)
  local status=$?
  [ $status -eq 0 ] || { problem "$name: the silent install ended with status $status"; cat "$out/$name-install.log"; return; }

  # Every file of the player's tree, as it is there, and the uninstaller.
  local missing
  missing=$(cd "$tree" && find . -type f | while read -r f; do cmp -s "$f" "$folder/$f" || echo "$f"; done)
  [ -z "$missing" ] || problem "$name: not installed as in the player's tree: $missing"
  [ -f "$folder/uninstall.exe" ] || problem "$name: no uninstall.exe"
  local extra
  extra=$(cd "$folder" && find . -type f ! -name uninstall.exe | while read -r f; do [ -f "$tree/$f" ] || echo "$f"; done)
  [ -z "$extra" ] || problem "$name: files beyond the player's tree: $extra"
  echo "installed $(cd "$folder" && find . -type f | wc -l) files into $folder"

  # Add/Remove Programs.
  local display version icon quiet
  display=$(reg_value "$reg" "$key" DisplayName) version=$(reg_value "$reg" "$key" DisplayVersion)
  icon=$(reg_value "$reg" "$key" DisplayIcon) quiet=$(reg_value "$reg" "$key" QuietUninstallString)
  echo "entry: $display $version, icon $icon, quiet uninstall: $quiet"
  [ "$display" = "Mimosa Rush" ] || problem "$name: the entry's name is \"$display\""
  [ "$version" = "$MIMOSA_VERSION" ] || problem "$name: the entry's version is \"$version\", not $MIMOSA_VERSION"
  [ -f "$(unix_path "${icon%,0}")" ] || problem "$name: the entry's icon $icon is no installed file"

  # The shortcut, and the game started from its target in its working folder.
  [ -f "$shortcut" ] || { problem "$name: no Start menu shortcut at $shortcut"; return; }
  local target working
  { read -r target; read -r working; } < <(python3 "$here/shortcut_target.py" "$shortcut")
  echo "shortcut: $target in $working"
  [ -f "$(unix_path "$target")" ] || problem "$name: the shortcut's target $target is not installed"
  (cd "$(unix_path "${working:-$target\\..}")" && timeout -k 5 180 "$wine_run" "$target" >"$out/$name-game.log" 2>&1) &
  local pid=$! wid="" deadline=$((SECONDS + 120))
  until wid=$(xdotool search --name "brindle-x sample" 2>/dev/null | head -1) && [ -n "$wid" ]; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 $pid 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ -z "$wid" ]; then
    problem "$name: the installed game opened no window"; cat "$out/$name-game.log"
  else
    # The title: most of the client area is the title's background picture (the band, the
    # panel and the girls cover the rest).
    local differing=480000
    deadline=$((SECONDS + 60))
    while [ $SECONDS -lt $deadline ]; do
      eval "$(xdotool getwindowgeometry --shell "$wid")"
      if import -window root "$out/$name-screen.png" 2>/dev/null &&
         convert "$out/$name-screen.png" -crop "800x600+$((X + 4))+$((Y + 23))" +repage "$out/$name-title.png" 2>/dev/null; then
        differing=$(compare -metric AE -fuzz 8% "$out/$name-title.png" "$data/texture/bg/title.jpg" null: 2>&1)
        differing=${differing%%.*}
        [ "${differing:-480000}" -lt 192000 ] 2>/dev/null && break
      fi
      sleep 0.2
    done
    echo "title: $differing of 480000 pixels differ from the title's background"
    [ "${differing:-480000}" -lt 192000 ] 2>/dev/null || problem "$name: the installed game does not show the title ($out/$name-title.png)"
    xdotool key --window "$wid" alt+F4 2>/dev/null
  fi
  wait $pid
  status=$?
  [ $status -eq 0 ] || problem "$name: the installed game ended with status $status"

  # The player's best score, which the uninstaller must leave.
  local best=$prefix/drive_c/users/$USER/AppData/Roaming/mimosa-rush/best.txt
  mkdir -p "$(dirname "$best")" && echo 17 >"$best"

  # The uninstaller runs on from a copy of itself in the temporary folder: wait for it.
  echo "=== $name: uninstall"
  local program=${quiet%\" /S}
  program=${program#\"}
  (cd "$out" && MIMOSA_WINE_SETTLE=120 timeout -k 5 180 "$wine_run" "$program" /S >"$out/$name-uninstall.log" 2>&1)
  status=$?
  [ $status -eq 0 ] || problem "$name: the silent uninstall ended with status $status"
  [ ! -e "$folder" ] || problem "$name: left behind: $(cd "$folder" && find . | head -5)"
  [ ! -e "$shortcut" ] || problem "$name: the shortcut is still there"
  reg_value "$reg" "$key" DisplayName >/dev/null && problem "$name: the Add/Remove Programs entry is still there"
  [ "$(cat "$best" 2>/dev/null)" = 17 ] || problem "$name: the best score is gone"
  rm -f "$best"
}

USER=${USER:-$(id -un)}
check_scope every-user system.reg "$prefix/drive_c/Program Files/Mimosa Rush" \
  "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Mimosa Rush.lnk"
check_scope current-user user.reg "$prefix/drive_c/users/$USER/AppData/Local/Programs/Mimosa Rush" \
  "$prefix/drive_c/users/$USER/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Mimosa Rush.lnk" /CurrentUser

[ $failures -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "both installs, their games and their uninstalls as expected"
