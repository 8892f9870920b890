/*
 * Checks the plugin's parameters against a fixed table, then follows values through them: from the
 * 0..1 number a host uses, to the real value, to the field of the instance it drives and the text
 * shown for it. Values enter in two ways. The host callback takes a normalised number and does the
 * whole job, while SetParamValue writes only the parameter and needs OnParamChange after it to
 * reach the instance. Later tests push NaN, infinities, bad indices and short buffers through the
 * same calls, with filler bytes around the output to show stray writes.
 */
#include <math.h>
#include <string.h>

#include <functional>
#include <limits>
#include <string>

#include "core/note_text.h"
#include "tests/core/core_fixture.h"

namespace {

// Expected state of one parameter right after the instance is created. In the rows of group 1,
// slot is the channel and kind the parameter within it, so index is 3 + 5 * slot + kind; slot 3
// with kind 4 gives 22.
struct ParamRow {
  i32 index;
  u32 group, kind, slot;
  const char* shortName;
  const char* longName;
  const char* id;
  // The initial value is what the instance starts with and need not equal the default below. Row 4
  // starts at 36 while its default is 0.
  f32 min, max, initial;
  // Two forms of the same default. They differ where min is not 0: row 2 has normalised 0 and
  // value 1, because its range is 1..16.
  f32 defaultNormalised, defaultValue;
};

// The strings are compared letter for letter, so a changed label in the plugin needs the same
// change here.
const ParamRow paramTable[] = {
    {0, 0, 0, 0, "Bypass", "Master Bypass", "Byp", 0, 1, 0, 0, 0},
    {1, 0, 1, 0, "Chanl", "Active Harmony Channel", "Channel", 0, 3, 0, 0, 0},
    {2, 0, 2, 0, "MidiCh", "MIDI Channel", "MidiCh", 1, 16, 1, 0, 1},
    {3, 1, 0, 0, "Hm0KeyOn", "Slot1: Keyswitch On", "Hm0KeyOn", 0, 1, 1, 1, 1},
    {4, 1, 1, 0, "Hm0Keysw", "Slot1: Keyswitch Note", "Hm0Keyswitch", 0, 127, 36, 0, 0},
    {5, 1, 2, 0, "Hm0Scale", "Slot1: Constrain Scale", "Hm0Scale", 0, 31, 0, 0, 0},
    {6, 1, 3, 0, "Hm0Key", "Slot1: Constrain Key", "Hm0Key", 0, 11, 0, 0, 0},
    {7, 1, 4, 0, "Hm0CnOn", "Slot1: Constrian On", "Hm0ConsOn", 0, 1, 1, 1, 1},
    {8, 1, 0, 1, "Hm1KeyOn", "Slot2: Keyswitch On", "Hm1KeyOn", 0, 1, 1, 1, 1},
    {9, 1, 1, 1, "Hm1Keysw", "Slot2: Keyswitch Note", "Hm1Keyswitch", 0, 127, 38, 0, 0},
    {10, 1, 2, 1, "Hm1Scale", "Slot2: Constrain Scale", "Hm1Scale", 0, 31, 1, 0, 0},
    {11, 1, 3, 1, "Hm1Key", "Slot2: Constrain Key", "Hm1Key", 0, 11, 0, 0, 0},
    {12, 1, 4, 1, "Hm1CnOn", "Slot2: Constrian On", "Hm1ConsOn", 0, 1, 1, 1, 1},
    {13, 1, 0, 2, "Hm2KeyOn", "Slot3: Keyswitch On", "Hm2KeyOn", 0, 1, 1, 1, 1},
    {14, 1, 1, 2, "Hm2Keysw", "Slot3: Keyswitch Note", "Hm2Keyswitch", 0, 127, 40, 0, 0},
    {15, 1, 2, 2, "Hm2Scale", "Slot3: Constrain Scale", "Hm2Scale", 0, 31, 5, 0, 0},
    {16, 1, 3, 2, "Hm2Key", "Slot3: Constrain Key", "Hm2Key", 0, 11, 3, 0, 0},
    {17, 1, 4, 2, "Hm2CnOn", "Slot3: Constrian On", "Hm2ConsOn", 0, 1, 1, 1, 1},
    {18, 1, 0, 3, "Hm3KeyOn", "Slot4: Keyswitch On", "Hm3KeyOn", 0, 1, 1, 1, 1},
    {19, 1, 1, 3, "Hm3Keysw", "Slot4: Keyswitch Note", "Hm3Keyswitch", 0, 127, 41, 0, 0},
    {20, 1, 2, 3, "Hm3Scale", "Slot4: Constrain Scale", "Hm3Scale", 0, 31, 8, 0, 0},
    {21, 1, 3, 3, "Hm3Key", "Slot4: Constrain Key", "Hm3Key", 0, 11, 6, 0, 0},
    {22, 1, 4, 3, "Hm3CnOn", "Slot4: Constrian On", "Hm3ConsOn", 0, 1, 1, 1, 1},
};

// Returns the text for the parameter's current value. The length must not exceed the 64 bytes of
// the local buffer, since the callback is told the length and not the real size.
std::string DisplayText(Plugin* plugin, i32 index, i32 length = 64) {
  char buffer[64];
  // With no zero byte in the buffer beforehand, the string built below can end only at a
  // terminator the callback wrote.
  memset(buffer, 'x', sizeof(buffer));
  PluginCallback_GetParameterDisplayText(plugin, index, buffer, length);
  return std::string(buffer);
}

// Formats the normalised value passed in rather than the one the parameter holds, so a test can
// ask for text without setting anything first.
std::string TextFor(Plugin* plugin, i32 index, f32 normalised) {
  char buffer[64];
  memset(buffer, 'x', sizeof(buffer));
  PluginCallback_GetParameterValueDisplayText(plugin, index, buffer, 64, normalised);
  return std::string(buffer);
}

const f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
const f32 kInf = std::numeric_limits<f32>::infinity();

}  // namespace

