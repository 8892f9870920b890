// The VST2 adapter seen from inside: the output events block, the records
// the entry point builds, the automation calls and the host-name buffers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "core/corvane.h"
#include "formats/vst2/vst2_layer.h"

// GNUstep's Objective-C runtime keeps its class tables until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libobjc.so\nleak:libgnustep-base.so\n"; }

namespace {

// Collects what the adapter sends to the host. RecordingHost adds one entry to each of the three
// vectors per call, so the same position in all three describes one callback.
struct HostLog {
  std::vector<VstInt32> opcodes;
  std::vector<VstInt32> indices;
  std::vector<float> opts;
  // Holds the pointer as received, not a copy, so a test can compare it by address with the
  // layer's own block.
  const VstEvents* lastEvents = nullptr;
  // Returned for the opcodes that have no fixed result of their own; a test sets it to 0 to play a
  // host that refuses events.
  VstIntPtr answer = 1;
};
HostLog hostLog;

VstIntPtr VSTCALLBACK RecordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void* ptr, float opt) {
  hostLog.opcodes.push_back(opcode);
  hostLog.indices.push_back(index);
  hostLog.opts.push_back(opt);
  if (opcode == audioMasterProcessEvents) hostLog.lastEvents = (const VstEvents*)ptr;
  if (opcode == audioMasterGetVendorString) strcpy((char*)ptr, "Vendor of the test host");
  if (opcode == audioMasterGetProductString) memset(ptr, 'p', 64);  // fills the buffer, no terminator
  if (opcode == audioMasterGetVendorVersion) return 4321;
  return hostLog.answer;
}

class VST2Adapter : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("CORVANE_APPSUPPORT_DIR", "/tmp", 0);
    // The log is emptied before the entry point runs, so a host call made during construction
    // would stay in it. Tests that expect an empty log without clearing it first rely on there
    // being none.
    hostLog = HostLog();
    effect = VSTPluginMain(RecordingHost);
    ASSERT_NE(effect, nullptr);
    plugin = VSTPluginOf(effect);
    layer = VSTLayerOf(plugin);
  }
  // Closes the effect whether or not the test sent effOpen, so closing also runs on a plugin whose
  // instance is still null.
  void TearDown() override { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0); }

  std::vector<MidiMessage> Messages(int n) {
    std::vector<MidiMessage> list;
    // The index doubles as the frame offset, and the modulo keeps the data byte within 0 to 127:
    // message 128 carries 0 again.
    for (int i = 0; i < n; i++) list.push_back({i, 0x90, (u8)(i % 128), 100});
    return list;
  }
  // For zero or a negative n the list stays empty but n is passed on unchanged, so the adapter
  // itself has to reject the count.
  bool Send(int n) {
    std::vector<MidiMessage> list = Messages(n);
    return Plugin_SendMidiMessages(plugin, list.data(), n);
  }
  // Every event pointer of the block lies inside the outgoing-event storage.
  void ExpectBlockConsistent(int n) {
    const VstEvents* block = (const VstEvents*)layer->eventsBlock;
    ASSERT_EQ(block->numEvents, n);
    EXPECT_EQ(block->reserved, 0);
    VstEvent* const* pointers = VSTEventPointers(block);
    // The address one past the last pointer may equal the end of the block, which is the case when
    // the block is exactly full.
    EXPECT_LE((const u8*)(pointers + n), layer->eventsBlock + layer->eventsBlockCapacity);
    // Compares addresses, not contents: if the event storage moved while growing and the pointers
    // were not rewritten, this would show it.
    for (int i = 0; i < n; i++) EXPECT_EQ((const void*)pointers[i], (const void*)&layer->outgoingEvents[i]);
  }

  AEffect* effect = nullptr;
  Plugin* plugin = nullptr;
  VSTLayer* layer = nullptr;
};

