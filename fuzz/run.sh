#!/usr/bin/env bash
# fuzz/run.sh SECONDS -- builds every fuzz target with clang and runs them side by side for
# SECONDS each; fails on any finding (crash, sanitizer report, leak, timeout, excessive memory).
# Targets are fuzz/targets/NAME.cpp; each starts from its seeds in fuzz/corpus/NAME and keeps what it
# learns in build/fuzz/corpus/NAME. Findings land in build/fuzz/findings/NAME.
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS}
cd "$(dirname "$0")/.."
build=$PWD/build/fuzz

# The project's own build of its folder libraries, with the fuzzer's coverage and the address and
# undefined sanitizers in every object; only the fuzz targets are built.
# A build folder configured from another source folder (fuzz/ alone, as it once was) starts anew.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DVARNOX_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link -fno-omit-frame-pointer" \
  -DCMAKE_C_FLAGS="$sanitizers -fsanitize=fuzzer-no-link -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build "$build" --target fuzz_all -j"${FUZZ_BUILD_JOBS:-$(nproc)}" >"$build/build.log" 2>&1 ||
  { cat "$build/build.log"; exit 1; }

mkdir -p "$build/logs"
export TMPDIR="$build/tmp"
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
names=()
for source in fuzz/targets/*.cpp; do
  name=$(basename "$source" .cpp)
  names+=("$name")
  mkdir -p "$build/corpus/$name" "fuzz/corpus/$name"
  rm -rf "$build/findings/$name" && mkdir -p "$build/findings/$name"
  # -close_fd_mask=3: the targets' own messages (a damaged file's line) stay out of the log; the
  # fuzzer and the sanitizers still report.
  "$build/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -close_fd_mask=3 \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/findings/$name/" \
    "$build/corpus/$name" "$PWD/fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1 &
done
failed=0
wait || true
printf '%-14s %12s %9s\n' target executions findings
for name in "${names[@]}"; do
  log="$build/logs/$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  findings=$(find "$build/findings/$name" -type f | wc -l)
  printf '%-14s %12s %9s\n' "$name" "${runs:-?}" "$findings"
  if [ "$findings" -ne 0 ] || ! grep -q "^Done [0-9]* runs" "$log"; then
    failed=1
    echo "== $name: see $log"
    tail -n 40 "$log"
  fi
done
rm -rf "$TMPDIR"
exit "$failed"
