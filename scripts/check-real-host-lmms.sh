#!/usr/bin/env bash
# Checks Corvane32.dll in a real Windows VST2 host under wine: LMMS 1.2.2's
# VeSTige instrument, which runs the DLL in its own wine process. Optional and
# not part of CI: installing LMMS is large. Run by scripts/check-real-host.sh.
#   scripts/check-real-host-lmms.sh [path/to/Corvane32.dll]
# What a musician does, each observed from outside the plug-in (a pass-through
# DLL, tests/real_host/vst2_call_log.cpp, logs what LMMS asks and gets):
# - load it and render a project with notes (no crash, no hang; the names and
#   the 23 parameters LMMS reads; the notes that reach the plug-in);
# - save a project from the GUI, edit the state in it, load it: the edited
#   state comes back through the plug-in (LMMS reads the edited values, and a
#   project saved again carries them in a state the plug-in wrote anew);
# - show the editor from LMMS's instrument window, click its bypass switch and
#   type into it: the switch reaches the saved project, the keys stay in the
#   editor (LMMS's own shortcuts do not fire); save a preset through the
#   editor's file dialog; choose a smaller GUI size (LMMS resizes the window);
#   quit (LMMS closes the editor and the plug-in).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

if [ "${1:-}" = "--inner" ]; then
  INNER=1
  WORK=$2
else
  INNER=0
  PLUGIN="${1:-$ROOT/build/default/win32/Corvane32.dll}"
  PLUGIN=$(readlink -f "$PLUGIN" 2>/dev/null || echo "$PLUGIN")
fi

# ---- outside the display: install, build the call log, lay out the files ----
if [ $INNER -eq 0 ]; then
  [ -f "$PLUGIN" ] || { echo "check-real-host-lmms: $PLUGIN missing (build first)" >&2; exit 1; }
  if ! command -v i686-w64-mingw32-g++-posix >/dev/null || ! command -v wine >/dev/null; then
    bash scripts/setup.sh
  fi
  if [ ! -x /usr/lib/i386-linux-gnu/lmms/RemoteVstPlugin ] || ! command -v lmms >/dev/null ||
     ! command -v xwininfo >/dev/null || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
    echo "check-real-host-lmms: installing Debian's lmms:i386 and its VST server (large, once)"
    DEBIAN_FRONTEND=noninteractive timeout 900 apt-get install -y -qq --no-install-recommends \
      lmms:i386 lmms-vst-server:i386 x11-utils xdotool imagemagick >/dev/null
  fi
  PREFIX="${CORVANE_WINEPREFIX:-$ROOT/build/wine32}"
  [ -f "$PREFIX/system.reg" ] || { echo "check-real-host-lmms: no wine prefix in $PREFIX (run scripts/setup.sh)" >&2; exit 1; }

  WORK=$(mktemp -d /tmp/corvane-lmms-XXXXXX)
  # A prefix of the run's own: the plug-in starts from no settings (the GUI
  # size chosen below is not left behind for other runs).
  export WINEPREFIX="$WORK/prefix"
  trap 'WINEPREFIX="$WORK/prefix" timeout 30 wineserver -k >/dev/null 2>&1 || true; rm -rf "$WORK"' EXIT
  cp -a "$PREFIX" "$WINEPREFIX"
  rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/Tallowbrook
  mkdir -p "$WORK/home/lmms" "$WORK/plain" "$WORK/logged"
  cp "$PLUGIN" "$WORK/plain/Corvane32.dll"
  cp "$PLUGIN" "$WORK/logged/Corvane32.dll"
  if ! timeout 300 i686-w64-mingw32-g++-posix -std=c++17 -O2 -Wall -shared -I"$ROOT" \
       -o "$WORK/logged/CorvaneCallLog.dll" "$ROOT/tests/real_host/vst2_call_log.cpp" \
       -static -static-libgcc -static-libstdc++ >"$WORK/call-log-build.txt" 2>&1; then
    cat "$WORK/call-log-build.txt" >&2
    echo "check-real-host-lmms: the call-log DLL did not build" >&2
    exit 1
  fi
  # A configured LMMS (no first-run dialog) with no sound or MIDI device.
  cat > "$WORK/home/.lmmsrc.xml" <<EOF