using ParameterTableTest = CoreInstanceTest;

TEST_F(ParameterTableTest, EveryParameterHasItsNamesRangeAndInitialValue) {
  // The loop visits only the rows of the table, so a parameter added without a row would go
  // unnoticed. The count check stops the test in that case.
  ASSERT_EQ(sizeof(paramTable) / sizeof(paramTable[0]), (size_t)ParameterCount);
  for (const ParamRow& row : paramTable) {
    SCOPED_TRACE(row.shortName);
    const Parameter& p = Param(row.index);
    EXPECT_EQ(p.index, (u32)row.index);
    EXPECT_EQ(p.group, row.group);
    EXPECT_EQ(p.kind, row.kind);
    EXPECT_EQ(p.slot, row.slot);
    EXPECT_STREQ(p.shortName, row.shortName);
    EXPECT_STREQ(p.longName, row.longName);
    EXPECT_STREQ(p.id, row.id);
    EXPECT_EQ(p.min, row.min);
    EXPECT_EQ(p.max, row.max);
    EXPECT_EQ(p.power, 1.0f);
    EXPECT_TRUE(p.enabled);
    EXPECT_EQ(p.value, row.initial);
    // Position of the initial value within its range: row 2 gives (1 - 1) / (16 - 1) = 0, and row
    // 9 gives 38 / 127.
    EXPECT_FLOAT_EQ(p.normalised, (row.initial - row.min) / (row.max - row.min));
    EXPECT_EQ(p.defaultNormalised, row.defaultNormalised);
    EXPECT_EQ(p.defaultValue, row.defaultValue);
    // A host reads back the normalised form, not the real value.
    EXPECT_FLOAT_EQ(PluginCallback_GetParameterValue(plugin, row.index), p.normalised);
  }
  // Exact comparison, where the loop above tolerates a few units of rounding.
  EXPECT_EQ(Param(4).normalised, 36.0f / 127.0f);
}

