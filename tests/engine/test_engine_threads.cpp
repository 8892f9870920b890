// The engine between threads: no caller waits for another, nothing is lost,
// notes stay balanced, and the editor never sees a torn held-notes list.
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "core/state.h"
#include "resources/factory_presets.h"
#include "tests/engine/engine_fixture.h"

namespace {

using namespace std::chrono_literals;

using EngineThreads = EngineFixture;

// Runs f on another thread and tells whether it finished; a call that waits
// for a busy flag that is never cleared never would. The bound is only there
// to end the test, far above what a loaded machine takes.
template <typename F>
bool FinishesPromptly(F f) {
  std::packaged_task<void()> task(f);
  std::future<void> done = task.get_future();
  std::thread thread(std::move(task));
  bool finished = done.wait_for(60s) == std::future_status::ready;
  thread.detach();
  return finished;
}

TEST_F(EngineThreads, CallerFindingTheEngineBusyLeavesItsMessageQueued) {
  cv->engine.busy = true;  // another thread is inside the engine
  EXPECT_TRUE(FinishesPromptly([&] {
    Send(0x90, 60, 100);
    Send(0x80, 60, 0);
    PluginCallback_ProcessBlock(plugin);
  }));
  EXPECT_EQ(DescribeMidi(Block()), "");
  EXPECT_FALSE(cv->outputNotes[60].on) << "the queued note-on has not run yet";
  cv->engine.busy = false;
  // The next block works the queue off, in order.
  EXPECT_EQ(DescribeMidi(Block()), "90 3C 64 | 90 3F 64 | 90 43 64 | 80 3C 00 | 80 3F 00 | 80 43 00");
}

TEST_F(EngineThreads, MessagesStayWhileThePendingListIsInUse) {
  cv->pendingBusy = true;  // a drain is handing the list to the host
  EXPECT_TRUE(FinishesPromptly([&] {
    Send(0x90, 60, 100);
    PluginCallback_ProcessBlock(plugin);
  }));
  EXPECT_EQ(DescribeMidi(Block()), "");
  EXPECT_TRUE(cv->outputNotes[60].on) << "the engine ran; only the hand-off waits";
  cv->pendingBusy = false;
  EXPECT_EQ(DescribeMidi(Block()), "90 3C 64 | 90 3F 64 | 90 43 64");
  EXPECT_EQ(DescribeMidi(Block()), "");
}

TEST_F(EngineThreads, AHostSlowToTakeTheOutputBlocksNoEngineCall) {
  Send(0x90, 60, 100);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> inSink{false};
  struct SinkState {
    std::shared_future<void> released;
    std::atomic<bool>* inSink;
    std::vector<MidiMessage> taken;
  } state{released, &inSink, {}};
  std::thread drain([&] {
    DrainPendingMessages(
        cv,
        [](void* user, const MidiMessage* messages, i32 count) {
          SinkState* s = (SinkState*)user;
          s->taken.assign(messages, messages + count);
          *s->inSink = true;
          s->released.wait();
        },
        &state);
  });
  while (!inSink) std::this_thread::yield();
  EXPECT_TRUE(FinishesPromptly([&] { Send(0x80, 60, 0); }));
  EXPECT_FALSE(DrainPendingMessages(cv, [](void*, const MidiMessage*, i32) { FAIL(); }, nullptr));
  release.set_value();
  drain.join();
  EXPECT_EQ(DescribeMidi(state.taken), "90 3C 64 | 90 3F 64 | 90 43 64");
  EXPECT_EQ(DescribeMidi(Block()), "80 3C 00 | 80 3F 00 | 80 43 00");
}

TEST_F(EngineThreads, AFullQueueWaitsForRoomRatherThanDropping) {
  UseChannel(1, {0});
  NoKeyswitches();
  cv->engine.busy = true;
  std::thread player([&] {
    for (i32 i = 0; i < EngineQueueSize + 40; i++) Send((i & 1) ? 0x80 : 0x90, (u8)(i / 2 % 128), 100);
  });
  // Until the queue is full: the player is then waiting for room.
  while (cv->engine.queueWrite.load() - cv->engine.queueRead.load() < (u32)EngineQueueSize) std::this_thread::yield();
  cv->engine.busy = false;
  player.join();
  std::vector<MidiMessage> out = Block();
  EXPECT_EQ(out.size(), (size_t)(EngineQueueSize + 40));
}

// Keyboard on the GUI thread, host on the audio thread, both playing: every
// message is handled once, and once everything is released nothing sounds.
TEST_F(EngineThreads, TwoPlayersAtOnceLoseNothingAndHangNoNote) {
  UseChannel(1, {0, 4, 7});
  NoKeyswitches();
  std::vector<MidiMessage> hostSide;
  std::mutex hostLock;
  auto sink = [](void* user, const MidiMessage* messages, i32 count) {
    auto* out = (std::vector<MidiMessage>*)user;
    out->insert(out->end(), messages, messages + count);
  };
  const i32 rounds = 3000;
  std::thread gui([&] {
    for (i32 i = 0; i < rounds; i++) {
      Send(0x90, (u8)(40 + i % 20), 100);
      Send(0x80, (u8)(40 + i % 20), 0);
    }
  });
  std::thread audio([&] {
    for (i32 i = 0; i < rounds; i++) {
      Send(0x90, (u8)(70 + i % 20), 90);
      Send(0xB0, 1, (u8)(i % 128));
      Send(0x80, (u8)(70 + i % 20), 0);
      if (i % 8 == 0) {
        std::lock_guard<std::mutex> guard(hostLock);
        DrainPendingMessages(cv, sink, &hostSide);
      }
    }
  });
  gui.join();
  audio.join();
  while (!DrainPendingMessages(cv, sink, &hostSide)) {}

  // Both players' notes: 3 on and 3 off each, plus the controllers.
  size_t controllers = 0;
  std::map<std::pair<int, int>, int> sounding;
  for (const MidiMessage& m : hostSide) {
    int type = m.status & 0xF0, channel = m.status & 0x0F;
    if (type == 0xB0) controllers++;
    if (type == 0x90) sounding[{channel, m.data1}]++;
    if (type == 0x80) sounding[{channel, m.data1}]--;
  }
  EXPECT_EQ(controllers, (size_t)rounds);
  for (auto& [key, count] : sounding) EXPECT_EQ(count, 0) << key.first << "/" << key.second;
  for (i32 n = 0; n < MidiNoteCount; n++) EXPECT_FALSE(cv->outputNotes[n].on) << n;
}

// The editor copies the held notes while the engine rewrites them: each copy
// is one of the lists the engine published, never a mix.
TEST_F(EngineThreads, HeldNotesAreNeverTorn) {
  UseChannel(1, {0, 4, 7, 11, 14});
  NoKeyswitches();
  // Two chords take turns, overlapping, as fast as the engine can play them,
  // so every entry of the list keeps changing and only three lists are ever
  // published. The editor copies until the engine has changed the list many
  // times while it was copying, however long a busy machine makes that take.
  const std::vector<i32> low{48, 52, 55, 59, 62};
  const std::vector<i32> high{60, 64, 67, 71, 74};
  const std::vector<i32> both{48, 52, 55, 59, 60, 62, 64, 67, 71, 74};
  std::atomic<bool> copied{false};
  std::atomic<i64> changes{-1};
  std::thread audio([&] {
    Send(0x90, 48, 100);
    changes = 0;
    for (i32 i = 0; !copied && i < 50000000; i++) {
      Send(0x90, 60, 100);
      Send(0x80, 48, 0);
      Send(0x90, 48, 100);
      Send(0x80, 60, 0);
      if (i % 16 == 0) DrainPendingMessages(cv, [](void*, const MidiMessage*, i32) {}, nullptr);
      changes.fetch_add(4, std::memory_order_relaxed);
    }
  });
  while (changes < 0) std::this_thread::yield();
  i32 notes[MidiNoteCount];
  size_t torn = 0, copies = 0;
  i64 first = changes;
  while (changes - first < 100000 || copies < 100000) {
    i32 count = CopyHeldNotes(cv, notes);
    std::vector<i32> list(notes, notes + count);
    if (list != low && list != high && list != both) torn++;
    copies++;
  }
  i64 during = changes - first;
  copied = true;
  audio.join();
  EXPECT_EQ(torn, 0u) << "of " << copies << " copies";
  EXPECT_GE(during, 100000) << "the engine changed the list while the copies were made";
}

// The keyboard reads what sounds and what is held while the engine plays:
// every note it sees is one the engine can produce from what was played.
TEST_F(EngineThreads, TheKeyboardReadsTheTablesWhileTheEnginePlays) {
  UseChannel(1, {0, 12});
  NoKeyswitches();
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    for (i32 i = 0; !stop; i++) {
      u8 note = (u8)(48 + i % 12);
      Send(0x90, note, 100);
      Send(0x80, note, 0);
      if (i % 16 == 0) DrainPendingMessages(cv, [](void*, const MidiMessage*, i32) {}, nullptr);
    }
  });
  EngineNoteView view;
  size_t strays = 0;
  for (i32 round = 0; round < 20000; round++) {
    ReadEngineNotes(cv, &view);
    for (i32 n = 0; n < MidiNoteCount; n++) {
      if (view.sounding[n] && !(n >= 48 && n < 72)) strays++;
      if (view.inputHeld[n] && !(n >= 48 && n < 60)) strays++;
    }
    if (view.activeChannel != 1) strays++;
  }
  stop = true;
  audio.join();
  EXPECT_EQ(strays, 0u);
}

