#!/usr/bin/env bash
# Runs every test: the native suite, the same suite under ASan/UBSan, and the
# extra suites (cross-compiled, fuzzing) that later stages add to scripts/test.d/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
status=0
for preset in default asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" || status=1
done

# Additional suites, each a script that exits non-zero on failure.
if [ -d scripts/test.d ]; then
  for extra in scripts/test.d/*.sh; do
    [ -e "$extra" ] || continue
    echo "== $extra"
    bash "$extra" || status=1
  done
fi

if [ $status -ne 0 ]; then echo "test.sh: FAILED"; else echo "test.sh: all suites passed"; fi
exit $status
