#!/usr/bin/env bash
# Shared set-up of ./play and ./test: install what is missing, then configure and build
# a preset only when something is out of date. Source it; it defines mimosa_install_packages,
# mimosa_build and mimosa_fuzz_packages_installed.
set -euo pipefail

MIMOSA_PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libsdl2-mixer-2.0-0  # the mixer the game loads at run time; the -dev package is for its header
  libsdl2-image-2.0-0  # loaded at run time too, for pictures other than PNG and JPEG and the encoders
  libfreetype-dev libfontconfig-dev zlib1g-dev libglm-dev nlohmann-json3-dev
  libjpeg62-turbo-dev  # JPEGs are decoded with libjpeg directly (CMYK, and its warnings)
  libpng-dev libdeflate-dev  # and PNGs with libpng, the game's own kinds inflated by libdeflate
  libgtest-dev libbenchmark-dev
  fonts-ipaexfont-gothic
  xvfb xauth xdotool imagemagick python3 time
  openbox  # a window manager, for the fullscreen test under one and without one
  x11-apps  # xwd, the quick screenshots of the restart soak (tests/soak/)
  appstream  # appstreamcli, which validates the metainfo file
  xfonts-base x11-utils  # the fatal dialog: fonts for SDL's own X11 dialog; xmessage where that fails
  dpkg-dev lintian desktop-file-utils file man-db
  clang libclang-rt-dev
  # The Windows build: the mingw-w64 cross-compiler, Wine to run its tests (64-bit only) and
  # the Mesa GL drivers its Direct3D draws with inside Xvfb (left out without recommends).
  g++-mingw-w64-x86-64 mingw-w64-x86-64-dev wine64 wine libgl1-mesa-dri libglx-mesa0
  nsis  # makensis, which builds the Windows installer
  # The browser build: emscripten and its optimiser, stb_image for pictures, Chromium and the
  # DevTools client its tests drive it with (Debian's, seen by /usr/bin/python3), and what
  # unpacking FreeType's source package takes (dpkg-dev above, its patches applied by quilt's
  # own code in dpkg-source), and Node.js, which runs the tools the browser build makes for
  # itself (the title's glyphs and the start-up's sheet decoded ahead by the page's own code).
  emscripten binaryen libstb-dev chromium python3-websocket nodejs
)
# The fuzz stage's compiler and libFuzzer runtime: on a machine whose package sources do not
# have them they are left out (./test then says, on its own summary line, that no fuzzing ran);
# everything else is required.
MIMOSA_FUZZ_PACKAGES=(clang libclang-rt-dev)

mimosa_installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

