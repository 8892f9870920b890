/*
 * Tests scales, chord presets and note names. A scale becomes a mask of twelve flags, one per
 * pitch class from C, by shifting the active channel's scale up by its key and wrapping at twelve.
 * A chord preset lists semitone offsets from unison, while a channel keeps one flag per offset
 * from -24 to 24, and loading and saving convert between the two. Masks and presets are turned
 * into strings and vectors so that a failure prints readable values.
 */
#include <string.h>

#include <string>
#include <vector>

#include "core/note_text.h"
#include "tests/core/core_fixture.h"

namespace {

// Pitch classes of a mask as a string of hex digits, e.g. "023578a".
std::string MaskDigits(const bool* mask) {
  // Digits are added in ascending pitch order, whatever the key, so equal masks give equal
  // strings. The root need not come first.
  std::string digits;
  for (i32 i = 0; i < 12; ++i)
    if (mask[i]) digits += "0123456789ab"[i];
  return digits;
}

std::vector<i32> Intervals(const ChordPreset& preset) {
  return std::vector<i32>(preset.intervals.begin(), preset.intervals.end());
}

}  // namespace

// Drives scale and key through the parameters, as the editor does, instead of writing the channel
// directly.
class ScalesTest : public CoreInstanceTest {
 protected:
  // Makes channel 0 active with the given scale and key and returns its mask.
  std::string MaskFor(f32 scale, f32 key) {
    // These parameters belong to channel 0 and the mask is read from the active channel, so the
    // result depends on them only while channel 0 is active.
    Parameter& s = Param(ChannelParamIndex(0, ChannelParam_Scale));
    Parameter& k = Param(ChannelParamIndex(0, ChannelParam_Key));
    SetParamValue(&s, scale);
    OnParamChange(instance, &s);
    SetParamValue(&k, key);
    OnParamChange(instance, &k);
    return ActiveMaskDigits();
  }
  // Reads the mask of whichever channel is active, without changing any parameter.
  std::string ActiveMaskDigits() {
    bool mask[12];
    ComputeScaleMask(instance, mask);
    return MaskDigits(mask);
  }
};

// Notes are listed relative to the root, before any key is applied. The four user scales at the
// end start with the notes of Minor.
TEST_F(ScalesTest, BuiltInScaleTable) {
  struct Row {
    const char* name;
    const char* notes;
  } rows[ScaleCount] = {
      {"Minor", "023578a"},          {"Major", "024579b"},          {"Harmonic Minor", "023578b"},
      {"Hungarian Minor", "023678b"}, {"Jazz Minor", "023578ab"},    {"Arabic", "014578b"},
      {"Blues", "03567a"},           {"Hirajoshi", "0467b"},        {"In", "013578a"},
      {"Yo", "02579"},               {"Insen", "0157a"},            {"Iwato", "01568"},
      {"Bebop Major", "0245789b"},   {"Bebop Dominant", "024579ab"}, {"Major Pentatonic", "02479"},
      {"Minor Pentatonic", "0357a"}, {"Persian", "014568b"},        {"Ukrainian Dorian", "023679a"},
      {"Mystic", "02469a"},          {"Spanish 8-tone", "0134568a"}, {"Chromatic", "0123456789ab"},
      {"Ionian (Major)", "024579b"}, {"Dorian", "023579a"},         {"Phrygian", "013578a"},
      {"Lydian", "024679b"},         {"Mixolydian", "024579a"},     {"Aeolian (Minor)", "023578a"},
      {"Locrian", "013568a"},        {"User 1", "023578a"},         {"User 2", "023578a"},
      {"User 3", "023578a"},         {"User 4", "023578a"},
  };
  for (i32 i = 0; i < ScaleCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(instance->scales[i].name, rows[i].name);
    EXPECT_EQ(MaskDigits(instance->scales[i].notes), rows[i].notes);
    if (i < FirstUserScale) {
      EXPECT_STREQ(instance->scales[i].userName, "");
    } else {
      // The user name counts from 1: index 28 gives Scale 1 and index 31 gives Scale 4. It is
      // separate from the fixed name, User 1 to User 4.
      EXPECT_EQ(std::string(instance->scales[i].userName), "Scale " + std::to_string(i - FirstUserScale + 1));
    }
  }
  for (i32 i = 0; i < UserScaleCount; ++i) EXPECT_EQ(CustomScalePresetIndex(instance, i), 28 + i);
}

TEST_F(ScalesTest, MaskAfterCreationIsCMinor) { EXPECT_EQ(ActiveMaskDigits(), "023578a"); }

