#include <stdint.h>
#include <string.h>

#include <string>

#include "tests/core/core_fixture.h"
#include "tests/support/fake_platform_prefs.h"

using InstanceDefaultsTest = CoreInstanceTest;

TEST_F(InstanceDefaultsTest, ChannelsRightAfterCreation) {
  struct Expect {
    f32 note;
    const char* text;
    f32 scale, key;
    const char* name;
  } expect[4] = {
      {36, "C1", 0, 0, "Channel 1"}, {38, "D1", 1, 0, "Channel 2"}, {40, "E1", 5, 3, "Channel 3"}, {41, "F1", 8, 6, "Channel 4"}};
  for (i32 n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    const HarmonyChannel& ch = instance->channels[n];
    EXPECT_TRUE(ch.keyswitchOn);
    EXPECT_EQ(ch.keyswitchNote, expect[n].note);
    EXPECT_STREQ(ch.keyswitchText, expect[n].text);
    EXPECT_TRUE(ch.constrainOn);
    EXPECT_EQ(ch.scale, expect[n].scale);
    EXPECT_EQ(ch.key, expect[n].key);
    EXPECT_STREQ(ch.name, expect[n].name);
    for (i32 i = 0; i < IntervalCount; ++i) {
      bool minorTriad = n == 0 && (i == 27 || i == 31);
      EXPECT_EQ(ch.intervals[i], i == UnisonInterval || minorTriad) << "interval element " << i;
    }
  }
}

TEST_F(InstanceDefaultsTest, OptionsAndGuiStateRightAfterCreation) {
  EXPECT_EQ(instance->plugin, plugin);
  EXPECT_EQ(instance->activeChannel, 0);
  EXPECT_EQ(instance->midiOutChannel, 1);
  EXPECT_FALSE(instance->bypass);
  EXPECT_TRUE(instance->searchDown);
  EXPECT_TRUE(instance->retrigger);
  EXPECT_TRUE(instance->showIntervalNames);
  EXPECT_FALSE(instance->showKeyOnKeyboard);
  EXPECT_EQ(instance->guiSize, 2);  // the test prefs folder has no configuration file
  EXPECT_EQ(instance->guiTheme, 0);
  EXPECT_EQ(instance->keyboardOctave, 3);
  EXPECT_EQ(instance->keyboardLastNote, -1);
  EXPECT_EQ(instance->keyboardNote, -1);
  EXPECT_EQ(instance->chordIdentifyTime, INT64_MAX);
  EXPECT_EQ(instance->lastChordTime, 0);
  EXPECT_TRUE(instance->tooltipTimer.tooltipsOn);
  EXPECT_FALSE(instance->tooltipTimer.waiting);
  EXPECT_FALSE(instance->errorFlag);
  EXPECT_STREQ(instance->errorText, "");
  EXPECT_FALSE(instance->guiNeedsInit);
  EXPECT_EQ(instance->macroStartNote, 0.0f);
  EXPECT_STREQ(instance->macroStartNoteText, "C-2");
  EXPECT_FALSE(instance->macroWhiteKeysOnly);
  EXPECT_EQ(instance->pendingMessages.size, 0);
  EXPECT_EQ(instance->outMessages.size, 0);
  EXPECT_EQ(instance->stateBuffer.size, 0);
  EXPECT_FALSE(instance->pendingBusy);
  EXPECT_EQ(instance->heldNoteCount, 0);

  EXPECT_STREQ(instance->style.coloursFileName, "colours.def");
  EXPECT_STREQ(instance->style.sizesFileName, "sizes.def");
  EXPECT_EQ(instance->style.textPaddingX, -1.0f);
  EXPECT_EQ(instance->style.textPaddingY, -1.0f);
  EXPECT_EQ(instance->style.context, &instance->gui);

  ASSERT_EQ(instance->factoryPresetNames.size, 2);
  EXPECT_STREQ(instance->factoryPresetNames[0], "Default");
  EXPECT_STREQ(instance->factoryPresetNames[1], "Empty");
}

TEST_F(InstanceDefaultsTest, EngineTablesStartEmpty) {
  for (i32 n = 0; n < MidiNoteCount; ++n) {
    EXPECT_FALSE(instance->outputNotes[n].on);
    EXPECT_FALSE(instance->outputNotes[n].owned);
    EXPECT_EQ(instance->outputNotes[n].sourceNote, -1);
    EXPECT_FALSE(instance->inputHeld[n]);
    for (i32 c = 0; c < MidiChannelCount; ++c) EXPECT_FALSE(instance->outputHeld[c][n]);
  }
}

