# run_in_scratch.bash -- runs one test with a home of its own and ends every process it started.
# CTest starts every test through it: `bash tests/run_in_scratch.bash COMMAND ARGS...`.
#
# HOME, the XDG folders and the temporary folder (TMPDIR, and TEST_TMPDIR for the unit tests) point
# into a fresh scratch folder, removed afterwards, so no test reads or writes the real user's
# settings, replays, scores or caches, and no temporary file of a test outlives it. The scratch
# folder may be passed through by other users, for the tests that run a database as one. The test runs in a session and
# process group of its own, marked in its environment; when it ends, that group is ended, and so is
# any process still carrying the mark (one that set up a group or session of its own, such as a
# daemon a library launched). Exits with the test's status.
set -u

scratch=$(mktemp -d "${TMPDIR:-/tmp}/varnox-test.XXXXXX") || exit 1
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
export XDG_CACHE_HOME=$scratch/cache XDG_STATE_HOME=$scratch/state
export TMPDIR=$scratch/tmp TEST_TMPDIR=$scratch/tmp/
mkdir -p "$HOME" "$TMPDIR"
chmod 711 "$scratch"
chmod 1777 "$TMPDIR"
mark="VARNOX_TEST_SCRATCH=$scratch"

# The processes carrying this run's mark; the launcher itself and its helpers do not.
marked() {
  grep -lzx -- "$mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
}

end_all() {
  local pids
  [ -n "${test_pid:-}" ] && kill -TERM -- "-$test_pid" 2>/dev/null
  pids=$(marked)
  # shellcheck disable=SC2086
  [ -n "$pids" ] && kill -TERM $pids 2>/dev/null
  for _ in $(seq 50); do
    [ -z "$(marked)" ] && break
    sleep 0.1
  done
  pids=$(marked)
  if [ -n "$pids" ]; then
    echo "run_in_scratch: killing what the test left running: $(ps -o pid=,comm= -p "${pids//$'\n'/,}" | tr -s ' \n' ' ')" >&2
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null
  fi
  chmod -R u+rwX "$scratch" 2>/dev/null
  rm -rf "$scratch"
}

trap 'end_all; exit 143' TERM INT HUP
env "$mark" setsid "$@" &
test_pid=$!
wait "$test_pid"
status=$?
end_all
exit "$status"
