#!/usr/bin/env bash
# The macOS VST2 plug-in's editor driven by real X input (xdotool) in the
# project's test host on GNUstep under Xvfb, in the plain and the sanitizer
# builds (the lifetime cases also run in ctest).
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
status=0
for preset in default asan; do
  BUILD="$ROOT/build/$preset"
  host="$BUILD/tests/mac_view/mac_editor_host"
  if [ ! -x "$host" ] || [ ! -f "$BUILD/formats/CorvaneVST.so" ]; then
    echo "50-mac-editor: $preset build lacks the test host or CorvaneVST.so (build the preset first)" >&2
    status=1
    continue
  fi
  export CORVANE_APPSUPPORT_DIR="$BUILD/tests/mac_view/drive-appsupport"
  rm -rf "$CORVANE_APPSUPPORT_DIR"
  mkdir -p "$CORVANE_APPSUPPORT_DIR"
  echo "-- $preset: mac_editor_host drive"
  timeout 300 xvfb-run -a -n 170 -s "-screen 0 1280x1024x24" "$host" "$BUILD/formats/CorvaneVST.so" drive \
    2>"$BUILD/tests/mac_view/drive.log" || { status=1; tail -40 "$BUILD/tests/mac_view/drive.log" >&2; }
done
exit $status
