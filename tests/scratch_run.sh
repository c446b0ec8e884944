#!/usr/bin/env bash
# scratch_run.sh -- the launcher every test runs through: HOME and the XDG folders in a fresh
# scratch folder, the test's status passed on, and every process the test started ended with it,
# also one that left the test's process group and session. Run from the repo root.
set -uo pipefail
fail() { echo "FAIL: $*"; exit 1; }

real_home=$(getent passwd "$(id -u)" | cut -d: -f6)
report=$(mktemp)
trap 'rm -f "$report"' EXIT

# shellcheck disable=SC2016
bash tests/run_in_scratch.bash bash -c '
  printf "%s\n" "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
  sleep 300 &
  echo "$!"
  setsid sleep 300 &
  echo "$!"
  exit 7' >"$report" 2>/dev/null
status=$?
[ "$status" -eq 7 ] || fail "the test's status 7 came back as $status"
mapfile -t lines <"$report"
scratch=$(dirname "${lines[0]}")
for folder in "${lines[@]:0:5}"; do
  [ "$(dirname "$folder")" = "$scratch" ] || fail "$folder is not in the scratch folder $scratch"
  case $folder in "$real_home"/*) fail "$folder is in the real home $real_home" ;; esac
done
[ ! -e "$scratch" ] || fail "the scratch folder $scratch was left behind"
for pid in "${lines[@]:5:2}"; do
  # A zombie waiting for its reaper has ended.
  state=$(ps -o stat= -p "$pid" 2>/dev/null)
  [ -z "$state" ] || [[ $state == Z* ]] || fail "process $pid ($(ps -o args= -p "$pid")) outlived its test"
done
echo "PASS"
