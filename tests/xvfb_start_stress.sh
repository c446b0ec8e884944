#!/usr/bin/env bash
# xvfb_start_stress.sh -- 200 starts of the game, 12 at a time, against one X server: every start
# must show its window. A start that shows none fails the check, with its threads' stacks and its
# output in the log. Prints the figures: starts, failures, wall time, slowest and median start.
# VARNOX_STRESS_STARTS and VARNOX_STRESS_SIDE_BY_SIDE change the counts.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$(realpath "$1")
source "$(dirname "$0")/xvfb_lib.bash"
require_tools Xvfb xdotool gdb
starts=${VARNOX_STRESS_STARTS:-200}
side_by_side=${VARNOX_STRESS_SIDE_BY_SIDE:-12}
export SDL_AUDIODRIVER=dummy

# Starts the game once, in a session of its own with folders of its own, and waits up to 60 s for
# its window; then ends it. Appends "INDEX SECONDS" or "INDEX failed" to $tmp/results.
one_start() {
  local index=$1 folder=$tmp/start$1 began pid shown=no
  mkdir -p "$folder"
  began=$(date +%s%N)
  XDG_DATA_HOME=$folder/data XDG_CONFIG_HOME=$folder/config setsid "$game" >"$folder/log" 2>&1 &
  pid=$!
  for _ in $(seq 600); do
    xdotool search --pid "$pid" --name '^Varnox$' >/dev/null 2>&1 && { shown=yes; break; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ "$shown" = yes ]; then
    echo "$index $(( ($(date +%s%N) - began) / 1000000 ))" >>"$tmp/results"
  else
    {
      echo "== start $index showed no window; $(kill -0 "$pid" 2>/dev/null && echo "still running" || echo "ended")"
      group_stacks "$pid"
      cat "$folder/log"
    } >"$folder/failure"
    echo "$index failed" >>"$tmp/results"
  fi
  kill -TERM -- "-$pid" 2>/dev/null
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL -- "-$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -rf "$folder/data" "$folder/config"
}

worker() {
  local index
  for ((index = $1; index < starts; index += side_by_side)); do one_start "$index"; done
}

start_xvfb
began=$SECONDS
workers=()
for ((w = 0; w < side_by_side; w++)); do
  worker "$w" &
  workers+=($!)
done
wait "${workers[@]}"
wall=$((SECONDS - began))

failed=$(grep -c ' failed$' "$tmp/results")
shown=$(grep -v ' failed$' "$tmp/results" | cut -d' ' -f2 | sort -n)
count=$(echo "$shown" | grep -c .)
median=$(echo "$shown" | sed -n "$(( (count + 1) / 2 ))p")
slowest=$(echo "$shown" | tail -n 1)
echo "starts: $((count + failed)) of $starts, $side_by_side at a time; failed: $failed; wall time: ${wall} s;" \
  "window shown after: median ${median:-?} ms, slowest ${slowest:-?} ms"
if [ "$failed" -ne 0 ] || [ $((count + failed)) -ne "$starts" ]; then
  cat "$tmp"/start*/failure 2>/dev/null
  fail "$failed of $starts starts showed no window"
fi
echo "PASS"
