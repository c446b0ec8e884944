#!/usr/bin/env bash
# Sets up, builds and runs every test, optimised and under the sanitizers, then the web build's
# browser tests (their frame test compares with the default preset's runner); links everything with
# link-time optimisation and -Werror=odr; then fuzzes every reader for VARNOX_FUZZ_SECONDS (30)
# each. The run fails if it changed anything in the real user's varnox folders or left a varnox
# program running.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

real_folders=("$HOME/.config/varnox" "$HOME/.local/share/varnox" "$HOME/.cache/varnox")
# Every file and folder under the real user's varnox folders, with its size, time and mode.
# A folder that does not exist (a fresh machine) lists nothing; find's status then is not a failure.
user_files() { { find "${real_folders[@]}" -printf '%p %y %s %T@ %m\n' 2>/dev/null || true; } | sort; }
# The varnox programs running now (zombies aside), as "PID NAME" lines.
our_programs() {
  ps -e -o pid=,stat=,comm= | awk '$2 !~ /^Z/ && $3 ~ /^varnox(-sim|-board)?$/ {print $1, $3}' | sort
}
files_before=$(user_files)
programs_before=$(our_programs)

check_traces() {
  local changed left
  changed=$(diff <(echo "$files_before") <(echo "$(user_files)") || true)
  left=$(comm -13 <(echo "$programs_before") <(our_programs))
  [ -z "$changed" ] || echo "FAIL: the tests changed the real user's varnox folders:" "$changed" >&2
  [ -z "$left" ] || echo "FAIL: the tests left these programs running:" "$left" >&2
  [ -z "$changed" ] && [ -z "$left" ]
}

for preset in ${VARNOX_PRESETS:-default asan web}; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$(nproc)"
  ctest --preset "$preset"
done
# Every program, test and fuzz target linked with link-time optimisation: a type or a function
# defined in two ways in one program (an ODR violation) fails the link.
echo "== lto"
cmake --preset lto >/dev/null
cmake --build --preset lto -j"$(nproc)"
# Its fuzz targets, built without libFuzzer, read their seeds once each, from a scratch folder that
# is also their TMPDIR (a target may write files, never into the source tree).
seeds_tmp=$(mktemp -d)
for target in "$PWD"/build/lto/fuzz_*; do
  name=${target##*/fuzz_}
  (cd "$seeds_tmp" && TMPDIR=$seeds_tmp bash "$OLDPWD/tests/run_in_scratch.bash" "$target" \
    "$OLDPWD/fuzz/corpus/$name"/* >/dev/null 2>&1) || { echo "FAIL: $target on its seeds"; exit 1; }
done
rm -rf "$seeds_tmp"
echo "== fuzz"
bash tests/run_in_scratch.bash bash fuzz/run.sh "${VARNOX_FUZZ_SECONDS:-30}"
echo "== traces"
check_traces
