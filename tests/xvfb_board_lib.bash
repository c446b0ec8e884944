# xvfb_board_lib.bash -- what the real-window board checks share: scratch XDG folders, settings
# naming a board on a free loopback port, the real varnox-board there, and the overlay's notice.
# Sourced after xvfb_lib.bash by tests/xvfb_board*.sh, with $game set.

require_tools Xvfb xdotool convert curl /usr/bin/python3
board_program=$(dirname "$game")/varnox-board
if [ ! -x "$board_program" ]; then
  echo "SKIP: no varnox-board beside the game"
  exit 77
fi

export HOME=$tmp/home XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
export XDG_CACHE_HOME=$tmp/cache XDG_STATE_HOME=$tmp/state SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_CONFIG_HOME/varnox"
outbox=$XDG_DATA_HOME/varnox/outbox
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
url=http://127.0.0.1:$port
printf '[board]\nurl = %s\nname = ACE\n' "$url" >"$XDG_CONFIG_HOME/varnox/settings.ini"

board_pid=""
second_pid=""
hang_pid=""
# Ends process group $1 (a board, a second game, a board that never answers), if any.
end_group() {
  [ -n "$1" ] || return 0
  kill -TERM -- "-$1" 2>/dev/null
  for _ in $(seq 50); do pgrep -g "$1" >/dev/null || break; sleep 0.1; done
  kill -KILL -- "-$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
trap 'end_group "$second_pid"; end_group "$board_pid"; end_group "$hang_pid"; cleanup' EXIT

# The board on $port with its database in the scratch folder, in a process group of its own.
start_board() {
  set -m
  "$board_program" serve --listen "127.0.0.1:$port" --database "sqlite:$tmp/board.db" \
    >>"$tmp/board.log" 2>&1 &
  board_pid=$!
  set +m
  wait_for 300 curl -sf "$url/api/v1/boards/1" || { cat "$tmp/board.log"; fail "the board did not answer"; }
}

# A board on $port that takes up to $1 connections and never answers, in a process group of its
# own (hang_pid).
start_silent_board() {
  set -m
  /usr/bin/python3 -c '
import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(int(sys.argv[2])); print("up", flush=True)
held = [s.accept() for _ in range(int(sys.argv[2]))]
time.sleep(120)' "$port" "$1" >"$tmp/hang.log" 2>&1 &
  hang_pid=$!
  set +m
  wait_for 50 grep -q up "$tmp/hang.log" || fail "the silent board did not start"
}

# From the title into play with the first ship; a still ship then meets its game over in about
# 90 s, when its replay goes to the board.
play_to_game_over() {
  sleep 1; press z; sleep 0.6; press z
}

# VARNOX_TEST_SHOTS=DIR keeps the screenshots of the notices there.
keep_shot() { [ -z "${VARNOX_TEST_SHOTS:-}" ] || { mkdir -p "$VARNOX_TEST_SHOTS" && cp "$1" "$VARNOX_TEST_SHOTS/$2"; }; }

run_state() { curl -sf "$url/api/v1/runs/$1" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["status"])'; }
run_accepted() { [ "$(run_state "$1")" = accepted ]; }
outbox_empty() { [ -z "$(ls -A "$outbox" 2>/dev/null)" ]; }
# "RANK NAME RUN" of the first entry on ship 1's board this week.
first_on_board() {
  curl -sf "$url/api/v1/boards/1?period=week" | /usr/bin/python3 -c \
    'import json, sys; e = json.load(sys.stdin)["entries"][0]; print(e["rank"], e["name"], e["run"])'
}