mimosa_missing_packages() {
  local missing=() p
  for p in "${MIMOSA_PACKAGES[@]}"; do
    mimosa_installed "$p" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

mimosa_fuzz_packages_missing() {
  local missing=() p
  for p in "${MIMOSA_FUZZ_PACKAGES[@]}"; do
    mimosa_installed "$p" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

mimosa_fuzz_packages_installed() { [ -z "$(mimosa_fuzz_packages_missing)" ]; }

# The packages of the list that the package sources cannot install (no candidate version).
mimosa_uninstallable() {
  local p policy none=()
  for p in "$@"; do
    # Captured first: grep -q leaving early would fail the pipe under pipefail.
    policy=$(apt-cache policy "$p" 2>/dev/null || true)
    grep -qE '^ +Candidate: [^(]' <<<"$policy" || none+=("$p")
  done
  echo "${none[@]:-}"
}

# Leaves out of the missing packages the fuzz ones that cannot be installed here, saying so;
# stops when a required one cannot be. Prints what is left to install.
mimosa_installable_missing() {
  local missing=("$@") none p kept=()
  none=$(mimosa_uninstallable "${missing[@]}")
  for p in $none; do
    if [[ " ${MIMOSA_FUZZ_PACKAGES[*]} " != *" $p "* ]]; then
      echo "The package sources have no Debian package $p, which the build needs (see MIMOSA_PACKAGES" >&2
      echo "in scripts/setup.sh). Is this Debian 12 with the main component enabled?" >&2
      exit 1
    fi
  done
  if [ -n "$none" ]; then
    echo "WARNING: the package sources have no $none: the fuzz stage of ./test will be skipped." >&2
  fi
  for p in "${missing[@]}"; do
    [[ " $none " == *" $p "* ]] || kept+=("$p")
  done
  echo "${kept[@]:-}"
}

# The browser build compiles FreeType from Debian's own source package (apt-get source), which
# needs a deb-src entry for the main archive. Where none is configured, one is added beside the
# machine's own entry for it, in the same form (a deb822 .sources stanza or a one-line .list),
# and the package lists are refreshed. Prints what it did; as another user than root it prints
# the entry to add and fails.
MIMOSA_SOURCES_DIR=${MIMOSA_SOURCES_DIR:-/etc/apt}

mimosa_has_source_entries() {
  local f
  for f in "$MIMOSA_SOURCES_DIR"/sources.list "$MIMOSA_SOURCES_DIR"/sources.list.d/*.list; do
    [ -f "$f" ] && grep -qE '^[[:space:]]*deb-src[[:space:]]' "$f" && return 0
  done
  for f in "$MIMOSA_SOURCES_DIR"/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -qiE '^Types:.*\bdeb-src\b' "$f" && return 0
  done
  return 1
}

# The entry to add, printed as FILE, a line with the file's name, then its text. The first
# entry of the machine's own that names Debian's main archive (not its security archive) is
# copied with its type changed; nothing is printed when there is none.
mimosa_source_entry() {
  local f
  for f in "$MIMOSA_SOURCES_DIR"/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # The stanzas (blank-line separated) whose Types has deb and whose URIs is not a security one.
    local text
    text=$(awk 'BEGIN { RS = ""; FS = "\n" }
      {
        types = 0; uri = 0
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Types:/ && $i ~ /[[:space:]]deb([[:space:]]|$)/) types = 1
          if ($i ~ /^URIs:/ && $i !~ /security/ && $i ~ /debian/) uri = 1
        }
        if (types && uri) {
          for (i = 1; i <= NF; i++) {
            line = $i
            if (line ~ /^Types:/) line = "Types: deb-src"
            if (line !~ /^#/) print line
          }
          exit
        }
      }' "$f")
    if [ -n "$text" ]; then
      echo "$MIMOSA_SOURCES_DIR/sources.list.d/mimosa-rush-src.sources"
      echo "$text"
      return 0
    fi
  done
  for f in "$MIMOSA_SOURCES_DIR"/sources.list "$MIMOSA_SOURCES_DIR"/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    local line
    line=$(grep -E '^[[:space:]]*deb[[:space:]]' "$f" | grep -v security | grep debian | head -n 1 || true)
    if [ -n "$line" ]; then
      echo "$MIMOSA_SOURCES_DIR/sources.list.d/mimosa-rush-src.list"
      sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' <<<"$line"
      return 0
    fi
  done
}

mimosa_ensure_source_entries() {
  mimosa_has_source_entries && return 0
  local entry file
  entry=$(mimosa_source_entry)
  if [ -z "$entry" ]; then
    echo "The package sources name no Debian archive to take FreeType's source package from:" >&2
    echo "add a deb-src entry for Debian's main archive to $MIMOSA_SOURCES_DIR/sources.list.d/." >&2
    return 1
  fi
  file=$(head -n 1 <<<"$entry")
  if [ "$(id -u)" -ne 0 ]; then
    echo "The browser build needs Debian's source packages. Add this as $file:" >&2
    tail -n +2 <<<"$entry" >&2
    echo "then run: sudo apt-get update" >&2
    return 1
  fi
  tail -n +2 <<<"$entry" >"$file"
  echo "Added $file (the source packages of the archive already configured), for FreeType's source:"
  sed 's/^/  /' "$file"
  apt-get update >/dev/null
}

mimosa_install_packages() {
  mimosa_install_debs
  mimosa_install_sources
}

mimosa_install_debs() {
  local missing
  missing=$(mimosa_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    # shellcheck disable=SC2086
    missing=$(mimosa_installable_missing $missing) || exit 1
    [ -z "$missing" ] && return 0
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install --no-install-recommends $missing" >&2
    exit 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  # --no-install-recommends: imagemagick's recommended fonts would hide a missing Japanese font.
  # shellcheck disable=SC2086
  apt-get install -y --no-install-recommends $missing >/dev/null 2>&1 && return 0
  # Stale or empty package lists (a fresh machine): refresh them, then install what they have.
  apt-get update >/dev/null
  # shellcheck disable=SC2086
  missing=$(mimosa_installable_missing $missing) || exit 1
  [ -z "$missing" ] && return 0
  # shellcheck disable=SC2086
  apt-get install -y --no-install-recommends $missing >/dev/null
}

# As root the source entry is part of the set-up; other users are told what to add when the
# browser build first needs it.
mimosa_install_sources() {
  [ "$(id -u)" -ne 0 ] && return 0
  mimosa_ensure_source_entries
}

# The build tool's progress lines ("[ 40%] ..."), left out of the output; everything else (the
# warnings, the compiler's errors, cmake's messages) passes. Never fails, so the build's own status
# is the pipeline's.
mimosa_quiet_progress() {
  grep -vE '^\[ *[0-9]+%\] |^Consolidate|^Scanning|^g?make\[[0-9]+\]: (Entering|Leaving) directory' || true
}

# mimosa_build PRESET [TARGET...]: configure once, then let the build tool decide what is
# stale; with targets, only those and what they need. Returns the build's status: non-zero,
# after the compiler's messages, when a source does not compile. MIMOSA_JOBS caps the
# parallel jobs (default: every core).
mimosa_build() {
  local -
  set -o pipefail
  local preset=$1 dir status=0
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  cd "$dir" || return
  local bin=build
  [ "$preset" != default ] && bin="build-$preset"
  # A configure step that failed half-way leaves a cache without a build system: configure again.
  if [ ! -f "$bin/CMakeCache.txt" ] || { [ ! -f "$bin/Makefile" ] && [ ! -f "$bin/build.ninja" ]; }; then
    cmake --preset "$preset" >/dev/null || status=$?
    if [ "$status" -ne 0 ]; then
      echo "mimosa_build: configuring the $preset preset failed (status $status)" >&2
      return "$status"
    fi
  fi
  cmake --build "$bin" -j "${MIMOSA_JOBS:-$(nproc)}" "${targets[@]}" | mimosa_quiet_progress || status=$?
  if [ "$status" -ne 0 ]; then
    echo "mimosa_build: building the $preset preset failed (status $status)" >&2
  fi
  return "$status"
}
