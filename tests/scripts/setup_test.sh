#!/usr/bin/env bash
# The set-up script's build step on a small project of its own (a temporary folder holding a
# copy of scripts/setup.sh, ./test and ./play): a source that does not compile, or a
# CMakeLists.txt that does not configure, must stop mimosa_build, ./test and ./play with the
# compiler's message and a non-zero status; repaired, the same tree builds again. Then the
# package check: which missing packages may be left out (the fuzz stage's) and which stop it.
# Last, ./test's stages and summary on a small tree of the same kind.
# Usage: setup_test.sh SOURCE_DIR
set -u
src=$(cd "${1:?usage: setup_test.sh SOURCE_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/mimosa-setup-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
export MIMOSA_JOBS=2
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A tree with the project's scripts and one program, mimosa-rush, built from main.cpp.
make_tree() {
  local tree=$1
  mkdir -p "$tree/scripts"
  cp "$src/scripts/setup.sh" "$tree/scripts/"
  cp "$src/test" "$src/play" "$tree/"
  cat >"$tree/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(SetupScriptProbe LANGUAGES CXX)
add_executable(mimosa-rush main.cpp)
EOF
  cat >"$tree/CMakePresets.json" <<'EOF'
{
  "version": 6,
  "configurePresets": [ { "name": "default", "binaryDir": "${sourceDir}/build" } ]
}
EOF
  echo 'int main() { return 0; }' >"$tree/main.cpp"
}

# Runs mimosa_build in the tree the way a caller that checks its status does.
build_in() {
  bash -c '. "$1/scripts/setup.sh"; if mimosa_build default "${@:2}"; then echo "status 0"; else echo "status $?"; fi' \
    _ "$@" 2>&1
}

tree=$work/tree
make_tree "$tree"

# 1. A sound tree builds and reports success, whole and by target.
out=$(build_in "$tree")
grep -q '^status 0$' <<<"$out" || fail "a sound tree did not build: $out"
[ -x "$tree/build/mimosa-rush" ] || fail "a sound tree's program was not built"
out=$(build_in "$tree" mimosa-rush)
grep -q '^status 0$' <<<"$out" || fail "building one target of a sound tree failed: $out"

# 2. A source that does not compile: non-zero, with the compiler's message, whole and by target.
echo '#error broken on purpose' >>"$tree/main.cpp"
for targets in "" mimosa-rush; do
  # shellcheck disable=SC2086
  out=$(build_in "$tree" $targets)
  grep -q '^status 0$' <<<"$out" && fail "a broken source counted as a built one (targets: ${targets:-all}): $out"
  grep -q 'broken on purpose' <<<"$out" || fail "the compiler's message is missing (targets: ${targets:-all}): $out"
done

# 3. Under errexit, as ./test and ./play call it: the caller stops at the failed build.
out=$(bash -c 'set -e; . "$1/scripts/setup.sh"; mimosa_build default; echo "went on after the failed build"' _ "$tree" 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "a script calling mimosa_build under errexit ended with 0"
grep -q 'went on after the failed build' <<<"$out" && fail "a script went on after the failed build"

# 4. ./test and ./play stop with the compiler's message and a non-zero status, before any test
#    runs or any program starts.
for script in test play; do
  out=$("$tree/$script" 2>&1 </dev/null)
  status=$?
  [ "$status" -ne 0 ] || fail "./$script ended with 0 on a broken source: $out"
  grep -q 'broken on purpose' <<<"$out" || fail "./$script did not show the compiler's message: $out"
  grep -qiE 'tests? (passed|failed)|Test project' <<<"$out" && fail "./$script ran tests on a broken source: $out"
done

# 5. A CMakeLists.txt that does not configure, in a fresh tree: non-zero with cmake's message;
#    repaired, the next run configures again and builds.
fresh=$work/fresh
make_tree "$fresh"
echo 'message(FATAL_ERROR "configure broken on purpose")' >>"$fresh/CMakeLists.txt"
out=$(build_in "$fresh")
grep -q '^status 0$' <<<"$out" && fail "a tree that does not configure counted as built: $out"
grep -q 'configure broken on purpose' <<<"$out" || fail "cmake's message is missing: $out"
sed -i '/configure broken on purpose/d' "$fresh/CMakeLists.txt"
out=$(build_in "$fresh")
grep -q '^status 0$' <<<"$out" || fail "the repaired tree did not build: $out"
[ -x "$fresh/build/mimosa-rush" ] || fail "the repaired tree's program was not built"

# 6. Packages the package sources do not have: a fuzz one is left out with a warning that the
#    fuzz stage will be skipped; a required one stops the set-up, naming it. (Only the check
#    runs here: nothing is installed.)
absent=mimosa-no-such-package-for-the-test
out=$(bash -c '. "$1"; MIMOSA_FUZZ_PACKAGES+=("$2"); mimosa_installable_missing "$2" bash; echo "status $?"' \
  _ "$src/scripts/setup.sh" "$absent" 2>&1)
grep -q '^bash$' <<<"$out" || fail "an installable package was dropped: $out"
grep -q '^status 0$' <<<"$out" || fail "a fuzz package the sources lack stopped the set-up: $out"
grep -q "WARNING: .*$absent.*fuzz stage of ./test will be skipped" <<<"$out" || fail "no warning for the fuzz package: $out"
out=$(bash -c '. "$1"; mimosa_installable_missing "$2" bash; echo "went on"' _ "$src/scripts/setup.sh" "$absent" 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "a required package the sources lack did not stop the set-up: $out"
grep -q 'went on' <<<"$out" && fail "the set-up went on without a required package: $out"
grep -q "no Debian package $absent" <<<"$out" || fail "the message does not name the package: $out"
# The list holds the fuzz stage's compiler and runtime, so every machine that can, fuzzes.
out=$(bash -c '. "$1"; for p in "${MIMOSA_FUZZ_PACKAGES[@]}"; do [[ " ${MIMOSA_PACKAGES[*]} " == *" $p "* ]] || echo "$p"; done' \
  _ "$src/scripts/setup.sh")
[ -z "$out" ] || fail "fuzz packages missing from MIMOSA_PACKAGES: $out"

# 7. The deb-src entry the browser build's FreeType needs: copied from the machine's own entry
#    for Debian's main archive in the form it has (a deb822 stanza or a one-line list), never
#    from the security archive, and nothing to add when one is there already.
sources=$work/apt
mkdir -p "$sources/sources.list.d"
cat >"$sources/sources.list.d/debian.sources" <<'EOF'
Types: deb
# a snapshot comment
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main

Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
entry=$(MIMOSA_SOURCES_DIR=$sources bash -c '. "$1"; mimosa_has_source_entries && echo has; mimosa_source_entry' _ "$src/scripts/setup.sh")
expected="$sources/sources.list.d/mimosa-rush-src.sources
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
[ "$entry" = "$expected" ] || fail "the deb822 source entry is not the main archive's: $entry"
rm "$sources/sources.list.d/debian.sources"
printf '%s\n' 'deb http://security.debian.org/debian-security bookworm-security main' \
  'deb [arch=amd64] http://deb.debian.org/debian bookworm main' >"$sources/sources.list"
entry=$(MIMOSA_SOURCES_DIR=$sources bash -c '. "$1"; mimosa_source_entry' _ "$src/scripts/setup.sh")
[ "$entry" = "$sources/sources.list.d/mimosa-rush-src.list
deb-src [arch=amd64] http://deb.debian.org/debian bookworm main" ] || fail "the one-line source entry is wrong: $entry"
echo 'deb-src http://deb.debian.org/debian bookworm main' >>"$sources/sources.list"
MIMOSA_SOURCES_DIR=$sources bash -c '. "$1"; mimosa_has_source_entries' _ "$src/scripts/setup.sh" ||
  fail "an existing deb-src line was not seen"

# 8. ./test's stages and summary, on a tree whose presets are plain builds: one line per stage
#    with its own counts (a skipped test apart), a final count over every stage, and a
#    non-zero exit for one failed test even though the later stages pass.
staged=$work/staged
make_tree "$staged"
cat >>"$staged/CMakeLists.txt" <<'EOF'
enable_testing()
add_executable(brindle-tests main.cpp)
add_executable(romp-tests main.cpp)
foreach(target readwave-fuzz soundconversion-fuzz bestscore-fuzz fontchoice-fuzz pngdecode-fuzz)
  add_executable(${target} fuzz.cpp)
endforeach()
add_test(NAME MusicTest.Plays COMMAND true)
add_test(NAME Other.Passes COMMAND true)
add_test(NAME Other.Skips COMMAND sh -c "exit 77")
set_tests_properties(Other.Skips PROPERTIES SKIP_RETURN_CODE 77)
if(PROBE_FAIL)
  add_test(NAME Other.Fails COMMAND false)
endif()
EOF
# libFuzzer's last words, from a stand-in that runs no input.
cat >"$staged/fuzz.cpp" <<'EOF'
#include <cstdio>
int main() { std::fprintf(stderr, "Done 100000 runs in 0 second(s)\n"); return 0; }
EOF
cat >"$staged/CMakePresets.json" <<'EOF'
{
  "version": 6,
  "configurePresets": [
    { "name": "default", "binaryDir": "${sourceDir}/build", "cacheVariables": { "PROBE_FAIL": "ON" } },
    { "name": "windows", "binaryDir": "${sourceDir}/build-windows" },
    { "name": "asan", "binaryDir": "${sourceDir}/build-asan" },
    { "name": "tsan", "binaryDir": "${sourceDir}/build-tsan" },
    { "name": "fuzz", "binaryDir": "${sourceDir}/build-fuzz" },
    { "name": "web", "binaryDir": "${sourceDir}/build-web" }
  ]
}
EOF
mkdir -p "$staged/fuzz/seeds" && touch "$staged/fuzz/wave.dict"
out=$("$staged/test" 2>&1 </dev/null)
status=$?
[ "$status" -ne 0 ] || fail "./test ended with 0 with a failed test"
summary=$(sed -n '/^== summary$/,$p' <<<"$out")
expect_line() {
  grep -qE "$1" <<<"$summary" || fail "no summary line matching '$1': $summary"
}
expect_line '^default +2 passed, 1 failed, 1 skipped \('
expect_line '^windows +2 passed, 0 failed, 1 skipped \('
expect_line '^sanitizers +2 passed, 0 failed, 1 skipped \('
expect_line '^thread sanitizer +1 passed, 0 failed \('
# Where clang and its fuzzer runtime cannot be installed, the stage says so on its own line.
expect_line '^fuzz +(5 passed, 0 failed \(|0 passed, 0 failed, 5 skipped .*SKIPPED)'
expect_line '^web +2 passed, 0 failed, 1 skipped \('
last=$(tail -n 1 <<<"$out")
[[ "$last" =~ ^(9|14)\ passed,\ 1\ failed$ ]] || fail "the last line is not the count over every stage: $last"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "every check passed"