TEST_F(InstanceDefaultsTest, PrefsFolderIsAskedForAndKept) {
  EXPECT_EQ(FakePrefs::LastSubPath(), "Tallowbrook/Corvane");
  std::string expected = FakePrefs::TemporaryRoot() + "Tallowbrook/Corvane/";
  EXPECT_STREQ(instance->prefsPath.CStr(), expected.c_str());
  EXPECT_EQ(instance->prefsPath.length, (i32)expected.size());
}

TEST_F(InstanceDefaultsTest, CreationAsksTheHostNothingOutsideTheVst2Build) {
  EXPECT_TRUE(FakeHost::Calls().empty());
}

TEST(PluginRecordTest, CreationValues) {
  Plugin* plugin = PluginCallback_Create();
  ASSERT_NE(plugin, nullptr);
  EXPECT_STREQ(plugin->vendorName, "Tallowbrook");
  EXPECT_STREQ(plugin->productName, "Corvane");
  EXPECT_STREQ(plugin->effectName, "Corvane");
  EXPECT_EQ(plugin->version, 0x00010104u);
  EXPECT_EQ(plugin->uniqueId, 0x4372766Eu);
  EXPECT_EQ(plugin->numInputs, 0);
  EXPECT_EQ(plugin->numOutputs, 0);
  EXPECT_EQ(plugin->numParameters, 23);
  EXPECT_EQ(plugin->numPrograms, 1);
  EXPECT_EQ(plugin->isSynth, 1);
  EXPECT_EQ(plugin->receivesMidi, 1);
  EXPECT_EQ(plugin->sendsMidi, 1);
  EXPECT_EQ(plugin->numMidiInputChannels, 1);
  EXPECT_EQ(plugin->numMidiOutputChannels, 1);
  EXPECT_EQ(plugin->sampleRate, 44100.0f);
  EXPECT_EQ(plugin->blockSize, 512);
  EXPECT_EQ(plugin->processPrecision, 0);
  EXPECT_EQ(plugin->instance, nullptr);
  EXPECT_EQ(plugin->hostBypass, 0);
  EXPECT_EQ(plugin->active, 0);
  EXPECT_EQ(plugin->formatData, nullptr);

  // The platform record: frame rate and size set, every other member zero,
  // no OS record until PlatformInit.
  Platform expected;
  memset(&expected, 0, sizeof(expected));
  expected.frameRate = 45;
  expected.width = 800;
  expected.height = 515;
  EXPECT_EQ(memcmp(&expected, &plugin->platform, sizeof(Platform)), 0);
  EXPECT_EQ(plugin->platform.os, nullptr);
  EXPECT_EQ(plugin->platform.keyMap[5], 0);
  EXPECT_EQ(plugin->platform.keyMap[6], 0);
  EXPECT_EQ(plugin->platform.typedChars[PlatformTypedCharCount - 1], 0);
  PluginCallback_Destroy(plugin);
}

TEST(PluginLifecycleTest, CreateAndDestroyMessages) {
  Plugin* plugin = PluginCallback_Create();
  ASSERT_NE(plugin, nullptr);

  // Destroy and unknown kinds without an instance do nothing.
  for (i32 kind : {5, 0, 1, 3, 6, -1, 1000}) {
    PluginCallback_MessageProc(plugin, kind);
    EXPECT_EQ(plugin->instance, nullptr) << kind;
  }

  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  Corvane* first = plugin->instance;
  ASSERT_NE(first, nullptr);
  first->guiSize = 7;  // a mark that a second creation would lose
  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  EXPECT_EQ(plugin->instance, first);
  EXPECT_EQ(plugin->instance->guiSize, 7);
  for (i32 kind : {0, 1, 2, 3, 6, 99}) PluginCallback_MessageProc(plugin, kind);
  EXPECT_EQ(plugin->instance, first);

  PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
  EXPECT_EQ(plugin->instance, nullptr);
  PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);  // a second delete would crash under ASan
  EXPECT_EQ(plugin->instance, nullptr);

  // And a fresh instance after that.
  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  ASSERT_NE(plugin->instance, nullptr);
  EXPECT_EQ(plugin->instance->guiSize, 2);
  PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
  PluginCallback_Destroy(plugin);
}

TEST(PluginLifecycleTest, NullPluginIsIgnored) {
  PluginCallback_MessageProc(nullptr, PluginMessage_CreateInstance);
  PluginCallback_MessageProc(nullptr, PluginMessage_DestroyInstance);
  PluginCallback_Destroy(nullptr);
  PluginCallback_SetParameterValue(nullptr, 0, 1.0f);
  EXPECT_EQ(PluginCallback_GetParameterValue(nullptr, 0), 0.0f);
  char buffer[8] = "abc";
  PluginCallback_GetParameterName(nullptr, 0, buffer, 8);
  EXPECT_STREQ(buffer, "");
}

