#!/usr/bin/env bash
# The renderer's headless tests as a 32-bit Windows program under wine.
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
BUILD="$ROOT/build/render-win32"

if ! command -v i686-w64-mingw32-g++-posix >/dev/null || ! command -v wine >/dev/null; then
  echo "40-render-wine: mingw-w64 or wine missing (run scripts/setup.sh)" >&2
  exit 1
fi
mkdir -p "$BUILD"
log="$BUILD/build.log"
if ! { timeout 300 cmake -S "$ROOT/tests/render/win32" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" &&
       timeout 600 cmake --build "$BUILD" -j8 --target render_tests_win32; } >"$log" 2>&1; then
  tail -30 "$log" >&2
  echo "40-render-wine: the 32-bit build failed (log: $log)" >&2
  exit 1
fi

export WINEPREFIX="${CORVANE_WINEPREFIX:-$ROOT/build/wine32}" WINEARCH=win32 WINEDEBUG=-all DISPLAY=
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "40-render-wine: no 32-bit wine prefix in $WINEPREFIX (run scripts/setup.sh)" >&2
  exit 1
fi
echo "-- wine render_tests_win32.exe"
timeout 300 wine "$BUILD/render_tests_win32.exe" --gtest_brief=1
status=$?
wineserver -k >/dev/null 2>&1
[ $status -eq 0 ] || echo "40-render-wine: render_tests_win32.exe failed with $status" >&2
exit $status
