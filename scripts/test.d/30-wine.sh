#!/usr/bin/env bash
# The 32-bit Windows deliverable under wine: the VST2 test host drives
# Corvane32.dll through its exports, and the platform services test runs.
# Every wine call is bounded and runs inside one Xvfb (the script runs itself
# under xvfb-run); the wineserver is stopped at the end.
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
if [ -z "${CORVANE_WINE_XVFB:-}" ]; then
  CORVANE_WINE_XVFB=1 exec timeout 1200 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
WIN32_BUILD="${CORVANE_WIN32_BUILD:-$ROOT/build/default/win32}"

if [ ! -f "$WIN32_BUILD/Corvane32.dll" ]; then
  echo "30-wine: $WIN32_BUILD/Corvane32.dll missing (build the default preset first)" >&2
  exit 1
fi
export WINEPREFIX="$ROOT/build/wine32" WINEARCH=win32 WINEDEBUG=-all,err+module
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "30-wine: no 32-bit wine prefix in build/wine32 (run scripts/setup.sh)" >&2
  exit 1
fi

source "$ROOT/scripts/lib/wine-cases.sh"
status=0
run() {
  echo "-- wine $(basename "$1") ${*:2}"
  run_wine_cases 300 "$@"
  local rc=$?
  if [ $rc -ne 0 ]; then echo "30-wine: $(basename "$1") failed with $rc" >&2; status=1; fi
}
run "$WIN32_BUILD/win_services_test.exe"
run "$WIN32_BUILD/d3d9_backend_test.exe"
run "$WIN32_BUILD/win_clipboard_test.exe"
run "$WIN32_BUILD/win_window_test.exe"
run "$WIN32_BUILD/vst2_test_host.exe" "$WIN32_BUILD/Corvane32.dll"
# The editor in a host window, driven with xdotool; the test build of the DLL
# saves its frames here.
capture="$ROOT/build/default/editor-frame.bmp"
run "$WIN32_BUILD/editor_host_test.exe" "$WIN32_BUILD/Corvane32_capture.dll" "Z:${capture//\//\\}"

# Only system DLLs may be imported; the DLL draws with Direct3D 9, not OpenGL.
imports=$(i686-w64-mingw32-objdump -p "$WIN32_BUILD/Corvane32.dll" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
for dll in $imports; do
  case "$dll" in
    kernel32.dll|user32.dll|shell32.dll|ole32.dll|msvcrt.dll|gdi32.dll|advapi32.dll|d3d9.dll|comdlg32.dll) ;;
    *) echo "30-wine: Corvane32.dll imports $dll, not a system DLL" >&2; status=1 ;;
  esac
done
# The names table lists each export at its ordinal less the base (1).
exports=$(i686-w64-mingw32-objdump -p "$WIN32_BUILD/Corvane32.dll" | sed -n '/Ordinal\/Name Pointer/,$p')
grep -qi '^d3d9.dll$' <<<"$imports" || { echo "30-wine: Corvane32.dll does not import d3d9.dll" >&2; status=1; }
grep -q '\[   0\] MAIN$' <<<"$exports" || { echo "30-wine: MAIN is not export ordinal 1" >&2; status=1; }
grep -q '\[   1\] VSTPluginMain$' <<<"$exports" || { echo "30-wine: VSTPluginMain is not export ordinal 2" >&2; status=1; }

timeout 30 wineserver -k 2>/dev/null || true
exit $status
