#pragma once
// A live instance driven as an adapter drives it, with helpers to play MIDI
// into the engine and read what reached the (fake) host.
#include <gtest/gtest.h>
#include <stdio.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/corvane.h"
#include "core/engine.h"
#include "tests/support/fake_plugin_host.h"

// "90 3C 64 | 80 3C 40": messages as hex bytes, compact enough for tables.
inline std::string DescribeMidi(const std::vector<MidiMessage>& messages) {
  std::string text;
  for (const MidiMessage& m : messages) {
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%02X %02X %02X", m.status, m.data1, m.data2);
    if (!text.empty()) text += " | ";
    text += buffer;
  }
  return text;
}

inline MidiMessage Midi(u8 status, u8 data1, u8 data2, i32 sampleOffset = 0) {
  MidiMessage m;
  m.sampleOffset = sampleOffset;
  m.status = status;
  m.data1 = data1;
  m.data2 = data2;
  return m;
}

class EngineFixture : public ::testing::Test {
 public:
  void SetUp() override {
    FakeHost::Reset();
    plugin = PluginCallback_Create();
    ASSERT_NE(plugin, nullptr);
    PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
    cv = plugin->instance;
    ASSERT_NE(cv, nullptr);
    FakeHost::Reset();
  }
  void TearDown() override {
    PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
    PluginCallback_Destroy(plugin);
  }

  void Send(u8 status, u8 data1, u8 data2, i32 sampleOffset = 0) {
    MidiMessage m = Midi(status, data1, data2, sampleOffset);
    PluginCallback_ProcessMidi(plugin, &m);
  }
  // Ends the block and returns what reached the host since the last Block.
  std::vector<MidiMessage> Block() {
    PluginCallback_ProcessBlock(plugin);
    std::vector<MidiMessage> sent = FakeHost::SentMidi();
    FakeHost::Reset();
    return sent;
  }
  std::string Play(u8 status, u8 data1, u8 data2) {
    Send(status, data1, data2);
    return DescribeMidi(Block());
  }

  // Sets a parameter's real value and applies it, as the editor does.
  void SetParameter(i32 index, f32 value) {
    SetParamValue(&cv->params[index], value);
    OnParamChange(cv, &cv->params[index]);
  }
  void SetChannelParam(i32 channel, ChannelParameterKind kind, f32 value) {
    SetParameter(ChannelParamIndex(channel, kind), value);
  }
  // The channel's chord as intervals in semitones.
  void SetIntervals(i32 channel, std::initializer_list<i32> intervals) {
    for (bool& flag : cv->channels[channel].intervals) flag = false;
    for (i32 interval : intervals) cv->channels[channel].intervals[UnisonInterval + interval] = true;
  }
  // Makes the channel active with this chord; constrain off unless a scale is given.
  void UseChannel(i32 channel, std::initializer_list<i32> intervals, i32 scale = -1, i32 key = 0) {
    SetParameter(ParamIndex_ActiveChannel, (f32)channel);
    SetIntervals(channel, intervals);
    SetChannelParam(channel, ChannelParam_ConstrainOn, scale >= 0 ? 1.0f : 0.0f);
    if (scale >= 0) {
      SetChannelParam(channel, ChannelParam_Scale, (f32)scale);
      SetChannelParam(channel, ChannelParam_Key, (f32)key);
    }
  }
  void NoKeyswitches() {
    for (i32 c = 0; c < HarmonyChannelCount; c++) SetChannelParam(c, ChannelParam_KeyswitchOn, 0);
  }
  // Ends every input note and checks that nothing is left sounding, neither
  // in the ownership table nor on any output channel.
  void ExpectSilentAfterReleasingAll() {
    for (i32 n = 0; n < MidiNoteCount; n++) Send(0x80, (u8)n, 0);
    Block();
    for (i32 n = 0; n < MidiNoteCount; n++) {
      EXPECT_FALSE(cv->outputNotes[n].on) << "output note " << n;
      for (i32 c = 0; c < MidiChannelCount; c++) EXPECT_FALSE(cv->outputHeld[c][n]) << c << "/" << n;
    }
  }

  Plugin* plugin = nullptr;
  Corvane* cv = nullptr;
};

// Scale indices used by the tests.
enum TestScale : i32 {
  Scale_Minor = 0,
  Scale_Major = 1,
  Scale_MajorPentatonic = 14,
  Scale_Chromatic = 20,
  Scale_User1 = 28,
};