TEST(PluginLifecycleTest, DestroyingThePluginTakesAForgottenInstanceWithIt) {
  // Under the leak checker a leaked instance fails this test.
  Plugin* plugin = PluginCallback_Create();
  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  ASSERT_NE(plugin->instance, nullptr);
  PluginCallback_Destroy(plugin);
}

TEST(PluginLifecycleTest, TheInstanceIsPublishedOnlyWhenComplete) {
  Plugin* plugin = PluginCallback_Create();
  bool seenDuringCreation = true;
  FakePrefs::SetHook([&] { seenDuringCreation = plugin->instance != nullptr; });
  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  FakePrefs::SetHook(nullptr);
  EXPECT_FALSE(seenDuringCreation);
  EXPECT_NE(plugin->instance, nullptr);
  PluginCallback_Destroy(plugin);
}

TEST(PluginLifecycleTest, MissingPrefsFolderLeavesAnEmptyPath) {
  FakePrefs::SetFail(true);
  Plugin* plugin = PluginCallback_Create();
  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  FakePrefs::SetFail(false);
  ASSERT_NE(plugin->instance, nullptr);
  EXPECT_STREQ(plugin->instance->prefsPath.CStr(), "");
  EXPECT_EQ(plugin->instance->guiSize, 2);
  PluginCallback_Destroy(plugin);
}

TEST(PluginLifecycleTest, InstancesAreIndependent) {
  Plugin* a = PluginCallback_Create();
  Plugin* b = PluginCallback_Create();
  PluginCallback_MessageProc(a, PluginMessage_CreateInstance);
  PluginCallback_MessageProc(b, PluginMessage_CreateInstance);
  PluginCallback_SetParameterValue(a, 1, 1.0f);
  EXPECT_EQ(a->instance->activeChannel, 3);
  EXPECT_EQ(b->instance->activeChannel, 0);
  EXPECT_NE(a->instance, b->instance);
  PluginCallback_Destroy(a);
  PluginCallback_Destroy(b);
}

TEST(PluginLifecycleTest, SetPresetDoesNothing) {
  Plugin* plugin = PluginCallback_Create();
  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  f32 before[ParameterCount];
  for (i32 i = 0; i < ParameterCount; ++i) before[i] = PluginCallback_GetParameterValue(plugin, i);
  for (i32 index : {0, 1, -1, 1 << 30}) PluginCallback_SetPreset(plugin, index);
  for (i32 i = 0; i < ParameterCount; ++i) EXPECT_EQ(PluginCallback_GetParameterValue(plugin, i), before[i]);
  PluginCallback_Destroy(plugin);
}

TEST(PluginLifecycleTest, MidiAndBlockCallbacksWithoutAnInstanceDoNothing) {
  FakeHost::Reset();
  Plugin* plugin = PluginCallback_Create();
  const MidiMessage noteOn = {0, 0x90, 60, 100};
  const MidiMessage noteOff = {5, 0x80, 60, 0};
  auto feed = [&] {
    PluginCallback_ProcessMidi(plugin, &noteOn);
    PluginCallback_ProcessBlock(plugin);
    PluginCallback_ProcessMidi(plugin, &noteOff);
    PluginCallback_ProcessBlock(plugin);
  };
  feed();  // before the create message
  EXPECT_TRUE(FakeHost::Calls().empty());
  EXPECT_EQ(plugin->platform.redrawRequested, 0);

  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  PluginCallback_ProcessMidi(plugin, nullptr);  // no message: nothing, even with an instance
  PluginCallback_ProcessBlock(plugin);
  EXPECT_TRUE(FakeHost::SentMidi().empty());
  PluginCallback_ProcessMidi(plugin, &noteOn);
  PluginCallback_ProcessBlock(plugin);
  EXPECT_FALSE(FakeHost::SentMidi().empty());  // the same calls do work with an instance
  PluginCallback_ProcessMidi(plugin, &noteOff);
  PluginCallback_ProcessBlock(plugin);
  PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);

  FakeHost::Reset();
  plugin->platform.redrawRequested = 0;
  feed();  // after the destroy message
  EXPECT_TRUE(FakeHost::Calls().empty());
  EXPECT_EQ(plugin->platform.redrawRequested, 0);

  PluginCallback_ProcessMidi(nullptr, &noteOn);
  PluginCallback_ProcessBlock(nullptr);
  PluginCallback_Destroy(plugin);
}
