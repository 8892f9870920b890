#!/usr/bin/env bash
# Checks CorvaneVST.so in a real, independently written VST2 host: Debian's
# Ardour 7, headless (its VST2 scanner, and ardour7-lua with the dummy audio
# backend), then Corvane32.dll in LMMS under wine (scripts/check-real-host-lmms.sh).
# Optional and not part of CI: installing Ardour and LMMS is large.
#   scripts/check-real-host.sh [path/to/CorvaneVST.so]
#   CORVANE_REAL_HOSTS="ardour" or "lmms" checks in that host only.
# Checks: the scan (name, vendor, unique ID, MIDI in and out); instantiation
# in a session; a note through the plug-in comes back as its chord; the state
# chunk saved with the session is restored into the plug-in on reload.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
HOSTS=" ${CORVANE_REAL_HOSTS:-ardour lmms} "
if [[ "$HOSTS" != *" ardour "* ]]; then
  [[ "$HOSTS" == *" lmms "* ]] || { echo "check-real-host: no host named in CORVANE_REAL_HOSTS" >&2; exit 1; }
  exec bash scripts/check-real-host-lmms.sh
fi
PLUGIN="${1:-$ROOT/build/default/formats/CorvaneVST.so}"
[ -f "$PLUGIN" ] || { echo "check-real-host: $PLUGIN missing (build first)" >&2; exit 1; }

if ! command -v ardour7-lua >/dev/null || [ ! -x /usr/lib/ardour7/ardour-vst-scanner ]; then
  echo "check-real-host: installing Debian's ardour (large, once)"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ardour >/dev/null
fi

WORK=$(mktemp -d /tmp/corvane-real-host-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/vst" "$WORK/config/ardour7/scripts" "$WORK/cache" "$WORK/appsupport"
cp "$PLUGIN" "$WORK/vst/CorvaneVST.so"
# The scanner's cache keeps whole seconds: a plug-in as new as the scan counts as stale.
touch -d '-10 seconds' "$WORK/vst/CorvaneVST.so"
export XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache" LXVST_PATH="$WORK/vst" \
  CORVANE_APPSUPPORT_DIR="$WORK/appsupport"
fail=0

echo "== scan with ardour-vst-scanner"
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst-scanner -f "$WORK/vst/CorvaneVST.so"
cache=$(find "$WORK/cache" -name '*.v2i' | head -1)
if [ -z "$cache" ]; then echo "check-real-host: the scanner wrote no cache: plug-in rejected" >&2; exit 1; fi
info=$(grep '<VST2Info' "$cache")
echo "$info"
for want in 'id="1131574894"' 'name="Corvane"' 'creator="Tallowbrook"' 'n_midi_inputs="1"' 'n_midi_outputs="1"' \
  'is_instrument="1"'; do
  grep -qF "$want" <<<"$info" || { echo "check-real-host: scan lacks $want" >&2; fail=1; }
done

# Two small Lua processors around the plug-in: one plays note 60, one records what comes out.
cat > "$WORK/config/ardour7/scripts/corvane_check_send.lua" <<'EOF'
ardour { ["type"] = "dsp", name = "Corvane Check Send", category = "Utility", license = "MIT",
  author = "Corvane", description = [[Plays note 60 once: a note-on, then a note-off.]] }
function dsp_ioconfig () return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } } end
local cycle = 0
function dsp_run (_, _, n_samples)
  cycle = cycle + 1
  if cycle == 20 then midiout[1] = { time = 1, data = { 0x90, 60, 100 } } end
  if cycle == 60 then midiout[1] = { time = 1, data = { 0x80, 60, 64 } } end
end
EOF
cat > "$WORK/config/ardour7/scripts/corvane_check_receive.lua" <<'EOF'
ardour { ["type"] = "dsp", name = "Corvane Check Receive", category = "Utility", license = "MIT",
  author = "Corvane", description = [[Records the first 64 MIDI events it receives.]] }
function dsp_ioconfig () return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } } end
function dsp_init (rate)
  self:shmem ():allocate (1 + 64 * 3)
  self:shmem ():atomic_set_int (0, 0)
end
function dsp_run (_, _, n_samples)
  local buf = self:shmem ():to_int (1):array ()
  local pos = self:shmem ():atomic_get_int (0)
  for _, e in ipairs (midiin) do
    if pos < 64 then
      buf[pos * 3 + 1] = e.data[1]; buf[pos * 3 + 2] = e.data[2] or 0; buf[pos * 3 + 3] = e.data[3] or 0
      pos = pos + 1
    end
  end
  self:shmem ():atomic_set_int (0, pos)
