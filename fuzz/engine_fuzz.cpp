// Fuzz target: any bytes as a stream of MIDI messages, blocks and setting
// changes. The output must be valid MIDI, no note may start twice or end
// without sounding on its channel, once every input note is released nothing
// may sound, and every block must bring exactly the messages that the plain
// model of the engine (reference_engine.h) makes of the same input.
#include <stddef.h>
#include <stdint.h>

#include "fuzz/fuzz_host.h"
#include "fuzz/reference_engine.h"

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

FuzzReference::Engine* reference;
std::vector<MidiMessage> expected;

void Play(FuzzHost::Instance& instance, const MidiMessage& m) {
  std::vector<MidiMessage> out = reference->Process(instance.cv, m);
  expected.insert(expected.end(), out.begin(), out.end());
  PluginCallback_ProcessMidi(instance.plugin, &m);
}

bool Same(const MidiMessage& a, const MidiMessage& b) {
  return a.sampleOffset == b.sampleOffset && a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2;
}

// The block hands the host exactly what the model expects, in order.
void EndBlock(FuzzHost::Instance& instance) {
  PluginCallback_ProcessBlock(instance.plugin);
  FuzzHost::Check(FuzzHost::received.size() == expected.size(), "the block's message count differs from the model's");
  for (size_t i = 0; i < expected.size(); i++)
    FuzzHost::Check(Same(FuzzHost::received[i], expected[i]), "a message differs from the model's");
  FuzzHost::received.clear();
  expected.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost::ResetTracking();
  FuzzHost::received.clear();
  expected.clear();
  FuzzReference::Engine model;
  reference = &model;
  FuzzHost::Instance instance;
  Corvane* cv = instance.cv;
  Reader in{data, size};
  while (in.More()) {
    u8 op = in.Byte();
    switch (op % 8) {
      case 5: EndBlock(instance); break;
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
        Play(instance, m);
        break;
      }
    }
  }
  for (int n = 0; n < 128; n++) Play(instance, MidiMessage{0, 0x80, (u8)n, 0});
  EndBlock(instance);
  FuzzHost::ReleaseAllAndCheck(instance);
  return 0;
}
