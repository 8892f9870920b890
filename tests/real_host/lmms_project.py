#!/usr/bin/env python3
"""LMMS projects for the real-host check: writes a project with one VeSTige
instrument and a pattern of two notes, reads the plug-in state LMMS saved in
it (the base64 of the plug-in's chunk), and edits that state.

  lmms_project.py make OUT.mmp PLUGIN.dll [FROM.mmp]   project (state taken from FROM)
  lmms_project.py params FILE.mmp                      parameter values in the saved state
  lmms_project.py preset FILE                          parameter values in a preset file
  lmms_project.py edit IN.mmp OUT.mmp NAME=VALUE...    state with those values and an old chunk
"""
import base64
import re
import struct
import sys

MAGIC = 0x0DFFEF0B
HEADER, CHUNK_HEADER = 16, 20
CHUNK_PARAMETERS, CHUNK_LEGACY = 2, 5

PROJECT = """<?xml version="1.0"?>
<!DOCTYPE lmms-project>
<lmms-project version="1.0" creator="LMMS" creatorversion="1.2.2" type="song">
  <head timesig_numerator="4" mastervol="100" timesig_denominator="4" bpm="140" masterpitch="0"/>
  <song>
    <trackcontainer width="600" x="5" y="5" maximized="0" height="300" visible="1" type="song" minimized="0">
      <track muted="0" type="0" name="Corvane" solo="0">
        <instrumenttrack pan="0" fxch="0" usemasterpitch="1" pitchrange="1" pitch="0" basenote="57" vol="100">
          <instrument name="vestige">
            <vestige {attributes}/>
          </instrument>
          <eldata fres="0.5" ftype="0" fcut="14000" fwet="0"/>
          <chordcreator chord="0" chordrange="1" chord-enabled="0"/>
          <arpeggiator arp-enabled="0"/>
          <midiport inputcontroller="0" fixedoutputvelocity="-1" inputchannel="0" outputcontroller="0" writable="0" outputchannel="1" fixedinputvelocity="-1" fixedoutputnote="-1" outputprogram="1" basevelocity="63" readable="0"/>
          <fxchain numofeffects="0" enabled="0"/>
        </instrumenttrack>
        <pattern steps="16" muted="0" type="1" name="notes" pos="0">
          <note pan="0" key="60" vol="100" pos="0" len="48"/>
          <note pan="0" key="64" vol="100" pos="96" len="48"/>
        </pattern>
      </track>
    </trackcontainer>
    <fxmixer width="543" x="5" y="310" maximized="0" height="335" visible="1" minimized="0">
      <fxchannel num="0" muted="0" volume="1" name="Master" soloed="0">
        <fxchain numofeffects="0" enabled="0"/>
      </fxchannel>
    </fxmixer>
    <timeline lp1pos="192" lp0pos="0" lpstate="0"/>
    <controllers/>
  </song>
</lmms-project>
"""

CHUNK_ATTRIBUTE = re.compile(r'(<vestige\b[^>]*\bchunk=")([^"]*)(")')


def checked_blob(blob, where):
    if len(blob) < HEADER or struct.unpack_from('<I', blob, 0)[0] != MAGIC:
        sys.exit(f"{where}: not a Corvane state")
    return bytearray(blob)


def saved_blob(path):
    m = CHUNK_ATTRIBUTE.search(open(path).read())
    if not m:
        sys.exit(f"{path}: the VeSTige element has no chunk")
    return checked_blob(base64.b64decode(m.group(2)), f"{path}: the chunk")


def chunks(blob):
    """(type, offset of the header, data size) of each chunk, checked against the blob's size."""
    count = struct.unpack_from('<I', blob, 12)[0]
    offset, found = HEADER, []
    for _ in range(count):
        if offset + CHUNK_HEADER > len(blob):
            sys.exit("the state's chunks run past its end")
        ctype, _, _, _, size = struct.unpack_from('<5I', blob, offset)
        found.append((ctype, offset, size))
        offset += CHUNK_HEADER + size
    return found


def parameters(blob):
    """Name -> (value, byte offset of the value) from the parameter records (char[16] name, f32 value)."""
    for ctype, offset, size in chunks(blob):
        if ctype == CHUNK_PARAMETERS:
            out = {}
            for at in range(offset + CHUNK_HEADER, offset + CHUNK_HEADER + size - 19, 20):
                name = blob[at:at + 16].split(b'\0')[0].decode()
                out[name] = (struct.unpack_from('<f', blob, at + 16)[0], at + 16)
            return out
    sys.exit("the state has no parameter chunk")


def make(out, plugin, source=None):
    attributes = f'plugin="{plugin}"'
    if source:
        attributes += f' chunk="{base64.b64encode(bytes(saved_blob(source))).decode()}"'
    open(out, 'w').write(PROJECT.format(attributes=attributes))


def edit(source, out, assignments):
    blob = saved_blob(source)
    params = parameters(blob)
    for assignment in assignments:
        name, value = assignment.split('=')
        if name not in params:
            sys.exit(f"no parameter {name} in the state")
        struct.pack_into('<f', blob, params[name][1], float(value))
    # An older state also carried a chunk this one no longer writes: a state
    # saved after loading this one is new only if that chunk is gone.
    blob += struct.pack('<5I', CHUNK_LEGACY, 0, 1, 4, 4) + struct.pack('<I', 0)
    struct.pack_into('<I', blob, 8, len(blob))
    struct.pack_into('<I', blob, 12, struct.unpack_from('<I', blob, 12)[0] + 1)
    text = open(source).read()
    m = CHUNK_ATTRIBUTE.search(text)
    text = text[:m.start(2)] + base64.b64encode(bytes(blob)).decode() + text[m.end(2):]
    open(out, 'w').write(text)


def main(argv):
    if len(argv) >= 3 and argv[0] == 'make':
        make(argv[1], argv[2], argv[3] if len(argv) > 3 else None)
    elif len(argv) == 2 and argv[0] in ('params', 'preset'):
        blob = saved_blob(argv[1]) if argv[0] == 'params' else checked_blob(open(argv[1], 'rb').read(), argv[1])
        types = ' '.join(str(t) for t, _, _ in chunks(blob))
        print(f"chunks {types}")
        for name, (value, _) in parameters(blob).items():
            print(f"{name}={value:g}")
    elif len(argv) >= 3 and argv[0] == 'edit':
        edit(argv[1], argv[2], argv[3:])
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv[1:])
