#!/usr/bin/env bash
# The macOS VST2 plug-in's editor open in the project's test host on GNUstep
# (under Xvfb): its screenshot is saved as a PNG.
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
BUILD="${CORVANE_BUILD:-$ROOT/build/default}"
export CORVANE_APPSUPPORT_DIR="$BUILD/demo-appsupport"
mkdir -p "$CORVANE_APPSUPPORT_DIR"
shot="$BUILD/corvane-editor.png"

echo "== CorvaneVST's editor in a GNUstep window"
timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$BUILD/tests/mac_view/mac_editor_host" "$BUILD/formats/CorvaneVST.so" shot "$shot" 2>/dev/null || exit 1
echo "screenshot of the open editor: $shot"
