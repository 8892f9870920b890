#!/usr/bin/env bash
# Sets up a fresh machine, builds the plug-ins and shows them working.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
# Each stage adds a short demonstration of what it built.
for demo in scripts/demo.d/*.sh; do
  [ -e "$demo" ] || continue
  bash "$demo"
done
