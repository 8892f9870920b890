// The user scale editor through whole frames: notes switched in the submenu
// reach the engine's next note, names edited in place and shown everywhere.
#include "core/parameters.h"
#include "tests/editor/menu_fixture.h"

namespace {

struct UserScales : MenuFixture {
  // Opens "Edit User Scales" and the submenu of user scale i.
  void OpenScale(i32 i, const char* shownName) {
    OpenTopMenu(1, "Edit User Scales");
    HoverOpen("Edit User Scales", i, shownName);
  }
  // Note entry k of the open scale submenu.
  void ClickNote(const char* submenu, i32 k) {
    VexilWindow* w = OpenPopup(submenu);
    ASSERT_NE(w, nullptr);
    ClickAt(w->contentRect.x + 10 * Unit(), w->contentRect.y + (k + 3.0f) * ButtonH());
  }
  // Plays a note into the engine and returns the notes that came out.
  std::vector<i32> Play(i32 note) {
    MidiMessage on = {0, 0x90, (u8)note, 100};
    PluginCallback_ProcessMidi(plugin, &on);
    MidiMessage off = {0, 0x80, (u8)note, 0};
    PluginCallback_ProcessMidi(plugin, &off);
    PluginCallback_ProcessBlock(plugin);
    std::vector<i32> notes;
    for (const MidiMessage& m : FakeHost::SentMidi())
      if ((m.status & 0xF0) == 0x90) notes.push_back(m.data1);
    FakeHost::Reset();
    return notes;
  }
};

TEST_F(UserScales, NoteSwitchesReachTheEngineAndKeepTheSubmenuOpen) {
  // Channel 0 plays the played note alone, constrained to user scale 1 in C.
  HarmonyChannel& channel = instance->channels[0];
  for (bool& flag : channel.intervals) flag = false;
  channel.intervals[UnisonInterval] = true;
  for (auto [kind, value] : {std::pair<ChannelParameterKind, f32>{ChannelParam_ConstrainOn, 1},
                             {ChannelParam_Scale, (f32)FirstUserScale},
                             {ChannelParam_Key, 0}}) {
    SetParamValue(&instance->params[ChannelParamIndex(0, kind)], value);
    OnParamChange(instance, &instance->params[ChannelParamIndex(0, kind)]);
  }
  FakeHost::Reset();
  ASSERT_FALSE(instance->scales[FirstUserScale].notes[1]);
  EXPECT_EQ(Play(61), std::vector<i32>{60}) << "C# is not in the scale: searched down to C";

  OpenScale(0, "Scale 1");
  ASSERT_TRUE(SavePng(::testing::TempDir() + "corvane_user_scales.png"));
  ClickNote("Scale 1", 1);  // "Minor 2nd"
  EXPECT_TRUE(instance->scales[FirstUserScale].notes[1]);
  EXPECT_TRUE(IsOpen("Scale 1"));
  EXPECT_EQ(Play(61), std::vector<i32>{61});

  ClickNote("Scale 1", 0);  // "Unison" off
  EXPECT_FALSE(instance->scales[FirstUserScale].notes[0]);
  EXPECT_EQ(Play(60), std::vector<i32>{58}) << "C left the scale: down to A#";
  // The host heard of none of it.
  EXPECT_EQ(FakeHost::CountOf(FakeHost::CallKind::ParameterChanged), 0u);
}

TEST_F(UserScales, ClearedNameShowsTheBuiltInNameAndTypedNamesShowEverywhere) {
  OpenScale(0, "Scale 1");
  VexilWindow* w = OpenPopup("Scale 1");
  ASSERT_NE(w, nullptr);
  ClickAt(w->contentRect.x + 10 * Unit(), w->contentRect.y + 1.5f * ButtonH());  // the name field
  for (int i = 0; i < 7; i++) {
    PressKey(VexilKey::Delete);
    PressKey(VexilKey::Backspace);
  }
  EXPECT_STREQ(instance->scales[FirstUserScale].userName, "");
  Frame();
  EXPECT_TRUE(IsOpen("User 1"));
  EXPECT_STREQ(GetScaleName(instance, FirstUserScale), "[User] User 1");
  TypeText("Blues");
  EXPECT_STREQ(instance->scales[FirstUserScale].userName, "Blues");
  Frame();
  EXPECT_TRUE(IsOpen("Blues"));
  EXPECT_STREQ(GetScaleName(instance, FirstUserScale), "[User] Blues");
}

// Two scales of one name keep their own submenus.
TEST_F(UserScales, SharedNamesKeepSeparateSubmenus) {
  snprintf(instance->scales[FirstUserScale + 2].userName, 64, "Same");
  snprintf(instance->scales[FirstUserScale + 3].userName, 64, "Same");
  OpenScale(3, "Same");
  ClickNote("Same", 6);
  EXPECT_TRUE(instance->scales[FirstUserScale + 3].notes[6]);
  EXPECT_FALSE(instance->scales[FirstUserScale + 2].notes[6]);
}

}  // namespace
