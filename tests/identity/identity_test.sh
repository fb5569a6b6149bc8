#!/usr/bin/env bash
# The identity test: the key scripts of scripts.txt, run with this build's mimosa-capture,
# give the very dumps and pictures kept in reference/. A refactoring changes none of them;
# a change meant to alter what the game shows refreshes them (scripts/refresh-reference.sh).
# Usage: identity_test.sh [--dumps-only] CAPTURE DATA_DIR OUT_DIR [RUNNER...]
# --dumps-only compares the dumps alone (the Windows build under Wine, see compare.py).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
only=()
if [ "${1:-}" = --dumps-only ]; then only=(--dumps-only); shift; fi
capture=$1 data=$2 out=$3
shift 3
"$here/run_scripts.sh" "$capture" "$data" "$out" "$@"
python3 "$here/compare.py" "${only[@]}" "$here/reference" "$out"