// Host automation and state loads on their own threads while the host and
// the on-screen keyboard play and the editor reads what sounds: every field
// the engine reads while another thread writes it is read whole (under
// ThreadSanitizer: no race), no message is malformed, and once every input
// note is released nothing sounds on any channel.
TEST_F(EngineThreads, AutomationAndStateLoadsBesideThePlayers) {
  for (i32 j = 0; j < IntervalCount; j += 3) cv->channels[2].intervals[j] = true;
  cv->scales[FirstUserScale].notes[1] = true;
  SetChannelParam(2, ChannelParam_Scale, (f32)FirstUserScale);
  ASSERT_TRUE(SavePluginState(cv));
  const std::vector<u8> mine(cv->stateBuffer.data, cv->stateBuffer.data + cv->stateBuffer.size);

  std::vector<MidiMessage> hostSide;
  auto sink = [](void* user, const MidiMessage* messages, i32 count) {
    auto* out = (std::vector<MidiMessage>*)user;
    out->insert(out->end(), messages, messages + count);
  };
  std::atomic<i32> running{2};
  const i32 rounds = 4000;
  // How much of the playing sounds depends on which settings the other
  // threads had stored at each note (an empty chord, a keyswitch), and so on
  // how the threads happened to be scheduled: the host plays on until it has
  // heard more note-ons than the rounds, bounded far above what any
  // interleaving of working threads needs.
  size_t heard = 0, counted = 0;
  std::thread audio([&] {
    for (i32 i = 0; i < rounds || (heard <= (size_t)rounds && i < 100 * rounds); i++) {
      // Keyswitch notes 36..41 come up too: channels change under the notes.
      u8 note = (u8)(36 + i * 7 % 40);
      Send(0x90, note, 100);
      if (i % 5 == 0) Send(0xB0, 1, (u8)(i % 128));
      Send(0x80, note, 0);
      if (i % 4 == 0) DrainPendingMessages(cv, sink, &hostSide);
      for (; counted < hostSide.size(); counted++) heard += (hostSide[counted].status & 0xF0) == 0x90;
    }
    running--;
  });
  std::thread gui([&] {
    EngineNoteView view;
    i32 notes[MidiNoteCount];
    for (i32 i = 0; i < rounds; i++) {
      u8 note = (u8)(60 + i % 24);
      Send(0x90, note, 90);
      ReadEngineNotes(cv, &view);
      TakeHeldNotesChanged(cv, nullptr);
      CopyHeldNotes(cv, notes);
      Send(0x80, note, 0);
    }
    running--;
  });
  std::thread automation([&] {
    for (i32 i = 0; running > 0; i++)
      PluginCallback_SetParameterValue(plugin, i % ParameterCount, (f32)((i * 37) % 101) / 100.0f);
  });
  std::thread loader([&] {
    for (i32 i = 0; running > 0; i++) {
      if (i % 3 == 0) LoadPluginState(cv, binary_data::Default_corvane, binary_data::Default_corvaneSize);
      if (i % 3 == 1) LoadPluginState(cv, binary_data::Empty_corvane, binary_data::Empty_corvaneSize);
      if (i % 3 == 2) LoadPluginState(cv, mine.data(), (u32)mine.size());
    }
  });
  audio.join();
  gui.join();
  automation.join();
  loader.join();
  for (i32 n = 0; n < MidiNoteCount; n++) Send(0x80, (u8)n, 0);
  while (!DrainPendingMessages(cv, sink, &hostSide)) {}

  // Each channel's notes balance: an output note is ended where it sounds.
  std::map<std::pair<int, int>, int> sounding;
  size_t malformed = 0, noteOns = 0;
  for (const MidiMessage& m : hostSide) {
    int type = m.status & 0xF0, channel = m.status & 0x0F;
    if (m.status < 0x80 || m.data1 > 127 || m.data2 > 127) malformed++;
    if (type == 0x90) {
      noteOns++;
      if (++sounding[{channel, m.data1}] != 1) malformed++;
    }
    if (type == 0x80 && --sounding[{channel, m.data1}] != 0) malformed++;
  }
  EXPECT_EQ(malformed, 0u);
  EXPECT_GT(noteOns, (size_t)rounds) << "the players were heard";
  for (auto& [key, count] : sounding) EXPECT_EQ(count, 0) << key.first << "/" << key.second;
  for (i32 n = 0; n < MidiNoteCount; n++) EXPECT_FALSE(cv->outputNotes[n].on) << n;
}

}  // namespace
