#!/usr/bin/env bash
# Shared set-up of ./play and ./test: install what is missing, then configure and build
# a preset only when something is out of date. Source it; it defines mimosa_install_packages,
# mimosa_build and mimosa_fuzz_packages_installed.
set -euo pipefail

MIMOSA_PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libsdl2-mixer-2.0-0  # the mixer the game loads at run time; the -dev package is for its header
  libfreetype-dev libfontconfig-dev libglm-dev nlohmann-json3-dev
  libgtest-dev libbenchmark-dev
  fonts-ipaexfont-gothic
  xvfb xauth xdotool imagemagick python3
  openbox  # a window manager, for the fullscreen test under one and without one
  appstream  # appstreamcli, which validates the metainfo file
  xfonts-base x11-utils  # the fatal dialog: fonts for SDL's own X11 dialog; xmessage where that fails
  dpkg-dev lintian desktop-file-utils file man-db
  clang libclang-rt-dev
  # The Windows build: the mingw-w64 cross-compiler, Wine to run its tests (64-bit only) and
  # the Mesa GL drivers its Direct3D draws with inside Xvfb (left out without recommends).
  g++-mingw-w64-x86-64 mingw-w64-x86-64-dev wine64 wine libgl1-mesa-dri libglx-mesa0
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

mimosa_install_packages() {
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