TEST_F(ScalesTest, MaskFollowsScaleAndKey) {
  struct Case {
    // Notes that pass 11 wrap around and sort to the front. For D major, 0 2 4 5 7 9 11 plus 2
    // ends in 13, which becomes 1, so the string starts with 1.
    f32 scale, key;
    const char* mask;
  } cases[] = {
      {1, 0, "024579b"},   // C major
      {1, 2, "124679b"},   // D major: D E F# G A B C#
      {0, 9, "024579b"},   // A minor has C major's notes
      {7, 11, "356ab"},    // B Hirajoshi: B D# F F# A#
      {20, 7, "0123456789ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskFor(c.scale, c.key), c.mask) << c.scale << "/" << c.key;
}

TEST_F(ScalesTest, ChromaticIsFullInEveryKey) {
  // A shift that dropped notes at the top instead of wrapping them would leave gaps here in every
  // key but 0.
  for (i32 key = 0; key < 12; ++key) EXPECT_EQ(MaskFor(20, (f32)key), "0123456789ab") << key;
}

TEST_F(ScalesTest, ScalesWithTheSameNotesGiveTheSameMask) {
  for (i32 key = 0; key < 12; ++key) {
    SCOPED_TRACE(key);
    // Scales 8 and 23 have different names but the same notes, 013578a.
    EXPECT_EQ(MaskFor(8, (f32)key), MaskFor(23, (f32)key));
    std::string minor = MaskFor(0, (f32)key);
    for (f32 same : {26.0f, 28.0f, 29.0f, 30.0f, 31.0f}) EXPECT_EQ(MaskFor(same, (f32)key), minor);
  }
}

TEST_F(ScalesTest, MaskFollowsTheActiveChannel) {
  // The small addition puts the value at about 2.03 on the range 0..3. Two thirds alone could fall
  // just below 2 in float arithmetic and be cut to 1.
  PluginCallback_SetParameterValue(plugin, ParamIndex_ActiveChannel, 2.0f / 3.0f + 0.01f);
  ASSERT_EQ(instance->activeChannel, 2);
  // Channel 2 starts with scale 5 and key 3, so 0 1 4 5 7 8 11 moves to 3 4 7 8 10 11 2.
  EXPECT_EQ(ActiveMaskDigits(), "23478ab");  // D# Arabic: D# E G G# A# B D
}

using ChordPresetsTest = CoreInstanceTest;

// Offsets are in semitones, negative below the played note. Notes above the octave keep their
// distance, so a ninth is 14 and not 2.
TEST_F(ChordPresetsTest, PresetTable) {
  struct Row {
    const char* name;
    std::vector<i32> intervals;
  } rows[36] = {
      {"Unison", {0}},
      {"Minor Triad", {0, 3, 7}},
      {"Minor 6th", {0, 3, 7, 9}},
      {"Minor 7th", {0, 3, 7, 10}},
      {"Minor Add9", {0, 3, 7, 14}},
      {"Minor 9th", {0, 3, 7, 10, 14}},
      {"Minor 9th Sus4", {0, 7, 10, 14, 17}},
      {"Minor 11th No9", {0, 3, 7, 10, 17}},
      {"Minor 11th", {0, 3, 7, 10, 14, 17}},
      {"Major Triad", {0, 4, 7}},
      {"Major 6th", {0, 4, 7, 9}},
      {"Major 7th", {0, 4, 7, 11}},
      {"Major Add9", {0, 4, 7, 14}},
      {"Major 9th", {0, 4, 7, 11, 14}},
      {"Major 9th Sus4", {0, 7, 10, 14, 17}},
      {"Major 11th No9", {0, 4, 7, 11, 17}},
      {"Major 11th", {0, 4, 7, 11, 14, 17}},
      {"Augmented Triad", {0, 4, 8}},
      {"Diminished Triad", {0, 3, 6}},
      {"Dominant 7th", {0, 4, 7, 10}},
      {"Dominant 9th", {0, 4, 7, 10, 14}},
      {"Dominant 11th", {0, 4, 7, 10, 14, 17}},
      {"Minor-Major 7th", {0, 3, 7, 11}},
      {"Minor-Major 9th", {0, 3, 7, 11, 14}},
      {"Suspended 2nd", {0, 2, 7}},
      {"Suspended 4th", {0, 5, 7}},
      {"Minor 3rd", {0, 3}},
      {"Major 3rd", {0, 4}},
      {"4th", {0, 5}},
      {"5th", {0, 7}},
      {"Octave", {0, 12}},
      {"Power", {-12, -5, 0}},
      {"Power Octave", {-12, -5, 0, 12}},
      {"Power Minor", {-12, -5, 0, 3, 7}},
      {"Power Major", {-12, -5, 0, 4, 7}},
      {"Lush Maj 7th", {-12, -5, 0, 4, 11}},
  };
  // Stops the test before the loops below index the array, should the number of presets differ.
  ASSERT_EQ(instance->chordPresets.size, ChordPresetCount);
  for (i32 i = 0; i < 36; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(instance->chordPresets[i].name, rows[i].name);
    EXPECT_EQ(Intervals(instance->chordPresets[i]), rows[i].intervals);
  }
  // Custom presets follow the 36 built-in ones and start with no intervals. Their names count from
  // 1.
  for (i32 i = 0; i < CustomChordPresetCount; ++i) {
    i32 index = CustomChordPresetIndex(instance, i);
    EXPECT_EQ(index, 36 + i);
    EXPECT_EQ(std::string(instance->chordPresets[index].name), "Custom Preset " + std::to_string(i + 1));
    EXPECT_EQ(instance->chordPresets[index].intervals.size, 0);
  }
}

// Each separator is the index of the preset that begins a new group: 1 is Minor Triad, 9 Major
// Triad, 31 Power, and 36 the first custom preset.
TEST_F(ChordPresetsTest, Separators) {
  std::vector<i32> separators(instance->chordPresetSeparators.begin(), instance->chordPresetSeparators.end());
  EXPECT_EQ(separators, (std::vector<i32>{1, 9, 17, 19, 24, 26, 31, 36}));
}

TEST_F(ChordPresetsTest, LoadingAPresetSetsExactlyItsIntervals) {
  HarmonyChannel& ch = instance->channels[1];
  // All flags start set, so loading must clear the old intervals as well as set the new ones.
  memset(ch.intervals, 1, sizeof(ch.intervals));
  // An offset is stored at offset + 24, so -12, -5 and 0 set flags 12, 19 and 24.
  LoadChordPresetIntoChannel(&ch, &instance->chordPresets[31]);  // Power
  for (i32 i = 0; i < IntervalCount; ++i) EXPECT_EQ(ch.intervals[i], i == 12 || i == 19 || i == 24) << i;

  for (i32 p = 0; p < 36; ++p) {
    LoadChordPresetIntoChannel(&ch, &instance->chordPresets[p]);
    EXPECT_TRUE(ch.intervals[UnisonInterval]) << instance->chordPresets[p].name;
  }
}

TEST_F(ChordPresetsTest, SavingAChannelAndLoadingItBack) {
  HarmonyChannel& ch = instance->channels[3];
  memset(ch.intervals, 0, sizeof(ch.intervals));
  // The order here does not matter, since these are only flags. Saving walks them upward and
  // subtracts 24, so the preset comes out sorted from -24 to 24.
  for (i32 element : {48, 0, 24, 28, 31}) ch.intervals[element] = true;
  ChordPreset& custom = instance->chordPresets[CustomChordPresetIndex(instance, 1)];
  SaveChannelIntoChordPreset(&custom, &ch);
  EXPECT_EQ(Intervals(custom), (std::vector<i32>{-24, 0, 4, 7, 24}));

  // A second, empty channel is used so the comparison cannot pass on flags that were already set.
  HarmonyChannel other{};
  LoadChordPresetIntoChannel(&other, &custom);
  EXPECT_EQ(memcmp(other.intervals, ch.intervals, sizeof(ch.intervals)), 0);

  // Saving an empty channel empties the preset.
  memset(ch.intervals, 0, sizeof(ch.intervals));
  SaveChannelIntoChordPreset(&custom, &ch);
  EXPECT_EQ(custom.intervals.size, 0);
}

TEST_F(ChordPresetsTest, IntervalsOutsideTheChordRangeAreSkipped) {
  // Custom presets come from saved state, which may hold any number.
  ChordPreset& custom = instance->chordPresets[CustomChordPresetIndex(instance, 0)];
  // Valid offsets run from -24 to 24, flags 0 to 48. The neighbours -25 and 25 must be skipped,
  // and so must the largest i32, to which 24 cannot be added without overflow. Valid entries after
  // a bad one still load: 5 sets flag 29.
  custom.intervals.InitializerList({-25, 25, 2147483647, -2147483647 - 1, -24, 24, 5});
  HarmonyChannel ch{};
  LoadChordPresetIntoChannel(&ch, &custom);
  for (i32 i = 0; i < IntervalCount; ++i) EXPECT_EQ(ch.intervals[i], i == 0 || i == 48 || i == 29) << i;
}

// The octave is note / 12 - 2 and the name comes from the remainder: 61 is 5 * 12 + 1, which gives
// C#3.
TEST(NoteTextTest, Names) {
  struct Case {
    i32 note;
    const char* text;
  } cases[] = {
      {0, "C-2"}, {1, "C#-2"}, {11, "B-2"}, {12, "C-1"}, {36, "C1"}, {38, "D1"}, {40, "E1"},
      {41, "F1"}, {60, "C3"},  {61, "C#3"}, {69, "A3"},  {127, "G8"},
      {-1, "C-2"}, {-2147483647 - 1, "C-2"}, {128, "G8"}, {2147483647, "G8"},  // outside MIDI: clamped
  };
  for (const Case& c : cases) {
    char buffer[8];
    EXPECT_STREQ(NoteText(buffer, 8, c.note), c.text) << c.note;
  }
}

TEST(NoteTextTest, StaysInsideItsBuffer) {
  char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  // C#3 needs four bytes with its terminator, so a length of 3 cuts off the octave.
  NoteText(buffer, 3, 61);
  EXPECT_STREQ(buffer, "C#");
  EXPECT_EQ(buffer[3], 'x');
  // A length of 0 writes nothing, which leaves the text of the previous call in place.
  NoteText(buffer, 0, 61);
  EXPECT_STREQ(buffer, "C#");
  EXPECT_EQ(NoteText(nullptr, 8, 60), nullptr);
  for (i32 i = 0; i < 12; ++i) EXPECT_NE(keyNames[i], nullptr);
  EXPECT_STREQ(keyNames[10], "A#");
}
