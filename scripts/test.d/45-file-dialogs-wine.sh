#!/usr/bin/env bash
# The Windows preset dialogs (GetOpenFileNameW / GetSaveFileNameW), UTF-8
# file access and the preset files of the whole Windows build under wine, with
# a display for the dialogs. Every wine call of
# the run is inside one bounded xvfb-run; the wineserver is stopped at the end.
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
WIN32_BUILD="${CORVANE_WIN32_BUILD:-$ROOT/build/default/win32}"
TEST_EXES=("$WIN32_BUILD/win_file_dialogs_test.exe" "$WIN32_BUILD/win_preset_files_test.exe")

for exe in "${TEST_EXES[@]}"; do
  if [ ! -f "$exe" ]; then
    echo "45-file-dialogs-wine: $exe missing (build the default preset first)" >&2
    exit 1
  fi
done
export WINEPREFIX="$ROOT/build/wine32" WINEARCH=win32 WINEDEBUG=-all,err+module
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "45-file-dialogs-wine: no 32-bit wine prefix in build/wine32 (run scripts/setup.sh)" >&2
  exit 1
fi

timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  source "$0"
  rc=0
  for exe in "$@"; do
    echo "-- wine $(basename "$exe")"
    run_wine_cases 120 "$exe" || { echo "45-file-dialogs-wine: $(basename "$exe") failed" >&2; rc=1; }
  done
  timeout 30 wineserver -k 2>/dev/null
  exit $rc' "$ROOT/scripts/lib/wine-cases.sh" "${TEST_EXES[@]}"
status=$?
if [ $status -ne 0 ]; then echo "45-file-dialogs-wine: failed with $status" >&2; fi
exit $status