<?xml version="1.0"?>
<!DOCTYPE lmms-config-file>
<lmms version="1.2.2">
  <app configured="1" nommpz="1" disablebackup="1" nanhandler="1"/>
  <mixer audiodev="Dummy (no sound output)" mididev="Dummy (no MIDI support)" framesperaudiobuffer="256"/>
  <paths workingdir="$WORK/home/lmms/" vstdir="$WORK/plain/"/>
</lmms>
EOF
  status=0
  timeout 900 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inner "$WORK" || status=$?
  WINEPREFIX="$WINEPREFIX" timeout 30 wineserver -k >/dev/null 2>&1 || true
  # What LMMS logged and showed, kept for a look after the run.
  keep="$ROOT/build/check-real-host-lmms"
  rm -rf "$keep"; mkdir -p "$keep"
  cp "$WORK"/*.log "$WORK"/*.png "$WORK"/*.mmp "$WORK"/*.txt "$keep"/ 2>/dev/null || true
  if [ $status -ne 0 ]; then
    echo "check-real-host-lmms: FAILED (logs, projects and screenshots in $keep)"
    exit 1
  fi
  echo "check-real-host-lmms: LMMS $(dpkg-query -W -f '${Version}' lmms) loaded, rendered and restored Corvane32.dll"
  exit 0
fi

# ---- inside one X display: every wine and LMMS run of the check ----
export HOME="$WORK/home" WINEARCH=win32 WINEDEBUG=-all
export CORVANE_CALL_LOG="Z:${WORK//\//\\}\\calls.log"
PROJECT="python3 $ROOT/tests/real_host/lmms_project.py"
CALLS="$WORK/calls.log"
fail=0
LMMS_PID=

failed() { echo "check-real-host-lmms: $*" >&2; fail=1; }
wine_stop() { timeout 30 wineserver -k >/dev/null 2>&1 || true; }
# want LINE...: each line must appear, whole, in the call log.
want() {
  local line
  for line in "$@"; do grep -qxF -- "$line" "$CALLS" || failed "LMMS and the plug-in did not log: $line"; done
}
# line_of TEXT: the first line number of the call log with that whole line (0: none).
line_of() { local n; n=$(grep -nxF -- "$1" "$CALLS" | head -1 | cut -d: -f1); echo "${n:-0}"; }

render() {  # render PROJECT WAV
  local status=0
  timeout 120 lmms --allowroot render "$1" -o "$2" >"$WORK/render-$(basename "$1" .mmp).log" 2>&1 || status=$?
  wine_stop
  if [ $status -eq 124 ]; then failed "rendering $(basename "$1") hung"; return; fi
  [ $status -eq 0 ] || { failed "rendering $(basename "$1") exited with $status"; return; }
  # 44-byte header, then samples: the pattern lasts about two seconds.
  local size; size=$(stat -c %s "$2" 2>/dev/null || echo 0)
  [ "$size" -gt 100000 ] || failed "rendering $(basename "$1") wrote $size bytes"
}

gui_start() {  # gui_start PROJECT: LMMS's GUI with the project, until the plug-in's window exists
  cd "$WORK"
  lmms --allowroot "$1" >"$WORK/gui-$(basename "$1" .mmp).log" 2>&1 &
  LMMS_PID=$!
  cd "$ROOT"
  local i
  for i in $(seq 60); do
    # RemoteVstPlugin makes the plug-in's host window once the plug-in is loaded.
    if xdotool search --classname 'remotevstplugin.exe' >/dev/null 2>&1 &&
       xdotool search --name " - LMMS" >/dev/null 2>&1; then sleep 2; return 0; fi
    sleep 1
  done
  failed "LMMS did not load $(basename "$1") within a minute"
  return 1
}

gui_stop() {  # gui_stop [quit]: with quit, File > Quit first (LMMS closes the plug-in), then a kill
  [ -n "$LMMS_PID" ] || return 0
  local i
  if [ "${1:-}" = quit ]; then
    file_menu q
    for i in $(seq 20); do kill -0 "$LMMS_PID" 2>/dev/null || break; sleep 1; done
    kill -0 "$LMMS_PID" 2>/dev/null && failed "LMMS did not quit on File > Quit"
  fi
  kill "$LMMS_PID" 2>/dev/null || true
  for i in $(seq 10); do kill -0 "$LMMS_PID" 2>/dev/null || break; sleep 1; done
  kill -9 "$LMMS_PID" 2>/dev/null || true
  wait "$LMMS_PID" 2>/dev/null || true
  LMMS_PID=
  wine_stop
}

focus_lmms() {
  local w; w=$(xdotool search --name " - LMMS" | head -1)
  [ -n "$w" ] || return 0
  xdotool windowfocus --sync "$w" 2>/dev/null || xdotool windowfocus "$w" 2>/dev/null || true
}

# A key and a click as a hand makes them: held for a moment.
press() { local k; for k in "$@"; do xdotool keydown "$k"; sleep 0.08; xdotool keyup "$k"; sleep 0.1; done; }
# A lower-case Windows path typed key by key: xdotool's own Shift (for ":")
# stays down in wine for the keys after it, so Shift is pressed here.
type_path() {
  local text=$1 i c
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case "$c" in
      :) xdotool keydown shift; press semicolon; xdotool keyup shift; continue ;;
      '\') c=backslash ;; -) c=minus ;; .) c=period ;;
    esac
    press "$c"
  done
}
click_at() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.5; }
double_click_at() {
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool mousedown 1; sleep 0.06; xdotool mouseup 1; sleep 0.06; xdotool mousedown 1; sleep 0.06; xdotool mouseup 1
  sleep 0.5
}

# The plug-in's host window (RemoteVstPlugin's, holding the editor) as
# "ID WIDTH HEIGHT X Y STATE", X and Y on the screen.
# The X window tree as text (read whole: a grep -q on a pipe would cut it short).
window_tree() { xwininfo -root -tree 2>/dev/null || true; }
plugin_window() {
  local id; id=$(window_tree | awk '/"Corvane": \("remotevstplugin.exe"/ {print $1; exit}')
  [ -n "$id" ] || return 1
  local info; info=$(xwininfo -id "$id")
  echo "$id $(sed -n 's/^ *Width: *//p' <<<"$info") $(sed -n 's/^ *Height: *//p' <<<"$info")" \
    "$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info") $(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")" \
    "$(sed -n 's/^ *Map State: *//p' <<<"$info")"
}

