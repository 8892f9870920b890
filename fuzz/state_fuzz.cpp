// Fuzz target: any bytes as a state blob. The instance must stay sound,
// playable, and save a blob that loads back to the same bytes.
#include <stddef.h>
#include <stdint.h>

#include "core/state.h"
#include "fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using FuzzHost::Check;
  FuzzHost::Instance instance;
  Corvane* cv = instance.cv;
  LoadPluginState(cv, size ? data : nullptr, (u32)size);

  Check(cv->keyboardOctave >= 0 && cv->keyboardOctave <= 4, "keyboard octave out of range");
  for (const HarmonyChannel& ch : cv->channels) {
    Check(strnlen(ch.name, sizeof ch.name) < sizeof ch.name, "channel name not terminated");
    Check(strnlen(ch.keyswitchText, sizeof ch.keyswitchText) < sizeof ch.keyswitchText, "keyswitch text not terminated");
  }
  for (i32 s = FirstUserScale; s < ScaleCount; s++)
    Check(strnlen(cv->scales[s].userName, 64) < 64, "user scale name not terminated");
  for (i32 i = 0; i < CustomChordPresetCount; i++)
    for (i32 v : cv->chordPresets[CustomChordPresetIndex(cv, i)].intervals)
      Check(v >= -24 && v <= 24, "custom preset interval out of range");

  // Playable: a chord on and off leaves nothing sounding.
  FuzzHost::ResetTracking();
  for (u8 note : {(u8)0, (u8)60, (u8)127}) {
    MidiMessage on{0, 0x90, note, 100};
    PluginCallback_ProcessMidi(instance.plugin, &on);
  }
  FuzzHost::ReleaseAllAndCheck(instance);

  // What it holds now saves, and the saved blob loads back unchanged.
  Check(SavePluginState(cv), "save failed");
  Array<u8> saved{};
  saved.Resize(cv->stateBuffer.size);
  memcpy(saved.data, cv->stateBuffer.data, (size_t)saved.size);
  FuzzHost::Instance other;
  Check(LoadPluginState(other.cv, saved.data, (u32)saved.size), "own blob refused");
  Check(SavePluginState(other.cv), "second save failed");
  Check(other.cv->stateBuffer.size == saved.size &&
            memcmp(other.cv->stateBuffer.data, saved.data, (size_t)saved.size) == 0,
        "a saved blob does not load back to itself");
  saved.Free();
  return 0;
}
