// Fuzz target: any bytes as a stream of MIDI messages, blocks and setting
// changes. The output must be valid MIDI, no note may start twice or end
// without sounding on its channel, and once every input note is released
// nothing may sound.
#include <stddef.h>
#include <stdint.h>

#include "fuzz/fuzz_host.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  u8 Byte() { return at < size ? data[at++] : 0; }
  f32 Float() {
    u32 bits = 0;
    for (int i = 0; i < 4; i++) bits |= (u32)Byte() << (8 * i);
    f32 v;
    memcpy(&v, &bits, 4);
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost::ResetTracking();
  FuzzHost::Instance instance;
  Corvane* cv = instance.cv;
  Reader in{data, size};
  while (in.More()) {
    u8 op = in.Byte();
    switch (op % 8) {
      case 5: PluginCallback_ProcessBlock(instance.plugin); break;
      case 6: {  // a host sets a parameter, any float
        i32 index = in.Byte() % 23;
        PluginCallback_SetParameterValue(instance.plugin, index, in.Float());
        break;
      }
      case 7: {  // the editor changes a chord, a scale or an option
        u8 what = in.Byte(), where = in.Byte();
        switch (what % 6) {
          case 0: cv->channels[where % 4].intervals[in.Byte() % 49] ^= true; break;
          case 1: cv->scales[FirstUserScale + where % 4].notes[in.Byte() % 12] ^= true; break;
          case 2: cv->searchDown = !cv->searchDown; break;
          case 3: cv->retrigger = !cv->retrigger; break;
          case 4: cv->channels[where % 4].keyswitchNote = in.Float(); break;
          default: cv->channels[where % 4].constrainOn = !cv->channels[where % 4].constrainOn; break;
        }
        break;
      }
      default: {  // a MIDI message with raw, unmasked bytes
        MidiMessage m;
        m.status = in.Byte();
        m.data1 = in.Byte();
        m.data2 = in.Byte();
        m.sampleOffset = op;
        PluginCallback_ProcessMidi(instance.plugin, &m);
        break;
      }
    }
  }
  FuzzHost::ReleaseAllAndCheck(instance);
  return 0;
}
