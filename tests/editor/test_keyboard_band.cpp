// The on-screen keyboard in the editor: what a press plays through the
// engine, what the keys show, and the octave buttons.
#include <math.h>

#include <string>
#include <vector>

#include "tests/editor/editor_bands.h"

namespace {

struct KeyboardBand : EditorBands {
  void SetUp() override {
    EditorBands::SetUp();
    Open();
    Frame(3);
    FakeHost::Reset();
  }
  // MIDI the host received since the last call, as "90 3C" (status, note).
  std::vector<std::string> HostMidi() {
    PluginCallback_ProcessBlock(plugin);
    std::vector<std::string> out;
    char text[16];
    for (const MidiMessage& m : FakeHost::SentMidi()) {
      snprintf(text, sizeof text, "%02X %02X", m.status, m.data1);
      out.push_back(text);
    }
    FakeHost::Reset();
    return out;
  }
  // White key i of the keyboard counted from its first key.
  Point White(i32 i, f32 depth = 0.75f) const { return WhiteKey(i, depth); }
  // A point of white key i below the black keys and beside its label.
  Point Plain(i32 i) const {
    Point p = WhiteKey(i, 0.72f);
    return {p.x + KeyboardRect().w / 49.0f * 0.35f, p.y};
  }
};

TEST_F(KeyboardBand, APressPlaysTheActiveChordAndTheReleaseEndsIt) {
  MouseAt(White(14));  // C3, note 60, at octave 3
  Frame();
  Press();
  Frame(2);
  EXPECT_EQ(HostMidi(), (std::vector<std::string>{"90 3C", "90 3F", "90 43"}));
  Release();
  Frame(2);
  EXPECT_EQ(HostMidi(), (std::vector<std::string>{"80 3C", "80 3F", "80 43"}));
  Frame(3);
  EXPECT_TRUE(HostMidi().empty());
}

TEST_F(KeyboardBand, AnOctaveChangeUnderAHeldKeyEndsTheNoteThatSounds) {
  MouseAt(White(14));
  Frame();
  Press();
  Frame(2);
  HostMidi();
  instance->keyboardOctave = 4;  // as a state load would
  Frame(2);
  EXPECT_TRUE(HostMidi().empty());
  Release();
  Frame(2);
  EXPECT_EQ(HostMidi(), (std::vector<std::string>{"80 3C", "80 3F", "80 43"}));
}

TEST_F(KeyboardBand, ClosingTheWindowUnderAHeldKeyEndsItsNote) {
  MouseAt(White(14));
  Frame();
  Press();
  Frame(2);
  HostMidi();
  Close();
  EXPECT_EQ(HostMidi(), (std::vector<std::string>{"80 3C", "80 3F", "80 43"}));
  Release();
  Open();
  Frame(3);
  EXPECT_TRUE(HostMidi().empty());
}

TEST_F(KeyboardBand, KeysShowWhatSoundsTheKeyswitchesAndTheScale) {
  // Channel 1 constrains to C minor; the keyswitches are C1, D1, E1, F1.
  HarmonyChannel& ch = instance->channels[0];
  ASSERT_TRUE(ch.constrainOn);
  MidiMessage on = {0, 0x90, 60, 100};  // C3: C, D#, G sound
  PluginCallback_ProcessMidi(plugin, &on);
  Frame(2);
  glFinish();
  struct { i32 white; u32 slot; const char* what; } keys[] = {
      {14, VexilStyleColour::KeyboardWhiteNoteDown, "C3 sounds"},
      {18, VexilStyleColour::KeyboardWhiteNoteDown, "G3 sounds"},
      {0, VexilStyleColour::KeyboardWhiteNoteKeyswitch, "C1 is channel 1's keyswitch"},
      {3, VexilStyleColour::KeyboardWhiteNoteKeyswitch, "F1 is channel 4's keyswitch"},
      {15, VexilStyleColour::KeyboardWhiteConstrained, "D3 is in C minor"},
      {16, VexilStyleColour::KeyboardWhiteNote, "E3 is not"},
  };
  for (auto& k : keys) EXPECT_EQ(PixelAt(Plain(k.white)), Slot(k.slot)) << k.what;
  // The played note shows as a blip above its key.
  const Point c = White(14, 0.0f);
  EXPECT_EQ(PixelAt({c.x - 2, c.y - Unit() / 2}), Slot(VexilStyleColour::KeyboardBlip));
  EXPECT_EQ(PixelAt({White(18, 0.0f).x, c.y - Unit() / 2}), PixelAt({White(16, 0.0f).x, c.y - Unit() / 2}))
      << "a sounding harmony note is no input note";

  // Without constrain the scale is not shown.
  ch.constrainOn = false;
  Frame(2);
  glFinish();
  EXPECT_EQ(PixelAt(Plain(15)), Slot(VexilStyleColour::KeyboardWhiteNote));
  // ...unless the option asks for it.
  instance->showKeyOnKeyboard = true;
  Frame(2);
  glFinish();
  EXPECT_EQ(PixelAt(Plain(15)), Slot(VexilStyleColour::KeyboardWhiteConstrained));
  instance->showKeyOnKeyboard = false;
  MidiMessage off = {0, 0x80, 60, 0};
  PluginCallback_ProcessMidi(plugin, &off);
  Frame(2);
  glFinish();
  EXPECT_EQ(PixelAt(Plain(14)), Slot(VexilStyleColour::KeyboardWhiteNote));
}

TEST_F(KeyboardBand, OctaveButtonsStopAtTheEnds) {
  const struct { bool up; i32 clicks; i32 octave; } steps[] = {
      {true, 1, 4}, {true, 2, 4}, {false, 3, 1}, {false, 3, 0}, {true, 1, 1},
  };
  for (auto& s : steps) {
    for (i32 i = 0; i < s.clicks; i++) ClickAt(OctaveButton(s.up));
    Frame();
    EXPECT_EQ(instance->keyboardOctave, s.octave);
  }
  EXPECT_TRUE(FakeHost::Calls().empty());
  // At octave 0 the first key is note 0.
  ClickAt(OctaveButton(false));
  Frame();
  ASSERT_EQ(instance->keyboardOctave, 0);
  MouseAt(White(0));
  Frame();
  Press();
  Frame(2);
  Release();
  Frame(2);
  EXPECT_EQ(HostMidi(), (std::vector<std::string>{"90 00", "90 03", "90 07", "80 00", "80 03", "80 07"}));
}

}  // namespace