TEST_F(VST2Adapter, EntryBuildsTheRecordsWithoutAnInstance) {
  // The effect record sits at the very start of the layer, so both share one address.
  EXPECT_EQ((void*)effect, (void*)layer);
  EXPECT_EQ(plugin->instance, nullptr);
  EXPECT_EQ(plugin->active, 0);
  EXPECT_EQ(plugin->platform.owner, plugin);
  EXPECT_NE(plugin->platform.os, nullptr);
  EXPECT_EQ(layer->eventsBlockCapacity, VSTEventsBlockSize(EngineReservedMessages));
  EXPECT_EQ(layer->hostCallback, (audioMasterCallback)RecordingHost);
  EXPECT_EQ(layer->editorRect.bottom, 515);
  EXPECT_EQ(layer->editorRect.right, 800);
  EXPECT_EQ(layer->inputArrangement.type, kSpeakerArrEmpty);
  EXPECT_EQ(layer->outputArrangement.numChannels, 0);
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0);
  EXPECT_NE(plugin->instance, nullptr);
  EXPECT_EQ(plugin->active, 1);
}

TEST_F(VST2Adapter, EventsBlockGrowsOnlyWhenNeeded) {
  // The steps build on each other: the last one sends 3 messages after the block has grown, and
  // expects the grown capacity to remain.
  struct Step {
    int messages;
    int capacity;  // after the call
  } steps[] = {
      {2, VSTInitialEventsBlockSize},
      {EngineReservedMessages, VSTInitialEventsBlockSize},  // the most that fit
      {EngineReservedMessages + 1, VSTEventsBlockSize(EngineReservedMessages + 1)},
      {3, VSTEventsBlockSize(EngineReservedMessages + 1)},  // never shrinks
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(Send(s.messages)) << s.messages;
    EXPECT_EQ(layer->eventsBlockCapacity, s.capacity) << s.messages;
    ExpectBlockConsistent(s.messages);
    EXPECT_EQ((const void*)hostLog.lastEvents, (const void*)layer->eventsBlock);
  }
  // Calls that bring no more messages than before reuse both stores as they are.
  const u8* block = layer->eventsBlock;
  // Taken after the largest send, so neither store has a reason to be reallocated in the loop
  // below.
  const VstMidiEvent* events = layer->outgoingEvents.data;
  i32 eventsCapacity = layer->outgoingEvents.capacity;
  for (int n : {1, 127, 64}) {
    EXPECT_TRUE(Send(n));
    EXPECT_EQ(layer->eventsBlock, block) << n;
    EXPECT_EQ(layer->outgoingEvents.data, events) << n;
    EXPECT_EQ(layer->outgoingEvents.capacity, eventsCapacity) << n;
  }
  // With 8-byte pointers the block is a 16-byte head plus 8 bytes per event, 1032 for 127 events.
  // It never goes below room for two pointers, 16 + 8 * 2 = 32, which is why 0 and 1 give the same
  // size.
  if (sizeof(void*) == 8) {
    EXPECT_EQ(VSTEventsBlockSize(127), 16 + 8 * 127);
    EXPECT_EQ(VSTEventsBlockSize(0), 32);
    EXPECT_EQ(VSTEventsBlockSize(1), 32);
  }
}

TEST_F(VST2Adapter, MessagesBecomeMidiEvents) {
  MidiMessage first = {17, 0x90, 60, 100};
  MidiMessage second = {0, 0xB3, 7, 127};
  MidiMessage list[2] = {first, second};
  ASSERT_TRUE(Plugin_SendMidiMessages(plugin, list, 2));
  const VstMidiEvent& e = layer->outgoingEvents[0];
  EXPECT_EQ(e.type, kVstMidiType);
  EXPECT_EQ(e.byteSize, 32);
  EXPECT_EQ(e.deltaFrames, 17);
  EXPECT_EQ(e.flags, 0);
  // The MIDI bytes are plain char, so where char is signed 0x90 would read as -112 without the
  // cast.
  EXPECT_EQ((u8)e.midiData[0], 0x90);
  EXPECT_EQ(e.midiData[1], 60);
  EXPECT_EQ(e.midiData[2], 100);
  EXPECT_EQ(e.midiData[3], 0);
  EXPECT_EQ((u8)layer->outgoingEvents[1].midiData[0], 0xB3);
  EXPECT_EQ(layer->outgoingEvents.size, 2);
}

