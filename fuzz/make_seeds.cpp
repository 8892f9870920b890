// Writes the fuzzers' seed corpora: valid state blobs (a new instance, one
// with custom presets, the two factory presets) and a few MIDI streams.
#include <stdio.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "fuzz/fuzz_host.h"
#include "resources/factory_presets.h"

// Creates or truncates the file and reports success only if all bytes were written and the close
// succeeded. The directory must already exist, since fopen does not create it.
static bool WriteFile(const std::string& path, const void* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(data, 1, size, f) == size;
  // The close comes first in the condition so that it runs even after a short write; it also
  // flushes buffered data, so a full disk may only show up here.
  return fclose(f) == 0 && ok;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s STATE_DIR ENGINE_DIR\n", argv[0]);
    return 2;
  }
  std::string state = argv[1], engine = argv[2];
  bool ok = true;
  FuzzHost::Instance instance;
  SavePluginState(instance.cv);
  // &= does not short-circuit, so one failed file leaves the later seeds still written.
  ok &= WriteFile(state + "/fresh", instance.cv->stateBuffer.data, (size_t)instance.cv->stateBuffer.size);
  instance.cv->chordPresets[CustomChordPresetIndex(instance.cv, 0)].intervals.InitializerList({0, 4, 7, 11});
  // -24 and 24 are the limits the state fuzz target accepts for a custom interval.
  instance.cv->chordPresets[CustomChordPresetIndex(instance.cv, 3)].intervals.InitializerList({-24, 24});
  // Saving again refreshes stateBuffer with the edited presets, so the fresh blob had to be
  // written before this.
  SavePluginState(instance.cv);
  ok &= WriteFile(state + "/custom", instance.cv->stateBuffer.data, (size_t)instance.cv->stateBuffer.size);
  ok &= WriteFile(state + "/default", binary_data::Default_corvane, binary_data::Default_corvaneSize);
  ok &= WriteFile(state + "/empty", binary_data::Empty_corvane, binary_data::Empty_corvaneSize);

  // Opcodes as the engine target reads them: 0-4 MIDI (3 bytes follow),
  // 5 block, 6 parameter (index, float), 7 editor change.
  const std::vector<std::vector<unsigned char>> streams = {
      {0, 0x90, 60, 100, 5, 0, 0x80, 60, 64, 5},
      {0, 0x90, 38, 100, 0, 0x90, 61, 90, 0, 0x90, 61, 80, 5, 0, 0x80, 61, 0, 5},
      {6, 0, 0, 0, 0x80, 0x3F, 0, 0x90, 61, 100, 7, 0, 1, 30, 0, 0x90, 62, 100, 5},
      {6, 2, 0, 0, 0x80, 0x3F, 0, 0x90, 60, 100, 6, 2, 0, 0, 0, 0, 0, 0x80, 60, 0, 5},
      {7, 3, 0, 0, 0x90, 60, 100, 0, 0x90, 64, 100, 0, 0x80, 60, 0, 0, 0xB3, 7, 100, 0, 0xF8, 0, 0, 5},
  };
  // The index names the files, stream0 to stream4.
  for (size_t i = 0; i < streams.size(); i++)
    ok &= WriteFile(engine + "/stream" + std::to_string(i), streams[i].data(), streams[i].size());
  if (!ok) fprintf(stderr, "make_seeds: could not write the seeds\n");
  return ok ? 0 : 1;
}