# LMMS's File menu (its place in the menu bar of the default layout), then
# the item's key: s for Save, q for Quit. Through the menu, not Ctrl+S: a
# shortcut goes to the editor whenever LMMS's embedded editor has the focus.
file_menu() { focus_lmms; click_at 20 10; sleep 0.5; press "$1"; }

gui_save() {  # gui_save PROJECT [ctrl+s]: File > Save (or its shortcut) in LMMS's main window; waits for the file
  # Older than any save: a save shows as a new time.
  touch -d '-5 seconds' "$1"
  local before; before=$(stat -c %Y.%s "$1")
  if [ "${2:-}" = ctrl+s ]; then
    focus_lmms; sleep 0.5; xdotool keydown ctrl; press s; xdotool keyup ctrl
  else
    file_menu s
  fi
  local i
  for i in $(seq 20); do
    [ "$(stat -c %Y.%s "$1")" != "$before" ] && { sleep 1; return 0; }
    sleep 1
  done
  failed "${2:-File > Save} in LMMS did not save $(basename "$1")"
  return 1
}

shot() { import -window root "$WORK/$1.png" 2>/dev/null || true; }

trap 'gui_stop' EXIT

# In the loaded GUI: LMMS's instrument window, its "Show/hide GUI" button,
# then the editor itself.
editor_checks() {
  # LMMS's default layout on a 1280x1024 screen: the track's name button in
  # the song editor, then the button in the instrument window that opens.
  click_at 169 190
  click_at 717 358
  shot editor
  local id w h x y state
  if ! read -r id w h x y state < <(plugin_window) || [ "$state" != IsViewable ]; then
    failed "Show/hide GUI in LMMS's instrument window did not show the plug-in's window"
    return
  fi
  local rect; rect=$(sed -n 's/^edit get rect //p' "$CALLS" | tail -1)
  # RemoteVstPlugin's window is the editor rectangle plus a one-pixel border;
  # LMMS embeds it in a frame of the rectangle's size.
  local parent; parent=$(xwininfo -id "$id" -children | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  local frame; frame=$(xwininfo -id "$parent" | sed -n 's/^ *-geometry \([0-9]*x[0-9]*\).*/\1/p')
  echo "editor rectangle $rect; LMMS's frame $frame; the plug-in's window ${w}x$h at $x,$y"
  grep -E '^editor window ' "$CALLS" | head -2
  [ "$rect" = 800x515 ] || failed "the editor rectangle is $rect, not the default 800x515"
  [ "$frame" = "$rect" ] || failed "LMMS shows the editor in a frame of $frame, not $rect"
  [ "${w}x$h" = "$((800 + 2))x$((515 + 2))" ] || failed "the plug-in's window is ${w}x$h"
  grep -qE "^editor window [^ ]+ $rect visible=" "$CALLS" || failed "the editor's own window is not $rect"
  # Editor points at the default size: the bypass switch in the top bar, and
  # the MIDI channel field under it (double-click to type).
  local ex=$((x + 1)) ey=$((y + 1))
  echo "--- click the bypass switch" >> "$CALLS"
  # A tap, as a touchpad makes it: press and release at once, between two frames.
  xdotool mousemove $((ex + 761)) $((ey + 26)); sleep 0.3; xdotool click 1; sleep 0.5
  echo "--- type 5 into the MIDI channel field" >> "$CALLS"
  double_click_at $((ex + 746)) $((ey + 58))
  press BackSpace BackSpace 5 Return
  sleep 1
  echo "--- Ctrl+S typed into the editor" >> "$CALLS"
  touch -d '-5 seconds' "$WORK/edited.mmp"
  local before; before=$(stat -c %Y "$WORK/edited.mmp")
  xdotool keydown ctrl; press s; xdotool keyup ctrl
  sleep 3
  shot editor-used
  sed -n '/^--- click the bypass/,$p' "$CALLS" | grep -vE '^(in|get parameter) '
  # The switch was on (the edited state): a click turns it off, and LMMS is told.
  local clicked; clicked=$(sed -n '/^--- click the bypass/,/^--- type/p' "$CALLS")
  grep -qx "begin edit 0" <<<"$clicked" && grep -qx "automate 0 0" <<<"$clicked" &&
    grep -qx "end edit 0" <<<"$clicked" || failed "clicking the bypass switch did not switch bypass off in LMMS"
  grep -qx "automate 2 0.266667" <<<"$(sed -n '/^--- type 5/,/^--- Ctrl+S/p' "$CALLS")" ||
    failed "typing 5 into the MIDI channel field did not set MIDI channel 5 in LMMS"
  [ "$(stat -c %Y "$WORK/edited.mmp")" = "$before" ] ||
    failed "Ctrl+S typed into the editor reached LMMS (it saved the project)"

  # Save Preset: the plug-in's own file dialog in LMMS's process, a path
  # typed into it; the file holds what the editor set.
  echo "--- Save Preset" >> "$CALLS"
  click_at $((ex + 549)) $((ey + 26))
  local i
  for i in $(seq 10); do [[ "$(window_tree)" == *'"Save Corvane Preset"'* ]] && break; sleep 1; done
  sleep 1
  shot save-dialog
  if [[ "$(window_tree)" == *'"Save Corvane Preset"'* ]]; then
    # No window manager gives the new dialog the focus: a click in its file
    # name field does (the field's place in wine's dialog, from its corner).
    local dx dy
    read -r dx dy < <(window_tree | sed -n 's/.*"Save Corvane Preset".* +\(-\{0,1\}[0-9]*\)+\(-\{0,1\}[0-9]*\)$/\1 \2/p')
    click_at $((dx + 371)) $((dy + 303))
    # A folder whose name needs no Shift, typed as a Windows path.
    local presets="/tmp/corvane-lmms-presets-$$"
    rm -rf "$presets"; mkdir -p "$presets"
    type_path "z:\\tmp\\${presets##*/}\\mine.corvane"
    shot save-typed
    press Return
    for i in $(seq 10); do [ -s "$presets/mine.corvane" ] && break; sleep 1; done
    mv "$presets/mine.corvane" "$WORK/mine.corvane" 2>/dev/null || true
    rm -rf "$presets"
    if [ -s "$WORK/mine.corvane" ] && $PROJECT preset "$WORK/mine.corvane" > "$WORK/preset-params.txt"; then
      grep -E '^(Bypass|MidiCh|Hm1Keysw)=' "$WORK/preset-params.txt"
      grep -qx Bypass=0 "$WORK/preset-params.txt" && grep -qx MidiCh=5 "$WORK/preset-params.txt" &&
        grep -qx Hm1Keysw=50 "$WORK/preset-params.txt" || failed "the saved preset does not hold what the editor set"
    else
      failed "Save Preset in the editor wrote no preset file"
    fi
  else
    failed "Save Preset in the editor showed no file dialog"
  fi

  # Menu > GUI Size > "1 (Small)": the plug-in asks LMMS to resize its window.
  echo "--- Menu > GUI Size > 1 (Small)" >> "$CALLS"
  click_at $((ex + 165)) $((ey + 26))
  xdotool mousemove $((ex + 170)) $((ey + 55)); sleep 0.5
  click_at $((ex + 170)) $((ey + 55))
  xdotool mousemove $((ex + 490)) $((ey + 63)); sleep 0.5
  click_at $((ex + 490)) $((ey + 63))
  sleep 1
  shot editor-small
  sed -n '/^--- Menu > GUI Size/,$p' "$CALLS" | grep -vE '^(in|get parameter) '
  grep -qx "size window 640x412 -> 1" "$CALLS" || failed "choosing the small GUI size did not ask LMMS for 640x412"
  read -r id w h x y state < <(plugin_window) || true
  frame=$(xwininfo -id "$parent" | sed -n 's/^ *-geometry \([0-9]*x[0-9]*\).*/\1/p')
  echo "after the resize: the plug-in's window ${w}x$h, LMMS's frame $frame"
  [ "${w}x$h" = "$((640 + 2))x$((412 + 2))" ] || failed "after the resize the plug-in's window is ${w}x$h"
}

echo "== GUI: a new project saved from LMMS"
$PROJECT make "$WORK/first.mmp" "$WORK/plain/Corvane32.dll"
if gui_start "$WORK/first.mmp"; then
  shot first
  # LMMS's own shortcut, where LMMS has the focus: the editor checks below
  # show the same keys typed into the editor do not reach it.
  gui_save "$WORK/first.mmp" ctrl+s || true
fi
gui_stop
if ! grep -q 'chunk="' "$WORK/first.mmp"; then
  failed "the project saved from LMMS has no plug-in state"
  exit 1
fi
$PROJECT params "$WORK/first.mmp" > "$WORK/first-params.txt"
head -4 "$WORK/first-params.txt"
grep -qx 'Bypass=0' "$WORK/first-params.txt" && grep -qx 'MidiCh=1' "$WORK/first-params.txt" ||
  failed "the state saved from LMMS does not hold the defaults (bypass off, MIDI channel 1)"

echo "== render: the saved project, plain DLL"
render "$WORK/first.mmp" "$WORK/first.wav"

echo "== render: the same project through the call log"
$PROJECT make "$WORK/logged.mmp" "$WORK/logged/CorvaneCallLog.dll" "$WORK/first.mmp"
rm -f "$CALLS"
render "$WORK/logged.mmp" "$WORK/logged.wav"
cp "$CALLS" "$WORK/calls-render.txt" 2>/dev/null || true
if [ -f "$CALLS" ]; then
  want "entry -> effect" "unique id 4372766e, 23 parameters, 1 programs, 0 inputs, 0 outputs, flags 131" \
    "dispatch 0 index=0 value=0 -> 1" \
    'dispatch 45 index=0 -> 1 "Corvane"' 'dispatch 47 index=0 -> 1 "Tallowbrook"' 'dispatch 48 index=0 -> 1 "Corvane"' \
    "set chunk -> 1" "dispatch 12 index=0 value=1 -> 1" "dispatch 12 index=0 value=0 -> 1" \
    "in 90/60/63" "in 80/60/0" "in 90/64/63" "in 80/64/0" "dispatch 1 index=0 value=0 -> 1"
  names=$(grep -c '^dispatch 8 index=' "$CALLS" || true)
  reads=$(sed -n 's/^get parameter \([0-9]*\) -> .*/\1/p' "$CALLS" | sort -un | wc -l)
  echo "LMMS read $names parameter names and the values of $reads parameters"
  [ "$names" -ge 23 ] || failed "LMMS read $names parameter names, not 23"
  [ "$reads" -eq 23 ] || failed "LMMS read the values of $reads parameters, not 23"
  want 'dispatch 8 index=0 -> 1 "Bypass"' 'dispatch 8 index=2 -> 1 "MidiCh"' 'dispatch 8 index=22 -> 1 "Hm3CnOn"'
else
  failed "the call-log DLL wrote nothing: LMMS did not load it"
fi

echo "== render: the state edited in the project (bypass on, MIDI channel 7)"
$PROJECT edit "$WORK/logged.mmp" "$WORK/edited-logged.mmp" Bypass=1 MidiCh=7 Hm1Keysw=50
rm -f "$CALLS"
render "$WORK/edited-logged.mmp" "$WORK/edited.wav"
cp "$CALLS" "$WORK/calls-edited.txt" 2>/dev/null || true
if [ -f "$CALLS" ]; then
  # The values LMMS reads after handing the state back are the edited ones
  # (MIDI channel 7 of 1..16 is 6/15 = 0.4 normalised).
  set_at=$(line_of "set chunk -> 1")
  bypass_at=$(line_of "get parameter 0 -> 1")
  channel_at=$(line_of "get parameter 2 -> 0.4")
  grep -E '^(set chunk|get parameter [02] )' "$CALLS"
  [ "$set_at" -gt 0 ] || failed "LMMS did not hand the edited state to the plug-in"
  [ "$bypass_at" -gt "$set_at" ] && [ "$channel_at" -gt "$set_at" ] ||
    failed "after the edited state LMMS did not read bypass on and MIDI channel 7"
fi

echo "== GUI: the edited project loaded, the editor shown and used, the project saved again"
$PROJECT make "$WORK/edited.mmp" "$WORK/logged/CorvaneCallLog.dll" "$WORK/edited-logged.mmp"
rm -f "$CALLS"
editor=0
if gui_start "$WORK/edited.mmp"; then
  shot edited
  if grep -qx "edit open -> 1" "$CALLS"; then
    editor=1
    editor_checks
  else
    failed "the plug-in refused to open its editor in LMMS's window"
  fi
  gui_save "$WORK/edited.mmp" || true
fi
gui_stop quit
cp "$CALLS" "$WORK/calls-gui.txt" 2>/dev/null || true
$PROJECT params "$WORK/edited.mmp" > "$WORK/edited-params.txt" || failed "the project saved again holds no state"
grep -E '^(chunks|Bypass|MidiCh|Hm1Keysw)=?' "$WORK/edited-params.txt"
# The switch clicked and the channel typed in the editor, else the state as edited.
if [ $editor -eq 1 ]; then expect="Bypass=0 MidiCh=5 Hm1Keysw=50"; else expect="Bypass=1 MidiCh=7 Hm1Keysw=50"; fi
for want_param in $expect; do
  grep -qx "$want_param" "$WORK/edited-params.txt" || failed "the project saved again does not hold $want_param"
done
grep -q '^chunks .* 5$' "$WORK/edited-params.txt" &&
  failed "the project saved again kept the loaded state as it was instead of asking the plug-in"
[ "$(grep -c '^get chunk 0 -> ' "$CALLS" 2>/dev/null || true)" -ge 1 ] || failed "saving did not ask the plug-in for its state"
# File > Quit: LMMS closes the editor, then the plug-in.
[ $editor -eq 1 ] && want "dispatch 15 index=0 value=0 -> 1"
want "dispatch 1 index=0 value=0 -> 1"

if [ $fail -ne 0 ]; then exit 1; fi
exit 0
