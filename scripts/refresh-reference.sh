#!/usr/bin/env bash
# Remakes the identity test's reference (tests/identity/reference/) from the default build:
# run after a change that is meant to alter what the game shows or how its frames run, and
# say so in the commit. The key scripts themselves are in tests/identity/scripts.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
mimosa_build default
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
tests/identity/run_scripts.sh build/mimosa-capture build/data "$run/out"
rm -rf tests/identity/reference
mkdir -p tests/identity/reference
for script in "$run"/out/*/; do
  name=$(basename "$script")
  mkdir -p "tests/identity/reference/$name"
  cp "$script"/*.json "$script"/*.png "tests/identity/reference/$name/" 2>/dev/null || true
done
echo "tests/identity/reference: $(find tests/identity/reference -type f | wc -l) files, $(du -sh tests/identity/reference | cut -f1)"
