#!/usr/bin/env bash
# The Audio Unit at work: the project's Audio Unit host loads the
# CorvaneAU.component bundle through its registration, plays C3 and prints
# the chord that comes back through the unit's MIDI output.
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD="${CORVANE_BUILD:-$(pwd)/build/default}"
export CORVANE_APPSUPPORT_DIR="$BUILD/demo-appsupport"
mkdir -p "$CORVANE_APPSUPPORT_DIR"

echo "== CorvaneAU (GNUstep bundle, macOS layer and Audio Unit adapter on the project's stand-ins)"
timeout 60 "$BUILD/tests/au/au_test_host" "$BUILD/formats/CorvaneAU.component" --play