TEST_F(VST2Adapter, SendingReportsTheHostsAnswer) {
  EXPECT_FALSE(Send(0));
  EXPECT_FALSE(Send(-4));
  // An empty or negative batch must be turned down before the host is called at all.
  EXPECT_TRUE(hostLog.opcodes.empty());
  hostLog.answer = 0;
  EXPECT_FALSE(Send(1));
  hostLog.answer = 1;
  EXPECT_TRUE(Send(1));
  audioMasterCallback saved = layer->hostCallback;
  layer->hostCallback = nullptr;
  // The two sends above were logged, so the log is cleared to show that nothing gets through
  // without a callback.
  hostLog.opcodes.clear();
  EXPECT_FALSE(Send(5));
  EXPECT_EQ(Plugin_GetHostVersion(plugin), 0);
  Plugin_ParameterChanged(plugin, 1, 0.5f);
  EXPECT_TRUE(hostLog.opcodes.empty());
  // Put back so that effClose in TearDown runs with the callback the entry point stored.
  layer->hostCallback = saved;
}

TEST_F(VST2Adapter, AutomationOnlyForRealParameters) {
  // Index 22 is the last one accepted and 23 the first one refused; the negative and the very
  // large index check both ends of the range.
  struct Call {
    int index;
    bool reaches;
  } calls[] = {{0, true}, {22, true}, {23, false}, {-1, false}, {1 << 30, false}};
  for (const Call& c : calls) {
    hostLog = HostLog();
    Plugin_BeginParameterEdit(plugin, c.index);
    Plugin_ParameterChanged(plugin, c.index, 0.25f);
    Plugin_EndParameterEdit(plugin, c.index);
    if (!c.reaches) {
      EXPECT_TRUE(hostLog.opcodes.empty()) << c.index;
      continue;
    }
    ASSERT_EQ(hostLog.opcodes.size(), 3u);
    EXPECT_EQ(hostLog.opcodes[0], audioMasterBeginEdit);
    EXPECT_EQ(hostLog.opcodes[1], audioMasterAutomate);
    EXPECT_EQ(hostLog.opts[1], 0.25f);
    EXPECT_EQ(hostLog.indices[1], c.index);
    EXPECT_EQ(hostLog.opcodes[2], audioMasterEndEdit);
  }
}

TEST_F(VST2Adapter, HostNamesLandInTerminatedSharedBuffers) {
  EXPECT_STREQ(Plugin_GetHostVendorName(plugin), "Vendor of the test host");
  const char* product = Plugin_GetHostProductName(plugin);
  // The host fills 64 bytes without a terminator, so 63 characters survive and the last place goes
  // to the zero.
  EXPECT_EQ(strlen(product), 63u);
  EXPECT_EQ(Plugin_GetHostVersion(plugin), 4321);
}

TEST_F(VST2Adapter, MainsAndProcessingBeforeOpen) {
  // Null buffers are passed on purpose: before effOpen there is no instance, and the call has to
  // return without touching them.
  effect->processReplacing(effect, nullptr, nullptr, 32);
  EXPECT_TRUE(hostLog.opcodes.empty());
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0);
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0);
  EXPECT_EQ(plugin->active, 0);
  // A value other than 1 shows that the switch does not insist on exactly 1 for on.
  effect->dispatcher(effect, effMainsChanged, 0, 7, nullptr, 0);
  EXPECT_EQ(plugin->active, 1);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 96000.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0);
  effect->dispatcher(effect, effSetBypass, 0, 1, nullptr, 0);
  EXPECT_EQ(plugin->sampleRate, 96000.0f);
  EXPECT_EQ(plugin->blockSize, 256);
  EXPECT_EQ(plugin->hostBypass, 1);
  // Positive values select 1, while zero and negative ones select 0, so 5 reads as 1 and -1 as 0.
  struct Precision {
    VstIntPtr value;
    i32 expected;
  } precisions[] = {{1, 1}, {5, 1}, {0, 0}, {-1, 0}};
  for (const Precision& p : precisions) {
    effect->dispatcher(effect, effSetProcessPrecision, 0, p.value, nullptr, 0);
    EXPECT_EQ(plugin->processPrecision, p.expected) << p.value;
  }
}

TEST_F(VST2Adapter, WrongMagicSetsTheInstanceError) {
  // The error is kept on the instance, which is null until effOpen.
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0);
  u8 blob[64] = {1, 2, 3, 4};
  // The dispatcher answers 1 even though the data is rejected; the failure shows only in the
  // instance's error flag and text.
  EXPECT_EQ(effect->dispatcher(effect, effSetChunk, 0, sizeof blob, blob, 0), 1);
  EXPECT_TRUE(plugin->instance->errorFlag);
  EXPECT_STREQ(plugin->instance->errorText, "Load preset failed: data was not a Corvane preset");
}

}  // namespace
