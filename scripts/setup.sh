#!/usr/bin/env bash
# Shared set-up of ./play and ./test: install what is missing, then configure and build
# a preset only when something is out of date. Source it; it defines mimosa_install_packages
# and mimosa_build.
set -euo pipefail

MIMOSA_PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libfreetype-dev libfontconfig-dev libglm-dev nlohmann-json3-dev
  libgtest-dev libbenchmark-dev
  fonts-ipaexfont-gothic
  xvfb xdotool imagemagick python3
  xfonts-base x11-utils  # the fatal dialog: fonts for SDL's own X11 dialog; xmessage where that fails
)

mimosa_missing_packages() {
  local missing=()
  for p in "${MIMOSA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

mimosa_install_packages() {
  local missing
  missing=$(mimosa_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install --no-install-recommends $missing" >&2
    exit 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  # --no-install-recommends: imagemagick's recommended fonts would hide a missing Japanese font.
  apt-get install -y --no-install-recommends $missing >/dev/null || {
    apt-get update >/dev/null && apt-get install -y --no-install-recommends $missing >/dev/null; }
}

# The build tool's progress lines, left out of the output; everything else (warnings, the
# compiler's errors) passes. Never fails, so the build's own status is the pipeline's.
mimosa_quiet_progress() {
  grep -vE '^\[ *[0-9]+%\] (Built|Building|Linking|Generating)|^Consolidate|^Scanning|^g?make\[[0-9]+\]: (Entering|Leaving) directory' || true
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
