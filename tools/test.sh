#!/usr/bin/env bash
# Sets up, builds and runs every test, optimised and under the sanitizers, then the web build's
# browser tests (their frame test compares with the default preset's runner), then fuzzes every
# reader for VARNOX_FUZZ_SECONDS (30) each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
for preset in ${VARNOX_PRESETS:-default asan web}; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$(nproc)"
  ctest --preset "$preset"
done
echo "== fuzz"
bash fuzz/run.sh "${VARNOX_FUZZ_SECONDS:-30}"
