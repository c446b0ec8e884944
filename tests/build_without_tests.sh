#!/usr/bin/env bash
# build_without_tests.sh -- with -DBUILD_TESTING=OFF the game and the runner configure and build
# as if GoogleTest and Google Benchmark were not installed, and no test target is made. The build
# folder lies outside the source tree: its programs find the source's data/ from anywhere.
# Run from the repo root (the programs given as arguments are not used).
set -uo pipefail

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Unoptimised, to build quickly; CMake fails any find_package of a disabled package marked REQUIRED.
cmake -S . -B "$tmp/build" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE= \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  >"$tmp/configure.log" 2>&1 || fail "configuring failed: $(cat "$tmp/configure.log")"
cmake --build "$tmp/build" --target help >"$tmp/targets"
grep -Eq '(varnox_tests|varnox_bench)$' "$tmp/targets" && fail "test targets exist: $(cat "$tmp/targets")"
cmake --build "$tmp/build" -j4 --target varnox varnox-sim >"$tmp/build.log" 2>&1 ||
  fail "building failed: $(tail -20 "$tmp/build.log")"
(cd / && env -u VARNOX_DATA_DIR "$tmp/build/varnox-sim" --frames 2 >/dev/null) ||
  fail "the runner built without tests does not run from /"
"$tmp/build/varnox" --version >/dev/null || fail "the game built without tests does not run"
echo "PASS"
