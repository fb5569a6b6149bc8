#!/usr/bin/env bash
# The build's data staging rule (cmake/StageAssets.cmake) on a temporary data folder: a first
# run writes every file and lists it; a run with nothing missing leaves the files alone; a
# deleted file comes back; a file the generator no longer writes goes.
# Usage: stage_assets_test.sh MIMOSA_ASSETGEN SOURCE_DIR
set -u
assetgen=${1:?usage: stage_assets_test.sh MIMOSA_ASSETGEN SOURCE_DIR}
src=$(cd "${2:?usage: stage_assets_test.sh MIMOSA_ASSETGEN SOURCE_DIR}" && pwd)
data=$(mktemp -d "${TMPDIR:-/tmp}/mimosa-stage-test-XXXXXX")
trap 'rm -rf "$data"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

stage() {
  cmake -DASSETGEN="$assetgen" -DDATA_DIR="$data" -P "$src/cmake/StageAssets.cmake" 2>&1
}

# 1. First run: every listed file exists, and the list holds what the game loads first.
out=$(stage) || fail "the first run failed: $out"
[ -f "$data/assets.list" ] || fail "no assets.list after the first run: $out"
count=$(grep -c . "$data/assets.list")
[ "$count" -gt 80 ] || fail "the list names only $count files"
for f in texture/default.png sound/bgm/title.wav; do
  grep -qx "$f" "$data/assets.list" || fail "$f is not in the list"
done
while read -r f; do
  [ -f "$data/$f" ] || fail "$f is listed but was not written"
done <"$data/assets.list"
[ -e "$data/assetgen-staging" ] && fail "the staging folder was left behind"

# 2. Nothing missing: no second generation.
before=$(stat -c %Y.%y "$data/texture/default.png")
out=$(stage) || fail "the run with nothing missing failed: $out"
grep -q 'Generating' <<<"$out" && fail "the data was generated again with nothing missing: $out"
[ "$(stat -c %Y.%y "$data/texture/default.png")" = "$before" ] || fail "a file was rewritten with nothing missing"

# 3. Deleted files come back, with the reason named; in the same run a listed file that the
#    generator does not write (an earlier generator's) is removed, and a file nobody listed
#    (not the generator's) is left alone.
rm "$data/texture/default.png" "$data/sound/bgm/title.wav"
echo "texture/retired.png" >>"$data/assets.list"
touch "$data/texture/retired.png" "$data/mine.txt"
out=$(stage) || fail "the run after deleting files failed: $out"
grep -q 'is missing' <<<"$out" || fail "the run does not say which file was missing: $out"
for f in texture/default.png sound/bgm/title.wav; do
  [ -s "$data/$f" ] || fail "$f did not come back"
done
[ -e "$data/texture/retired.png" ] && fail "a file the generator no longer writes was kept"
[ -e "$data/mine.txt" ] || fail "a file that is not the generator's was removed"
grep -qx "texture/retired.png" "$data/assets.list" && fail "the retired file is still listed"

# 4. A failing generator fails the rule, naming it.
out=$(cmake -DASSETGEN=/bin/false -DDATA_DIR="$data/other" -P "$src/cmake/StageAssets.cmake" 2>&1) &&
  fail "a failing generator counted as success: $out"
grep -q 'mimosa-assetgen failed' <<<"$out" || fail "the failure does not name the generator: $out"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "every check passed"
