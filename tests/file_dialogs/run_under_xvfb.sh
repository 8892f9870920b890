#!/usr/bin/env bash
# Runs a GNUstep GUI test under its own Xvfb display. GNUstep's servers
# (the pasteboard gpbs, the notification centre gdnc) are one per user: when
# another program's display ends or it restarts them, a panel that was talking
# to one fails with "Broken pipe". Only that failure is run again, at most
# twice; any other failure stands.
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for attempt in 1 2 3; do
  xvfb-run -a -s "-screen 0 1280x1024x24" "$@" >"$log" 2>&1
  status=$?
  grep -v "Failed to determine offsets\|autorelease called without pool" "$log"
  if [ $status -eq 0 ] || ! grep -q "write attempt failed - Broken pipe" "$log"; then exit $status; fi
  echo "-- a GNUstep server went away during the run: again"
  sleep 1
done
exit $status
