#!/usr/bin/env bash
# Fuzzes the state-blob loader and the engine for a bounded time each, with
# corpora seeded from valid blobs and MIDI streams. FUZZ_SECONDS overrides
# the time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
BUILD=$ROOT/build/fuzz
SECONDS_PER_TARGET=${FUZZ_SECONDS:-60}

CC=clang CXX=clang++ cmake -S fuzz -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j 8 --target corvane_fuzz_state corvane_fuzz_engine corvane_fuzz_seeds

WORK=$BUILD/run
rm -rf "$WORK"
mkdir -p "$WORK/state" "$WORK/engine" "$WORK/artifacts"
"$BUILD/corvane_fuzz_seeds" "$WORK/state" "$WORK/engine"

status=0
for target in state engine; do
  echo "fuzz: $target for ${SECONDS_PER_TARGET}s"
  if ! timeout $((SECONDS_PER_TARGET + 120)) "$BUILD/corvane_fuzz_$target" \
      -max_total_time="$SECONDS_PER_TARGET" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$WORK/artifacts/$target-" "$WORK/$target" \
      >"$WORK/$target.log" 2>&1; then
    echo "fuzz: $target FAILED; last lines of $WORK/$target.log:"
    tail -40 "$WORK/$target.log"
    status=1
  else
    grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "$WORK/$target.log" | tail -2 || true
  fi
done
exit $status