namespace {

// The name of what sounds reaches the top bar's box after the wait.
TEST_F(KeyboardBand, TheLastChordBoxNamesWhatTheKeyboardPlaysAfterTheWait) {
  MouseAt(White(14));  // C3 with channel 1's minor triad
  Frame();
  Press();
  Frame(2);  // the key becomes active, then its note-on goes out after the top bar
  Frame();   // the top bar sees the change: named 30 ms from now
  EXPECT_STREQ(instance->lastChordText, "");
  Frame();  // 16 ms later
  EXPECT_STREQ(instance->lastChordText, "");
  Frame();  // 32 ms later
  EXPECT_STREQ(instance->lastChordText, "C Min\n");
  // All released: the name stays.
  Release();
  Frame(8);
  EXPECT_STREQ(instance->lastChordText, "C Min\n");
}

}  // namespace

namespace {

TEST_F(KeyboardBand, WildKeyswitchNotesAndOctavesMarkAndPlayNothingOutsideTheKeys) {
  const f32 wild[] = {NAN, 1e9f, -5.0f, 128.0f};
  for (i32 c = 0; c < 4; c++) {
    instance->channels[c].keyswitchNote = wild[c];
    instance->channels[c].keyswitchOn = true;
  }
  FakeHost::Reset();
  for (i32 octave : {-3, 99, -2147483647 - 1}) {
    instance->keyboardOctave = octave;
    Frame(2);
    glFinish();
    EXPECT_EQ(instance->keyboardOctave, octave < 0 ? 0 : 4);
    for (i32 i = 0; i < 4; i++)
      EXPECT_NE(PixelAt(Plain(i)), Slot(VexilStyleColour::KeyboardWhiteNoteKeyswitch)) << octave << " key " << i;
  }
  EXPECT_TRUE(ParameterCalls().empty()) << "nothing was changed for the host";
  // The highest octave ends at the G of note 127; a press there plays it.
  instance->keyboardOctave = 4;
  Frame();
  MouseAt(White(46));
  Frame();
  Press();
  Frame(2);
  Release();
  Frame(2);
  std::vector<std::string> midi = HostMidi();
  ASSERT_FALSE(midi.empty());
  EXPECT_EQ(midi.front(), "90 7F");
}

}  // namespace