TEST_F(ParameterTableTest, MappingBothWays) {
  struct Case {
    i32 index;
    f32 normalised;
    f32 value;
  } cases[] = {
      {1, 1.0f, 3.0f}, {1, 0.0f, 0.0f}, {2, 0.0f, 1.0f}, {2, 1.0f, 16.0f},
      {4, 0.5f, 63.5f}, {5, 1.0f, 31.0f}, {6, 0.25f, 2.75f}, {0, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Parameter& p = Param(c.index);
    EXPECT_FLOAT_EQ(ParamNormalisedToValue(&p, c.normalised), c.value);
    EXPECT_FLOAT_EQ(ParamValueToNormalised(&p, c.value), c.normalised);
    // The host path must agree with the two conversion functions just checked and must update both
    // fields of the parameter.
    PluginCallback_SetParameterValue(plugin, c.index, c.normalised);
    EXPECT_FLOAT_EQ(p.value, c.value);
    EXPECT_FLOAT_EQ(p.normalised, c.normalised);
    EXPECT_FLOAT_EQ(PluginCallback_GetParameterValue(plugin, c.index), c.normalised);
  }
}

TEST_F(ParameterTableTest, SetValueWritesBothFieldsAndKeepsRawValue) {
  Parameter& scale = Param(5);
  // 40 lies above the maximum of 31, and 40 / 31 would be about 1.29, so the normalised field has
  // to be clamped separately from the raw value.
  SetParamValue(&scale, 40.0f);
  EXPECT_EQ(scale.value, 40.0f);       // saved state may hold it: kept raw
  EXPECT_EQ(scale.normalised, 1.0f);   // what a host is told stays valid
  SetParamValue(&scale, -3.0f);
  EXPECT_EQ(scale.normalised, 0.0f);
  // NaN fails every ordered comparison, so a clamp made of plain less-than tests could pass it on.
  // The normalised field must still end as a number.
  SetParamValue(&scale, kNaN);
  EXPECT_EQ(scale.normalised, 0.0f);
}

// One value applied, as a host sets it (normalised) or as the editor and
// saved state do (the real value, then OnParamChange): what the instance
// takes, and the text a host shows.
TEST_F(ParameterTableTest, ApplyingValues) {
  HarmonyChannel* ch1 = &instance->channels[1];
  HarmonyChannel* ch2 = &instance->channels[2];
  struct Case {
    i32 index;
    bool fromHost;  // normalised through the host callback, else the real value
    f32 input;
    // A function rather than a value, because the instance field has to be read after the input
    // has been applied.
    std::function<f32()> applied;
    f32 expected;
    // The text uses the whole part of the value: 60.9 reads as note 60, C3. For a scale it follows
    // the clamped index: 45 becomes 31, the fourth user scale, so the host shows Scale 4.
    const char* text;
  } cases[] = {
      {ParamIndex_ActiveChannel, true, 1.0f, [&] { return (f32)instance->activeChannel; }, 3, "3"},
      {ParamIndex_MidiChannel, true, 0.0f, [&] { return (f32)instance->midiOutChannel; }, 1, "1"},
      {ParamIndex_MidiChannel, true, 1.0f, [&] { return (f32)instance->midiOutChannel; }, 16, "16"},
      {ParamIndex_Bypass, true, 0.7f, [&] { return (f32)instance->bypass; }, 1, "On"},
      {ParamIndex_Bypass, true, 0.3f, [&] { return (f32)instance->bypass; }, 0, "Off"},
      {ChannelParamIndex(2, ChannelParam_KeyswitchNote), false, 60.9f, [&] { return ch2->keyswitchNote; }, 60.9f, "C3"},
      {ChannelParamIndex(2, ChannelParam_KeyswitchOn), true, 0.0f, [&] { return (f32)ch2->keyswitchOn; }, 0, "Off"},
      {ChannelParamIndex(2, ChannelParam_ConstrainOn), true, 0.0f, [&] { return (f32)ch2->constrainOn; }, 0, "Off"},
      {ChannelParamIndex(2, ChannelParam_Key), false, 10.0f, [&] { return ch2->key; }, 10, "A#"},
      // Out of range: kept in the parameter, clamped where it is applied.
      {ChannelParamIndex(1, ChannelParam_Scale), false, 45.0f, [&] { return ch1->scale; }, 31, "Scale 4"},
      {ChannelParamIndex(1, ChannelParam_Scale), false, -2.0f, [&] { return ch1->scale; }, 0, "Minor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Param(c.index).shortName) + " " + std::to_string(c.input));
    Parameter& p = Param(c.index);
    if (c.fromHost) {
      PluginCallback_SetParameterValue(plugin, c.index, c.input);
    } else {
      SetParamValue(&p, c.input);
      // SetParamValue alone leaves the instance unchanged, so the applied value checked below
      // would still be the old one.
      OnParamChange(instance, &p);
      // The parameter keeps the exact input even where the instance field is clamped, as with 45
      // for the scale.
      EXPECT_EQ(p.value, c.input);
    }
    EXPECT_FLOAT_EQ(c.applied(), c.expected);
    EXPECT_EQ(DisplayText(plugin, c.index), c.text);
  }
  // The channel holds its own copy of the note text. The cases that ran after the keyswitch note
  // must not have disturbed it.
  EXPECT_STREQ(ch2->keyswitchText, "C3");
}

TEST_F(ParameterTableTest, KeyOfAnInactiveChannelLeavesTheMaskAlone) {
  bool before[12], after[12];
  // The mask is built from the active channel, which is channel 0 at the start. The key of channel
  // 1 therefore has no influence on it.
  ComputeScaleMask(instance, before);
  Parameter& key = Param(ChannelParamIndex(1, ChannelParam_Key));
  SetParamValue(&key, 5.0f);
  OnParamChange(instance, &key);
  ComputeScaleMask(instance, after);
  EXPECT_EQ(memcmp(before, after, sizeof(before)), 0);

  Parameter& activeKey = Param(ChannelParamIndex(0, ChannelParam_Key));
  // Moving C minor up by 2 turns 0 2 3 5 7 8 10 into 2 4 5 7 9 10 0, so the mask gains 4 and 9 and
  // loses 3 and 8.
  SetParamValue(&activeKey, 2.0f);
  OnParamChange(instance, &activeKey);
  ComputeScaleMask(instance, after);
  EXPECT_NE(memcmp(before, after, sizeof(before)), 0);
  EXPECT_TRUE(after[2]);   // D is the new root of D minor
  EXPECT_FALSE(after[1]);  // C# is not in D minor
}

TEST_F(ParameterTableTest, EveryChangeRequestsARedraw) {
  // Cleared first so that a request left over from setup cannot satisfy the check.
  plugin->platform.redrawRequested = 0;
  PluginCallback_SetParameterValue(plugin, 6, 0.5f);
  EXPECT_NE(plugin->platform.redrawRequested, 0);
}

TEST_F(ParameterTableTest, DisplayTextOfAGivenValueLeavesTheParameterAlone) {
  // Fractions are cut off, not rounded: 0.7 on 0..3 is 2.1 and shows 2, and 0.5 on 1..16 is 8.5
  // and shows 8. Inputs such as 60.5 / 127 aim at the middle of a step, so float error cannot tip
  // them into the next one.
  struct Case {
    i32 index;
    f32 normalised;
    const char* text;
  } cases[] = {
      {0, 1.0f, "On"},           {0, 0.0f, "Off"},   {1, 0.7f, "2"},          {2, 0.5f, "8"},
      {4, 60.5f / 127.0f, "C3"},  {4, 1.0f, "G8"},    {4, 0.0f, "C-2"},        {5, 1.5f / 31.0f, "Major"},
      {5, 28.5f / 31.0f, "Scale 1"}, {6, 1.0f, "B"}, {6, 3.5f / 11.0f, "D#"}, {7, 0.0f, "Off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A copy of the whole struct, compared byte by byte afterwards, catches a change to any field
    // and not just to the value.
    Parameter before = Param(c.index);
    EXPECT_EQ(TextFor(plugin, c.index, c.normalised), c.text);
    EXPECT_EQ(memcmp(&before, &Param(c.index), sizeof(Parameter)), 0);
  }
}

TEST_F(ParameterTableTest, ScaleTextUsesTheUserNameWithoutPrefix) {
  strcpy(instance->scales[29].userName, "My Mode");
  Parameter& scale = Param(5);
  // No OnParamChange follows, so the display text must come from the parameter itself and not from
  // the channel's copy.
  SetParamValue(&scale, 29.0f);
  EXPECT_EQ(DisplayText(plugin, 5), "My Mode");
  // GetScaleName adds the prefix for user scales, which begin at index 28; 27 is the last built-in
  // one. Indices outside 0..31 give an empty string, not null.
  EXPECT_STREQ(GetScaleName(instance, 29), "[User] My Mode");
  EXPECT_STREQ(GetScaleName(instance, 28), "[User] Scale 1");
  EXPECT_STREQ(GetScaleName(instance, 0), "Minor");
  EXPECT_STREQ(GetScaleName(instance, 27), "Locrian");
  EXPECT_STREQ(GetScaleName(instance, 32), "");
  EXPECT_STREQ(GetScaleName(instance, -1), "");
}

TEST_F(ParameterTableTest, LongScaleNameIsCutToTheBuffer) {
  // Filling the whole array leaves no zero byte, so readers have to stop at the array's size
  // instead of at a terminator.
  memset(instance->scales[30].userName, 'w', sizeof(instance->scales[30].userName));  // no terminator
  SetParamValue(&Param(5), 30.0f);
  char buffer[16];
  memset(buffer, 'x', sizeof(buffer));
  // A length of 8 includes the terminator: seven letters fit, and byte 8 must keep its filler.
  ParamToText(instance, &Param(5), buffer, 8);
  EXPECT_STREQ(buffer, "wwwwwww");
  EXPECT_EQ(buffer[8], 'x');
  // The name is cut to 63 characters, so with the 7 of the prefix the result is 70 long.
  EXPECT_EQ(strlen(GetScaleName(instance, 30)), strlen("[User] ") + 63);
}

// Lengths up to 8 get the short name and larger ones the long name, each cut to leave room for the
// terminator. Length 8 gives Bypass, while length 9 gives the first eight characters of Master
// Bypass.
TEST_F(ParameterTableTest, ParameterNameCutting) {
  struct Case {
    i32 index;
    i32 length;
    const char* name;
  } cases[] = {
      {0, 8, "Bypass"},          {0, 9, "Master B"},  {0, 64, "Master Bypass"},
      {1, 8, "Chanl"},           {1, 32, "Active Harmony Channel"},
      {4, 8, "Hm0Keys"},         {4, 4, "Hm0"},       {4, 1, ""},
      {22, 16, "Slot4: Constria"}, {22, 100, "Slot4: Constrian On"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.length));
    char buffer[128];
    memset(buffer, 'x', sizeof(buffer));
    PluginCallback_GetParameterName(plugin, c.index, buffer, c.length);
    EXPECT_STREQ(buffer, c.name);
    // Nothing written past the length, nor past 32 bytes for long names.
    i32 bound = c.length > 32 ? 32 : c.length;
    for (i32 i = bound; i < 128; ++i) ASSERT_EQ(buffer[i], 'x') << i;
  }
}

TEST_F(ParameterTableTest, LabelIsAlwaysEmpty) {
  for (i32 i = 0; i < ParameterCount; ++i) {
    // The callback receives no length. The old content shows that it really writes an empty string
    // and does not just return.
    char buffer[8] = "garbage";
    PluginCallback_GetParameterLabel(plugin, i, buffer);
    EXPECT_STREQ(buffer, "");
  }
}

// Host values and saved state can hold anything: every index, every text and
// every applied value must stay in range, NaN included.
TEST_F(ParameterTableTest, WildValuesStayInRange) {
  // Besides NaN and the infinities, 3e9 and 1e30 exceed what an i32 can hold, and converting such
  // a float directly is undefined in C++. 127.999 checks that the last note is not rounded up to
  // 128.
  const f32 wild[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, 3e9f, -0.0f, 127.999f, 200.0f, -1.0f};
  for (f32 v : wild) {
    SCOPED_TRACE(v);
    for (i32 i = 0; i < ParameterCount; ++i) {
      Parameter& p = Param(i);
      SetParamValue(&p, v);
      // The real-value path is used on purpose, because it keeps the raw number in the parameter
      // and leaves the clamping to the code that applies it.
      OnParamChange(instance, &p);
      EXPECT_GE(p.normalised, 0.0f);
      EXPECT_LE(p.normalised, 1.0f);
      char text[8];
      memset(text, 'x', sizeof(text));
      ParamToText(instance, &p, text, 8);
      EXPECT_LT(strlen(text), 8u);
      // With a length of 1 there is room for the terminator alone, and the second byte guards
      // against writing more.
      char tiny[2] = {'x', 'y'};
      ParamToText(instance, &p, tiny, 1);
      EXPECT_EQ(tiny[0], 0);
      EXPECT_EQ(tiny[1], 'y');
    }
    // Checked once all parameters hold the wild value. A NaN stored here would fail too, as it is
    // neither above nor below a bound.
    EXPECT_GE(instance->activeChannel, 0);
    EXPECT_LE(instance->activeChannel, 3);
    EXPECT_GE(instance->midiOutChannel, 1);
    EXPECT_LE(instance->midiOutChannel, 16);
    // The comparison of v with itself is false only for NaN. In that case the stored note must
    // also differ from itself, meaning NaN was kept.
    for (const HarmonyChannel& ch : instance->channels) {
      // The keyswitch note is kept as given (outside 0..127 it matches no note).
      if (v == v)
        EXPECT_EQ(ch.keyswitchNote, v);
      else
        EXPECT_NE(ch.keyswitchNote, ch.keyswitchNote);
      EXPECT_GE(ch.scale, 0.0f);
      EXPECT_LE(ch.scale, 31.0f);
      EXPECT_GE(ch.key, 0.0f);
      EXPECT_LE(ch.key, 11.0f);
      EXPECT_LT(strlen(ch.keyswitchText), sizeof(ch.keyswitchText));
    }
  }
}

// On the host path the clamp comes before the parameter is written, so 7.0 ends as 1.0 and 127.
// This differs from SetParamValue, which keeps an out-of-range value raw.
TEST_F(ParameterTableTest, HostNormalisedValuesAreClampedAndNaNIgnored) {
  PluginCallback_SetParameterValue(plugin, 4, 7.0f);
  EXPECT_EQ(Param(4).normalised, 1.0f);
  EXPECT_EQ(Param(4).value, 127.0f);
  EXPECT_STREQ(instance->channels[0].keyswitchText, "G8");
  PluginCallback_SetParameterValue(plugin, 4, -kInf);
  EXPECT_EQ(Param(4).value, 0.0f);
  // Sets a known value that is not at either end, so the next call shows whether NaN was ignored
  // or stored as 0.
  PluginCallback_SetParameterValue(plugin, 4, 0.5f);
  PluginCallback_SetParameterValue(plugin, 4, kNaN);
  EXPECT_EQ(Param(4).value, 63.5f);
  // Text for a NaN input is that of normalised 0. It does not fall back to the stored 63.5, which
  // would read as note 63, D#3.
  EXPECT_EQ(TextFor(plugin, 4, kNaN), "C-2");
}

TEST_F(ParameterTableTest, BadIndicesAndBuffersAreIgnored) {
  // 23 is the first index past the table. The last entry is the smallest i32, written as a
  // subtraction because its magnitude does not fit in an int literal.
  for (i32 index : {-1, 23, 1000, -2147483647 - 1}) {
    SCOPED_TRACE(index);
    PluginCallback_SetParameterValue(plugin, index, 0.5f);
    EXPECT_EQ(PluginCallback_GetParameterValue(plugin, index), 0.0f);
    char buffer[16] = "untouched";
    // A bad index still clears the text, so a host does not go on showing what its buffer held
    // before.
    PluginCallback_GetParameterName(plugin, index, buffer, 16);
    EXPECT_STREQ(buffer, "");
    strcpy(buffer, "untouched");
    PluginCallback_GetParameterDisplayText(plugin, index, buffer, 16);
    EXPECT_STREQ(buffer, "");
  }
  // A length of zero or less leaves no room even for a terminator, so the buffer has to stay
  // exactly as it was.
  char buffer[4] = "abc";
  PluginCallback_GetParameterName(plugin, 0, buffer, 0);
  PluginCallback_GetParameterDisplayText(plugin, 0, buffer, -5);
  PluginCallback_GetParameterValueDisplayText(plugin, 0, buffer, 0, 0.5f);
  EXPECT_STREQ(buffer, "abc");
  // Nothing is compared for null buffers; returning without a crash is the whole check.
  PluginCallback_GetParameterName(plugin, 0, nullptr, 16);
  PluginCallback_GetParameterDisplayText(plugin, 0, nullptr, 16);
  PluginCallback_GetParameterLabel(plugin, 0, nullptr);
}

// The fraction is cut toward zero, so 60.9 gives 60 and -0.5 gives 0. The limits must take effect
// before the conversion, since 1e20 has no i32 form; with limits 0 and 11 it gives 11.
TEST_F(ParameterTableTest, ClampedIntConversions) {
  struct Case {
    f32 value;
    i32 lo, hi, expected;
  } cases[] = {
      {60.9f, 0, 127, 60}, {-0.5f, 0, 127, 0}, {kNaN, 0, 127, 0}, {kInf, 0, 127, 127},
      {-kInf, 1, 16, 1},   {3.99f, 0, 3, 3},   {1e20f, 0, 11, 11}, {-1e20f, 0, 11, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampedInt(c.value, c.lo, c.hi), c.expected) << c.value;
}
