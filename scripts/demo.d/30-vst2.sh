#!/usr/bin/env bash
# Both VST2 plug-ins at work: the project's test host loads each one through
# its exported entry, plays C3 and prints the chord that comes back.
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
BUILD="${CORVANE_BUILD:-$ROOT/build/default}"
export CORVANE_APPSUPPORT_DIR="$BUILD/demo-appsupport"
mkdir -p "$CORVANE_APPSUPPORT_DIR"

echo "== CorvaneVST (Linux x86_64 shared object, macOS layer on GNUstep)"
timeout 60 "$BUILD/tests/vst2/vst2_test_host" "$BUILD/formats/CorvaneVST.so" --play || exit 1

echo "== Corvane32.dll (32-bit Windows, under wine)"
export WINEPREFIX="$ROOT/build/wine32" WINEARCH=win32 WINEDEBUG=-all DISPLAY=
timeout 120 wine "$BUILD/win32/vst2_test_host.exe" "$BUILD/win32/Corvane32.dll" --play
rc=$?
timeout 30 wineserver -k 2>/dev/null || true
exit $rc
