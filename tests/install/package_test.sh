#!/usr/bin/env bash
# The Debian package: cpack -G DEB builds it from the build tree, its files are the install
# tree's (with the programs in /usr/games), its Depends line is worked out by dpkg-shlibdeps
# from the libraries the programs link, its AppStream metainfo validates, and lintian reports
# no error.
# Usage: package_test.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: package_test.sh BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/mimosa-package-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
}
debs=("$work"/mimosa-rush_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $work"; ls "$work"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/games/mimosa-rush /usr/games/mimosa-capture \
         /usr/share/mimosa-rush/texture/default.png /usr/share/mimosa-rush/sound/bgm/play.wav \
         /usr/share/applications/mimosa-rush.desktop \
         /usr/share/metainfo/io.github.mimosa_rush.MimosaRush.metainfo.xml \
         /usr/share/icons/hicolor/16x16/apps/mimosa-rush.png \
         /usr/share/icons/hicolor/256x256/apps/mimosa-rush.png \
         /usr/share/man/man6/mimosa-rush.6.gz /usr/share/man/man6/mimosa-capture.6.gz \
         /usr/share/doc/mimosa-rush/copyright /usr/share/doc/mimosa-rush/changelog.gz; do
  grep -qx "$f" "$work/files" || fail "$f is not in the package"
done
grep -E '^/usr/bin/|preview\.png|\.stamp$|/test/' "$work/files" && fail "files that do not belong"
[ "$(grep -c '^/usr/share/mimosa-rush/texture/chara/[0-9]*\.png$' "$work/files")" -eq 73 ] ||
  fail "expected 73 character pictures"

# Each library the programs link, with the version floor dpkg-shlibdeps takes from its
# symbols file; and two hand-written entries: the Japanese face the labels need, and the sound
# mixer, which the programs load with dlopen rather than link (checked too: a program that
# linked it would get the entry from shlibdeps and hide a lost hand-written one).
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libgcc-s1 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 \
           libfreetype6 libfontconfig1; do
  pattern=${lib//+/\\+}
  echo "$depends" | grep -Eq "(^|, )$pattern \(>= [0-9][^)]*\)" || fail "Depends names no versioned $lib"
done
echo "$depends" | grep -Eq '(^|, )fonts-ipaexfont-gothic(,|$)' || fail "Depends lacks fonts-ipaexfont-gothic"
for p in mimosa-rush mimosa-capture; do
  readelf -d "$build/$p" | grep -q 'NEEDED.*libSDL2_mixer' && fail "$p links SDL2_mixer, which it should load at run time"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"

# The programs are stripped, as Debian ships them.
mkdir "$work/root" && dpkg-deb -x "$deb" "$work/root"
# Software centres list the game from its metainfo, which names the desktop entry it launches:
# the tree's validation also finds that entry (and fails on warnings).
if ! appstreamcli validate-tree --no-net "$work/root" >"$work/appstream.log" 2>&1; then
  cat "$work/appstream.log"
  fail "appstreamcli validate-tree --no-net rejects the package's metainfo"
fi
for p in mimosa-rush mimosa-capture; do
  file "$work/root/usr/games/$p" | grep -q ', stripped' || fail "$p is not stripped"
done

# lintian runs as root here (the machine's only user); its tags go to stdout.
lintian --allow-root --info "$deb" >"$work/lintian.txt" 2>&1
cat "$work/lintian.txt"
grep -q '^E: ' "$work/lintian.txt" && fail "lintian reports errors"

[ "$failures" -eq 0 ] && echo "package complete"
exit $((failures > 0))
