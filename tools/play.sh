#!/usr/bin/env bash
# Sets up, builds and starts the game from the repository's root (it reads ./data/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target varnox
exec ./build/default/varnox