end
EOF
cat > "$WORK/common.lua" <<'EOF'
function play_and_print (route, label)
  local send = ARDOUR.LuaAPI.new_plugin (Session, "Corvane Check Send", ARDOUR.PluginType.Lua, "")
  local recv = ARDOUR.LuaAPI.new_plugin (Session, "Corvane Check Receive", ARDOUR.PluginType.Lua, "")
  route:add_processor_by_index (send, 0, nil, true)
  route:add_processor_by_index (recv, 2, nil, true)
  local chain = {}
  for i = 0, 10 do local p = route:nth_plugin (i); if p:isnil () then break end chain[#chain + 1] = p:display_name () end
  print ("chain: " .. table.concat (chain, " -> "))
  ARDOUR.LuaAPI.usleep (2000000)
  local shm = recv:to_insert ():plugin (0):to_luaproc ():shmem ()
  local n = shm:atomic_get_int (0)
  local buf = shm:to_int (1):array ()
  local out = {}
  for i = 0, n - 1 do out[#out + 1] = string.format ("%02x/%d/%d", buf[i * 3 + 1], buf[i * 3 + 2], buf[i * 3 + 3]) end
  print (label .. ": " .. table.concat (out, " "))
  route:remove_processor (send, nil, true)
  route:remove_processor (recv, nil, true)
end
EOF
cat > "$WORK/first.lua" <<EOF
dofile ("$WORK/common.lua")
AudioEngine:set_backend ("None (Dummy)", "", "")
Session = create_session ("$WORK/session", "corvane", 48000)
local midi = ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1)
local t = Session:new_midi_track (midi, midi, true, ARDOUR.PluginInfo (), nil, nil, 1, "chords",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front ()
local cv = ARDOUR.LuaAPI.new_plugin (Session, "Corvane", ARDOUR.PluginType.LXVST, "")
if cv:isnil () then print ("instantiate: FAILED") return end
t:add_processor_by_index (cv, 0, nil, true)
print ("instantiate: ok")
play_and_print (t, "first session")
-- Output MIDI channel 7 (normalised 0.4), saved with the session's chunk.
ARDOUR.LuaAPI.set_processor_param (cv, 2, 0.4)
Session:save_state ("", false, false, false, false, false)
close_session ()
EOF
cat > "$WORK/second.lua" <<EOF
dofile ("$WORK/common.lua")
AudioEngine:set_backend ("None (Dummy)", "", "")
Session = load_session ("$WORK/session", "corvane")
local t = Session:route_by_name ("chords")
play_and_print (t, "reloaded session")
close_session ()
EOF

# run_session LUA LABEL EXPECTED MESSAGE: runs a session script and checks the MIDI it recorded.
run_session() {
  local out
  out=$(timeout 300 ardour7-lua "$1" 2>&1 | grep -E "^(instantiate|chain|$2):" || true)
  echo "$out"
  grep -qx "$2: $3" <<<"$out" || { echo "check-real-host: $4" >&2; fail=1; }
}

echo "== session: instantiate, play, save"
run_session "$WORK/first.lua" "first session" '90/60/100 90/63/100 90/67/100 80/60/64 80/63/64 80/67/64' \
  "the chord of note 60 did not come back"

# Prove the chunk path: add the octave (+12) to channel 1's chord inside the
# saved chunk only; the reloaded plug-in can play it only if the host handed
# the chunk back through effSetChunk.
python3 - "$WORK/session/corvane.ardour" <<'EOF'
import base64, re, struct, sys
path = sys.argv[1]
text = open(path).read()
m = re.search(r'(<chunk program="\d+">)([^<]+)(</chunk>)', text)
if not m: sys.exit("no chunk in the session file")
blob = bytearray(base64.b64decode(m.group(2)))
assert struct.unpack_from('<I', blob, 0)[0] == 0x0DFFEF0B, "not a Corvane blob"
offset, count = 16, struct.unpack_from('<I', blob, 12)[0]
for _ in range(count):
    ctype, _, n, size, data = struct.unpack_from('<5I', blob, offset)
    if ctype == 3:  # channel intervals: 4 x 49 flags
        blob[offset + 20 + 24 + 12] = 1
        break
    offset += 20 + data
else:
    sys.exit("no interval chunk")
text = text[:m.start(2)] + base64.b64encode(bytes(blob)).decode() + text[m.end(2):]
open(path, 'w').write(text)
print("chunk edited: channel 1 gains +12")
EOF

echo "== session: reload, play"
run_session "$WORK/second.lua" "reloaded session" \
  '96/60/100 96/63/100 96/67/100 96/72/100 86/60/64 86/63/64 86/67/64 86/72/64' \
  "the restored chunk did not reach the plug-in"

if [ $fail -ne 0 ]; then
  echo "check-real-host: FAILED in Ardour"
else
  echo "check-real-host: Ardour $(dpkg-query -W -f '${Version}' ardour) scanned, ran and restored CorvaneVST"
fi
if [[ "$HOSTS" == *" lmms "* ]]; then bash scripts/check-real-host-lmms.sh || fail=1; fi
exit $fail
