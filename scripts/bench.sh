#!/usr/bin/env bash
# The engine's cost per MIDI event through the built plug-in's VST2 entry:
# instructions per event under callgrind (machine-independent) and CPU time
# per event under Google Benchmark, for the default triad, all 49 intervals
# constrained, a block without an event and the worst case (49 intervals
# retriggered: 98 messages per event). Prints one table. A benchmark, not a
# test: it reports figures and never fails on one.
#
#   scripts/bench.sh                 this tree
#   scripts/bench.sh --before REV    also REV's plug-in, built from git, in the same run
#   scripts/bench.sh --no-time       callgrind only
#
# When lilv and x42's MIDI Chord LV2 plug-in are installed, it is measured
# beside (triad, its 12 notes, empty block, its 12 notes struck again and again).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BEFORE=""
TIME=1
while [ $# -gt 0 ]; do
  case "$1" in
    --before) BEFORE=$2; shift 2 ;;
    --no-time) TIME=0; shift ;;
    *) echo "usage: $0 [--before REV] [--no-time]" >&2; exit 2 ;;
  esac
done
command -v valgrind >/dev/null || { echo "bench: valgrind is missing (scripts/setup.sh installs it)" >&2; exit 1; }

cmake --preset default >/dev/null
cmake --build --preset default -j8 --target CorvaneVST corvane_event_cost >/dev/null
TOOL=$ROOT/build/default/tests/bench/corvane_event_cost
WORK=$ROOT/build/bench
mkdir -p "$WORK/appsupport"
export CORVANE_APPSUPPORT_DIR=$WORK/appsupport

# name|kind|plug-in
PLUGINS=("now|vst2|$ROOT/build/default/formats/CorvaneVST.so")
if [ -n "$BEFORE" ]; then
  SRC=$WORK/before-src
  rm -rf "$SRC" && mkdir -p "$SRC"
  git archive "$BEFORE" | tar -x -C "$SRC"
  ln -s "$ROOT/third_party" "$SRC/third_party"
  cmake -S "$SRC" -B "$WORK/before-build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TESTS=OFF >/dev/null
  cmake --build "$WORK/before-build" -j8 --target CorvaneVST >/dev/null
  PLUGINS=("before|vst2|$WORK/before-build/formats/CorvaneVST.so" "${PLUGINS[@]}")
fi
X42=http://gareus.org/oss/lv2/midifilter#midichord
if command -v lv2ls >/dev/null && lv2ls 2>/dev/null | grep -x "$X42" >/dev/null && "$TOOL" run lv2 "$X42" empty 1 >/dev/null 2>&1; then
  PLUGINS+=("x42|lv2|$X42")
fi

CASES=(triad all49 empty worst)
BLOCKS=2000
declare -A IR OUT NS
for p in "${PLUGINS[@]}"; do
  IFS='|' read -r name kind where <<<"$p"
  for c in "${CASES[@]}"; do
    out=$WORK/callgrind.$name.$c
    line=$(valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*RunBlocks*' \
      --callgrind-out-file="$out" "$TOOL" run "$kind" "$where" "$c" $BLOCKS 2>/dev/null | grep '^blocks')
    total=$(grep -E '^(summary|totals):' "$out" | head -1 | awk '{print $2}')
    IR[$name.$c]=$((total / BLOCKS))
    OUT[$name.$c]=$(echo "$line" | awk -v b=$BLOCKS '{printf "%.1f", $4 / b}')
  done
done

if [ $TIME = 1 ]; then
  args=()
  for p in "${PLUGINS[@]}"; do
    IFS='|' read -r name kind where <<<"$p"
    args+=("$kind:$name=$where")
  done
  "$TOOL" bench "${args[@]}" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null >"$WORK/time.csv" || true
  # One iteration is one block: the CPU time column is the time per event.
  while IFS=, read -r bname _ _ ns _; do
    case "$bname" in
      */*_median) key=${bname%_median}; NS[${key%%/*}.${key#*/}]=$ns ;;
    esac
  done < <(grep '_median' "$WORK/time.csv" | sed 's/"//g')
fi

printf '%-8s %-6s %14s %14s %10s\n' plug-in case instr/event ns/event out/event
for p in "${PLUGINS[@]}"; do
  IFS='|' read -r name _ _ <<<"$p"
  for c in "${CASES[@]}"; do
    ns=${NS[$name.$c]:-}
    [ -n "$ns" ] && ns=$(printf '%.1f' "$ns")
    printf '%-8s %-6s %14s %14s %10s\n' "$name" "$c" "${IR[$name.$c]}" "${ns:--}" "${OUT[$name.$c]}"
  done
done
echo "(one event per 256-frame block; the empty case is per block; the host loop's own 60 or so instructions"
echo " per block are included; x42's all49 and worst are its 12 notes, and it ignores a note struck again)"
