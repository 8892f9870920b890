#!/usr/bin/env bash
# Runs a GNUstep GUI test under its own Xvfb display. GNUstep's pasteboard
# server (gpbs) is one per user and lives on the display of the program that
# started it: when that display (another test's) ends, gpbs goes, and a panel
# that was talking to it fails with "Broken pipe". Only that failure is run
# once more; any other failure stands.
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for attempt in 1 2; do
  xvfb-run -a -s "-screen 0 1280x1024x24" "$@" >"$log" 2>&1
  status=$?
  grep -v "Failed to determine offsets\|autorelease called without pool" "$log"
  if [ $status -eq 0 ] || ! grep -q "write attempt failed - Broken pipe" "$log"; then exit $status; fi
  echo "-- the pasteboard server went away during the run (another display ended): once more"
done
exit $status
