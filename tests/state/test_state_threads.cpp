// Saves and loads from the host's threads and the editor at once, while the
// engine plays: no overlap corrupts the buffer and no note is left hanging.
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "resources/factory_presets.h"
#include "tests/state/state_fixture.h"

namespace {

using StateThreads = StateFixture;

// Work started on another thread while this one may hold a lock. Waiting is
// bounded so that a thread blocked by that lock fails the test instead of
// hanging it; Join runs once this thread has let go.
struct OtherThread {
  std::future<void> done;
  std::thread thread;

  explicit OtherThread(std::function<void()> work) {
    std::packaged_task<void()> task(std::move(work));
    done = task.get_future();
    thread = std::thread(std::move(task));
  }
  bool Finishes() { return done.wait_for(std::chrono::seconds(30)) == std::future_status::ready; }
  void Join() {
    if (thread.joinable()) thread.join();
  }
};

Bytes HostSave(Plugin* plugin) {
  i32 size = 0;
  const u8* data = PluginCallback_GetPluginState(plugin, &size);
  return data ? Bytes(data, data + size) : Bytes();
}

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

// A host that asks for the state from inside a load's parameter report, on
// the reporting thread and on another one, gets an answer, and the answer is
// the whole loaded blob: the report comes after everything was applied.
TEST_F(StateThreads, HostAsksForTheStateWhileALoadReportsParameters) {
  strcpy(cv->channels[3].name, "Loaded last");
  SetChannelParam(2, ChannelParam_Key, 5);
  const Bytes mine = Save();
  strcpy(cv->channels[3].name, "Before the load");
  SetChannelParam(2, ChannelParam_Key, 9);
  FakeHost::Reset();

  std::vector<Bytes> sameThread, otherThread;
  std::vector<std::unique_ptr<OtherThread>> others;
  std::vector<bool> answered;
  FakeHost::SetParameterChangedHook([&](Plugin* p, i32, f32) {
    if (!answered.empty() && !answered.back()) return;  // one wait is enough to fail
    sameThread.push_back(HostSave(p));
    otherThread.emplace_back();
    Bytes* into = &otherThread.back();
    others.push_back(std::make_unique<OtherThread>([p, into] { *into = HostSave(p); }));
    answered.push_back(others.back()->Finishes());
  });
  otherThread.reserve(ParameterCount * 2);
  EXPECT_TRUE(Load(mine));
  for (auto& other : others) other->Join();

  ASSERT_EQ(FakeHost::CountOf(FakeHost::CallKind::ParameterChanged), (size_t)ParameterCount);
  for (size_t i = 0; i < answered.size(); i++) {
    EXPECT_TRUE(answered[i]) << "report " << i << ": a save on another thread waited for the load";
    EXPECT_EQ(sameThread[i], mine) << "report " << i;
    EXPECT_EQ(otherThread[i], mine) << "report " << i;
  }
  EXPECT_STREQ(cv->channels[3].name, "Loaded last");
}

// Each instance has its own lock, and its holder may still save and load.
TEST_F(StateThreads, OneInstancesLockLeavesOthersFreeAndNestsForItsHolder) {
  Plugin* otherPlugin = PluginCallback_Create();
  PluginCallback_MessageProc(otherPlugin, PluginMessage_CreateInstance);
  const Bytes mine = Save();

  LockInstanceState(cv);
  OtherThread otherSave([&] { EXPECT_FALSE(HostSave(otherPlugin).empty()); });
  EXPECT_TRUE(otherSave.Finishes()) << "a save of another instance waited for this instance's lock";
  EXPECT_TRUE(SavePluginState(cv));
  EXPECT_TRUE(Load(mine));
  EXPECT_EQ(Save(), mine);
  UnlockInstanceState(cv);
  otherSave.Join();

  // Let go, the lock is free for a save from another thread.
  OtherThread ownSave([&] { EXPECT_EQ(HostSave(plugin), mine); });
  EXPECT_TRUE(ownSave.Finishes());
  ownSave.Join();
  PluginCallback_MessageProc(otherPlugin, PluginMessage_DestroyInstance);
  PluginCallback_Destroy(otherPlugin);
}

// A host may hand back the very buffer it was given, and ask for the state
// again while the load reports: that save moves the buffer (the user's
// edit made the blob longer), and the load must not read it afterwards.
TEST_F(StateThreads, LoadOfTheOwnStateBufferSurvivesASaveThatMovesIt) {
  strcpy(cv->channels[3].name, "From the blob");
  i32 size = 0;
  const u8* own = PluginCallback_GetPluginState(plugin, &size);
  ASSERT_NE(own, nullptr);
  strcpy(cv->channels[3].name, "Edited");
  bool first = true;
  FakeHost::SetParameterChangedHook([&](Plugin* p, i32, f32) {
    if (!first) return;
    first = false;
    Array<i32>& intervals = cv->chordPresets[CustomChordPresetIndex(cv, 0)].intervals;
    ASSERT_TRUE(intervals.Resize(IntervalCount));
    for (i32 k = 0; k < IntervalCount; k++) intervals[k] = k - UnisonInterval;
    HostSave(p);
  });
  EXPECT_TRUE(LoadPluginState(cv, own, (u32)size));
  EXPECT_FALSE(first);
  EXPECT_STREQ(cv->channels[3].name, "From the blob");
}

}  // namespace
