#!/usr/bin/env bash
# command_line.sh -- the game's options and its data folder lookup, through the real programs: help
# and version, bad input (one clear line, its status, nothing written), and the lookup order.
# Arguments: the game, then the headless runner. Run from the repo root.
set -uo pipefail

game=$(realpath "$1")
sim=$(realpath "$2")
repo=$PWD
tmp=$(realpath "$(mktemp -d)")
chmod 755 "$tmp"  # the unreadable-folder case runs as nobody when run as root
trap 'chmod -R u+rwx "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

version=$(sed -n 's/^project(varnox VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt"

# Every run starts in an empty folder with an empty home, no display and no sound, so anything a
# run writes shows, and a run that wrongly starts ends at once.
mkdir -p "$tmp/cwd" "$tmp/home" "$tmp/out"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/config XDG_DATA_HOME=$tmp/home/data
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER VARNOX_DATA_DIR

# Runs a program in the empty folder; sets status, out and err.
run() {
  (cd "$tmp/cwd" && timeout 20 "$@" >"$tmp/stdout" 2>"$tmp/stderr")
  status=$?
  out=$(cat "$tmp/stdout")
  err=$(cat "$tmp/stderr")
}

nothing_written() {
  local written
  written=$(cd "$tmp" && find cwd home out -mindepth 1)
  [ -z "$written" ] || fail "$1 wrote: $written"
}

# Folders the lookup may meet: one without data/, one whose data/ is a file, one unreadable.
mkdir -p "$tmp/no_data" "$tmp/data_file" "$tmp/locked/data"
touch "$tmp/data_file/data"
chmod 000 "$tmp/locked/data"

run "$game" --help
[ "$status" -eq 0 ] || fail "--help ended with $status"
[[ "$out" == "usage: varnox "* && "$out" == *"--scale N"* && "$out" == *"--data DIR"* ]] ||
  fail "--help printed: $out"
[ -z "$err" ] || fail "--help wrote to stderr: $err"
run "$game" --version
[ "$status" -eq 0 ] && [ "$out" = "varnox $version" ] && [ -z "$err" ] ||
  fail "--version: status $status, printed '$out' '$err'"
nothing_written "--help and --version"

# option words | status | the one line on stderr (a pattern)
bad_cases=(
  "--bogus|2|varnox: unknown option --bogus"
  "-x|2|varnox: unknown option -x"
  "--scale 0|2|varnox: --scale wants a whole number from 1 to 64, not '0'"
  "--scale abc|2|varnox: --scale wants a whole number from 1 to 64, not 'abc'"
  "--scale 2x|2|varnox: --scale wants a whole number from 1 to 64, not '2x'"
  "--scale|2|varnox: --scale needs a value"
  "--scale 2 --scale 3|2|varnox: --scale given twice with different values"
  "--rotate 180|2|varnox: --rotate wants 0, 90 or 270, not '180'"
  "--rotate 90 --rotate 270|2|varnox: --rotate given twice with different values"
  "--game 2|2|varnox: --game needs --replay FILE"
  "--replay $repo/fuzz/corpus/replay/two_games.replay --game 0|2|varnox: --game wants a whole number from 1, not '0'"
  "--replay $repo/fuzz/corpus/replay/two_games.replay --game 1 --frame 9|2|varnox: --game and --frame cannot both be given"
  "--window --fullscreen|2|varnox: --fullscreen and --window given twice with different values"
  "--data $tmp/a --data $tmp/b|2|varnox: --data given twice with different values"
  "--data=|2|varnox: --data needs a value"
  "--dump-final $tmp/out/final --scale 0|2|varnox: --scale wants *"
  "stray|2|varnox: unexpected argument 'stray'"
  "--data $tmp/no_data|1|varnox: --data $tmp/no_data: no readable data/ folder there"
  "--data $tmp/data_file|1|varnox: --data $tmp/data_file: no readable data/ folder there"
  "--data $tmp/missing --window|1|varnox: --data $tmp/missing: no readable data/ folder there"
  "--data $tmp/locked --dump-final $tmp/out/final|1|varnox: --data $tmp/locked: no readable data/ folder there"
)
for case in "${bad_cases[@]}"; do
  IFS='|' read -r words want_status want_line <<<"$case"
  read -ra args <<<"$words"
  # Root reads any folder: the unreadable one is tried as nobody, with a copy of the game that
  # nobody can reach wherever the tree is.
  program=("$game")
  if [[ "$words" == *locked* && $(id -u) -eq 0 ]]; then
    cp "$game" "$tmp/game_for_nobody"
    program=(setpriv --reuid=nobody --regid=nogroup --clear-groups "$tmp/game_for_nobody")
  fi
  run "${program[@]}" "${args[@]}"
  first=$(head -n 1 <<<"$err")
  [ "$status" -eq "$want_status" ] || fail "'$words' ended with $status, not $want_status: $err"
  # shellcheck disable=SC2053 # the wanted line is a pattern
  [[ "$first" == $want_line ]] || fail "'$words' said '$first', not '$want_line'"
  if [ "$want_status" -eq 2 ]; then
    [ "$(sed -n 2p <<<"$err")" = "usage: varnox [options]" ] || fail "'$words' gave no usage: $err"
  else
    [ "$(wc -l <<<"$err")" -eq 1 ] || fail "'$words' said more than one line: $err"
  fi
  [ -z "$out" ] || fail "'$words' printed on stdout: $out"
  nothing_written "'$words'"
done

# The lookup order, through copies of the runner outside the tree with data/ placed around them.
# Each copy's frame is the build tree's title frame once it found the real data/.
"$sim" --frames 300 --shot "200:$tmp/reference.png" >/dev/null 2>&1 ||
  fail "the runner in the build tree did not run"
place_runner() {  # $1: prefix; copies the runner to $1/bin and returns its path
  mkdir -p "$1/bin"
  cp "$sim" "$1/bin/varnox-sim"
  echo "$1/bin/varnox-sim"
}
installed=$(place_runner "$tmp/prefix")
mkdir -p "$tmp/prefix/share/varnox"
ln -s "$repo/data" "$tmp/prefix/share/varnox/data"
bare=$(place_runner "$tmp/bare/deep/down")
beside=$(place_runner "$tmp/beside")
ln -s "$repo/data" "$tmp/beside/bin/data"

# runner | VARNOX_DATA_DIR | extra option words | what the case shows
lookup_cases=(
  "$installed||| the prefix's share/varnox"
  "$bare|$repo|| VARNOX_DATA_DIR"
  "$beside||| the executable's own folder"
  "$bare|$tmp/no_data|--data $repo| --data before VARNOX_DATA_DIR"
  "$installed|$tmp/no_data|| VARNOX_DATA_DIR without data/ falls through"
)
for case in "${lookup_cases[@]}"; do
  IFS='|' read -r runner env words what <<<"$case"
  read -ra args <<<"$words"
  rm -f "$tmp/shot.png"
  run env ${env:+VARNOX_DATA_DIR="$env"} "$runner" "${args[@]}" --frames 300 \
    --shot "200:$tmp/shot.png"
  [ "$status" -eq 0 ] || fail "$what: the runner ended with $status: $err"
  cmp -s "$tmp/shot.png" "$tmp/reference.png" || fail "$what: not the title frame"
done
rm -f "$tmp/shot.png"
rm -rf "$tmp/home/.cache"  # where the runs above remembered the font: the runs below must not

# Nowhere to find data/: one line naming every place, status 1, and the runner's outputs untouched.
run env VARNOX_DATA_DIR="$tmp/no_data" "$bare" --dump "$tmp/out/dump.json" --trace "$tmp/out/trace" \
  --shot "1:$tmp/out/shot.png"
[ "$status" -eq 1 ] || fail "with no data anywhere the runner ended with $status: $err"
places=("$tmp/no_data/data" "$tmp/bare/deep/down/share/varnox/data" "$tmp/bare/deep/down/bin/data"
  "$tmp/bare/deep/down/data" "$tmp/bare/deep/data" "./data")
want="varnox-sim: cannot find the game's data; looked in $(IFS=,; echo "${places[*]}" | sed 's/,/, /g')"
[ "$err" = "$want" ] || fail "with no data anywhere the runner said: $err"
nothing_written "the runner with no data"
run "$sim" --data "$tmp/no_data" --dump "$tmp/out/dump.json" --shot "1:$tmp/out/shot.png"
[ "$status" -eq 1 ] || fail "the runner with a bad --data ended with $status"
nothing_written "the runner with a bad --data"
echo "PASS"
