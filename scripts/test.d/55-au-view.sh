#!/usr/bin/env bash
# CorvaneAU's editor view in the project's Audio Unit host: made by the view
# factory, shown in a real window under Xvfb, driven with real X input
# (xdotool), closed with its unit while still in the window; in the plain and
# the sanitizer builds. Screenshots land in build/<preset>/tests/au/.
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
status=0
for preset in default asan; do
  BUILD="$ROOT/build/$preset"
  host="$BUILD/tests/au/au_test_host"
  bundle="$BUILD/formats/CorvaneAU.component"
  if [ ! -x "$host" ] || [ ! -f "$bundle/CorvaneAU" ]; then
    echo "55-au-view: $preset build lacks au_test_host or CorvaneAU.component (build the preset first)" >&2
    status=1
    continue
  fi
  export CORVANE_APPSUPPORT_DIR="$BUILD/tests/au/view-appsupport"
  rm -rf "$CORVANE_APPSUPPORT_DIR"
  mkdir -p "$CORVANE_APPSUPPORT_DIR"
  echo "-- $preset: au_test_host --view"
  timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$host" "$bundle" --view "$BUILD/tests/au" \
    >"$BUILD/tests/au/view.log" 2>&1 || status=1
  grep -v "offsets for style" "$BUILD/tests/au/view.log" | grep -E "FAIL|cases:|ERROR|screenshot" || true
  [ $status -eq 0 ] || tail -40 "$BUILD/tests/au/view.log" >&2
done
exit $status
