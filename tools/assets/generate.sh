#!/usr/bin/env bash
# Regenerates every file in data/ and the icons in packaging/icons/ from the sources here, deterministically.
# Each make_*.py writes its own files; they run in name order from the repository's root.
set -euo pipefail
cd "$(dirname "$0")/../.."
for script in tools/assets/make_*.py; do
  [ -e "$script" ] || continue
  echo "== $script"
  /usr/bin/python3 "$script"
done
