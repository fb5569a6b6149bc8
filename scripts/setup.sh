#!/usr/bin/env bash
# Shared set-up of ./play and ./test: install what is missing, then configure and build
# a preset only when something is out of date. Source it; it defines mimosa_setup.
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

# mimosa_build PRESET [TARGET...]: configure once, then let the build tool decide what is
# stale; with targets, only those and what they need.
mimosa_build() {
  local preset=$1 dir
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  cd "$dir"
  local bin=build
  [ "$preset" != default ] && bin="build-$preset"
  if [ ! -f "$bin/CMakeCache.txt" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build "$bin" -j "$(nproc)" "${targets[@]}" -- --no-print-directory | grep -vE '^\[ *[0-9]+%\] (Built|Building|Linking|Generating)|^Consolidate|^Scanning' || true
  test "${PIPESTATUS[0]}" -eq 0
}
