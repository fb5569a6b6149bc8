#!/usr/bin/env bash
# FreeType for the browser build: Debian's own source package (the library the Linux build
# links, with Debian's patches), compiled once with emscripten into PREFIX and kept there.
# emscripten's downloadable ports cannot be fetched here; FreeType's optional helpers (zlib,
# bzip2, libpng, HarfBuzz, Brotli) are left out: the game's one font is a plain TrueType file.
# Usage: web-freetype.sh WORK_DIR PREFIX
set -euo pipefail
work=${1:?usage: web-freetype.sh WORK_DIR PREFIX}
prefix=${2:?usage: web-freetype.sh WORK_DIR PREFIX}
# What this script builds; a library built another way (by an older script) is built again.
recipe="FreeType from Debian's source; stdio streams; no zlib, bzip2, libpng, HarfBuzz or Brotli"
[ -f "$prefix/lib/libfreetype.a" ] && [ "$(cat "$prefix/mimosa-recipe.txt" 2>/dev/null)" = "$recipe" ] && exit 0

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=setup.sh
. "$here/setup.sh"
if ! mimosa_has_source_entries; then
  mimosa_ensure_source_entries || exit 1
fi

rm -rf "$work"
mkdir -p "$work/source"
cd "$work/source"
echo "Fetching FreeType's Debian source package (apt-get source freetype)"
if ! apt-get source --only-source freetype >"$work/apt-source.log" 2>&1; then
  cat "$work/apt-source.log" >&2
  echo "web-freetype.sh: apt-get source freetype failed (is there a deb-src entry, and has" >&2
  echo "apt-get update run since it was added?)" >&2
  exit 1
fi
tree=$(find "$work/source" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*' | head -n 1)
[ -n "$tree" ] || { echo "web-freetype.sh: the source package unpacked no freetype-* folder" >&2; exit 1; }

# The page's files are in its memory already. FreeType's Unix stream maps a face whole, which
# in the browser copies all 6 MB of the labels' face into the program's memory before its first
# glyph; the plain stdio stream reads what each glyph needs when it needs it.
sed -i 's|"builds/unix/ftsystem.c"|"src/base/ftsystem.c"|' "$tree/CMakeLists.txt"
grep -q '"src/base/ftsystem.c"' "$tree/CMakeLists.txt" ||
  { echo "web-freetype.sh: FreeType's CMakeLists.txt names no ftsystem.c to replace" >&2; exit 1; }

echo "Building FreeType with emscripten into $prefix"
rm -rf "$prefix"
emcmake cmake -S "$tree" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "${MIMOSA_JOBS:-$(nproc)}" >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }
echo "$recipe" >"$prefix/mimosa-recipe.txt"
# The unpacked sources (with the demos' and documents' tarballs) are not needed again.
rm -rf "$work/source"
