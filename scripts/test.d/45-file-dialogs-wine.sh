#!/usr/bin/env bash
# The Windows preset dialogs (GetOpenFileNameW / GetSaveFileNameW) and UTF-8
# file access under wine, with a display for the dialogs. Every wine call of
# the run is inside one bounded xvfb-run; the wineserver is stopped at the end.
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
WIN32_BUILD="${CORVANE_WIN32_BUILD:-$ROOT/build/default/win32}"
TEST_EXE="$WIN32_BUILD/win_file_dialogs_test.exe"

if [ ! -f "$TEST_EXE" ]; then
  echo "45-file-dialogs-wine: $TEST_EXE missing (build the default preset first)" >&2
  exit 1
fi
export WINEPREFIX="$ROOT/build/wine32" WINEARCH=win32 WINEDEBUG=-all,err+module
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "45-file-dialogs-wine: no 32-bit wine prefix in build/wine32 (run scripts/setup.sh)" >&2
  exit 1
fi

echo "-- wine $(basename "$TEST_EXE")"
timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" bash -c \
  'timeout 240 wine "$1"; rc=$?; timeout 30 wineserver -k 2>/dev/null; exit $rc' _ "$TEST_EXE"
status=$?
if [ $status -ne 0 ]; then echo "45-file-dialogs-wine: failed with $status" >&2; fi
exit $status
