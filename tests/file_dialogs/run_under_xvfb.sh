#!/usr/bin/env bash
# Runs a GNUstep GUI test under an Xvfb display and GNUstep servers of its own.
#   run_under_xvfb.sh FIRST_DISPLAY COMMAND...
# GNUstep starts its pasteboard (gpbs) and notification centre (gdnc) on
# demand, one per user, and finds them through the names in its temporary
# folder. A server that another program started quits when that program's
# display or last client goes, so a panel that found it fails with "Broken
# pipe". GNUstep takes the folder from TEMP: with one of the test's own, the
# servers it talks to are the ones it started, and they live as long as it.
# FIRST_DISPLAY: where the search for a free display starts, one per test, so
# that tests starting at once do not pick the same one.
set -uo pipefail
first=$1
shift
own=$(mktemp -d /tmp/corvane-gnustep-XXXXXX)
cleanup() {
  # A server still up is ended; each names its port after its process.
  for port in "$own"/NSMessagePort/ports/*; do
    pid=${port##*/}
    pid=${pid%%.*}
    [[ $pid =~ ^[0-9]+$ ]] || continue
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "TEMP=$own"; then kill "$pid" 2>/dev/null; fi
  done
  rm -rf "$own"
}
trap cleanup EXIT
TEMP=$own xvfb-run -a -n "$first" -s "-screen 0 1280x1024x24" "$@" 2>&1 |
  grep -v "Failed to determine offsets\|autorelease called without pool"
exit "${PIPESTATUS[0]}"
