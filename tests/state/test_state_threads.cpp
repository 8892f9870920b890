// Saves and loads from the host's threads and the editor at once, while the
// engine plays: no overlap corrupts the buffer and no note is left hanging.
#include <atomic>
#include <thread>

#include "resources/factory_presets.h"
#include "tests/state/state_fixture.h"

namespace {

using StateThreads = StateFixture;

TEST_F(StateThreads, SavesAndLoadsFromTwoThreadsWhileTheEnginePlays) {
  for (i32 c = 0; c < HarmonyChannelCount; c++) SetChannelParam(c, ChannelParam_KeyswitchOn, 0);
  cv->chordPresets[CustomChordPresetIndex(cv, 0)].intervals.InitializerList({0, 7, 12});
  const Bytes mine = Save();
  std::atomic<bool> stop{false};
  std::atomic<int> savesChecked{0};

  std::thread host([&] {
    for (int i = 0; i < 300; i++) {
      i32 size = 0;
      const u8* data = PluginCallback_GetPluginState(plugin, &size);
      // The blob handed out is whole: its own header says its size.
      if (data && size >= 16 && ReadU32(data + 8) == (u32)size && ReadU32(data) == StateMagic) savesChecked++;
    }
  });
  std::thread editor([&] {
    for (int i = 0; i < 300; i++) {
      switch (i % 3) {
        case 0: LoadPluginState(cv, binary_data::Default_corvane, binary_data::Default_corvaneSize); break;
        case 1: LoadPluginState(cv, binary_data::Empty_corvane, binary_data::Empty_corvaneSize); break;
        default: LoadPluginState(cv, mine.data(), (u32)mine.size()); break;
      }
    }
  });
  std::thread audio([&] {
    for (int i = 0; !stop; i++) {
      u8 note = (u8)(48 + i % 24);
      Send(0x90, note, 100);
      Send(0x80, note, 0);
      PluginCallback_ProcessBlock(plugin);
    }
  });
  host.join();
  editor.join();
  stop = true;
  audio.join();
  EXPECT_EQ(savesChecked.load(), 300);
  FakeHost::Reset();
  ExpectSilentAfterReleasingAll();
  // The last load was this instance's own blob.
  EXPECT_EQ(Save(), mine);
}

}  // namespace
