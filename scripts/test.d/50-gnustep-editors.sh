#!/usr/bin/env bash
# The macOS editors on GNUstep under Xvfb, driven with real X input (xdotool),
# in the plain and the sanitizer builds: CorvaneVST's editor in the project's
# VST2 test host (its lifetime and pacing cases also run in ctest), and
# CorvaneAU's view in the project's Audio Unit host (made by the view factory,
# closed with its unit while still in the window). Logs and screenshots land
# under build/<preset>/tests/.
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
status=0

# run KIND LOG HOST ARGS...: one host under its own Xvfb, with a fresh
# preferences folder beside its log; the log's tail is shown when it fails.
run() {
  local kind=$1 log=$2
  shift 2
  export CORVANE_APPSUPPORT_DIR="$(dirname "$log")/$kind-appsupport"
  rm -rf "$CORVANE_APPSUPPORT_DIR"
  mkdir -p "$CORVANE_APPSUPPORT_DIR"
  echo "-- $preset: $(basename "$1") $kind"
  if timeout 300 xvfb-run -a -n 170 -s "-screen 0 1280x1024x24" "$@" >"$log" 2>&1; then
    grep -E "FAIL|passed|screenshot" "$log" | grep -v "offsets for style" || true
  else
    status=1
    tail -40 "$log" >&2
  fi
}

for preset in default asan; do
  BUILD="$ROOT/build/$preset"
  for needed in tests/mac_view/mac_editor_host formats/CorvaneVST.so tests/au/au_test_host \
                formats/CorvaneAU.component/CorvaneAU; do
    if [ ! -e "$BUILD/$needed" ]; then
      echo "50-gnustep-editors: $preset build lacks $needed (build the preset first)" >&2
      status=1
      continue 2
    fi
  done
  run drive "$BUILD/tests/mac_view/drive.log" \
    "$BUILD/tests/mac_view/mac_editor_host" "$BUILD/formats/CorvaneVST.so" drive
  run view "$BUILD/tests/au/view.log" \
    "$BUILD/tests/au/au_test_host" "$BUILD/formats/CorvaneAU.component" --view "$BUILD/tests/au"
done
exit $status
