// Once its lists have grown to what a block needs, the audio path allocates
// nothing: the heap functions are replaced by counting ones that forward to
// the C library's own.
#include <gtest/gtest.h>

#include <atomic>

#include "core/corvane.h"
#include "core/engine.h"
#include "tests/engine/quiet_host.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
}

namespace {
std::atomic<long> heapCalls{0};
thread_local bool counting = false;
void Count() {
  if (counting) heapCalls.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
  Count();
  return __libc_realloc(pointer, size);
}
void free(void* pointer) {
  if (pointer) Count();
  __libc_free(pointer);
}

// A host that takes the messages without allocating.
static long messagesSent = 0;
bool Plugin_SendMidiMessages(Plugin*, const MidiMessage*, i32 count) {
  messagesSent += count;
  return true;
}
}

namespace {

void Send(Plugin* plugin, u8 status, u8 data1, u8 data2) {
  MidiMessage m{0, status, data1, data2};
  PluginCallback_ProcessMidi(plugin, &m);
}

// A few blocks of what a musician does: chords, a full 49-note chord, a
// repeated note, a keyswitch, controllers, bypass on and off.
void PlayBlocks(Plugin* plugin) {
  Corvane* cv = plugin->instance;
  Send(plugin, 0x90, 60, 100);
  Send(plugin, 0x90, 60, 90);
  PluginCallback_ProcessBlock(plugin);
  Send(plugin, 0xB0, 1, 64);
  Send(plugin, 0x80, 60, 0);
  PluginCallback_ProcessBlock(plugin);
  Send(plugin, 0x90, 38, 100);  // keyswitch to channel 1, which holds every interval
  Send(plugin, 0x90, 64, 100);
  Send(plugin, 0x90, 65, 100);
  PluginCallback_ProcessBlock(plugin);
  Send(plugin, 0x80, 64, 0);
  Send(plugin, 0x80, 65, 0);
  Send(plugin, 0x90, 36, 100);
  PluginCallback_ProcessBlock(plugin);
  cv->bypass = true;
  Send(plugin, 0x90, 61, 100);
  Send(plugin, 0x80, 61, 0);
  cv->bypass = false;
  Send(plugin, 0xF8, 0, 0);
  PluginCallback_ProcessBlock(plugin);
  PluginCallback_ProcessBlock(plugin);  // an empty block
}

TEST(EngineAllocation, AudioPathAllocatesNothingOnceWarm) {
  Plugin* plugin = PluginCallback_Create();
  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  Corvane* cv = plugin->instance;
  ASSERT_NE(cv, nullptr);
  for (bool& flag : cv->channels[1].intervals) flag = true;

  for (int i = 0; i < 3; i++) PlayBlocks(plugin);
  long sentBefore = messagesSent;
  heapCalls = 0;
  counting = true;
  for (int i = 0; i < 200; i++) PlayBlocks(plugin);
  counting = false;
  EXPECT_EQ(heapCalls.load(), 0);
  EXPECT_GT(messagesSent - sentBefore, 200 * 100) << "the blocks did produce output";

  PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
  PluginCallback_Destroy(plugin);
}

// The lists are reserved when the instance is created: not even the first
// blocks after loading grow them, for a triad, a 49-note chord retriggered
// or the host's All Notes Off over everything that sounds.
TEST(EngineAllocation, AudioPathAllocatesNothingFromTheFirstBlock) {
  Plugin* plugin = PluginCallback_Create();
  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  Corvane* cv = plugin->instance;
  ASSERT_NE(cv, nullptr);
  for (bool& flag : cv->channels[1].intervals) flag = true;
  cv->channels[1].constrainOn = false;

  long sentBefore = messagesSent;
  heapCalls = 0;
  counting = true;
  PlayBlocks(plugin);
  Send(plugin, 0x90, 38, 100);  // channel 1: 49 notes, then 49 retriggered
  Send(plugin, 0x90, 60, 100);
  Send(plugin, 0x90, 60, 100);
  Send(plugin, 0x90, 61, 100);
  Send(plugin, 0xB0, 123, 0);
  PluginCallback_ProcessBlock(plugin);
  counting = false;
  EXPECT_EQ(heapCalls.load(), 0);
  EXPECT_GT(messagesSent - sentBefore, 3 * 98) << "the blocks did produce output";

  PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
  PluginCallback_Destroy(plugin);
}

// The counter itself: a heap call on the counting thread is seen.
TEST(EngineAllocation, CounterSeesHeapCalls) {
  heapCalls = 0;
  counting = true;
  void* volatile p = malloc(16);
  free(p);
  counting = false;
  EXPECT_EQ(heapCalls.load(), 2);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
