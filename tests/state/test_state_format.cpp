// The blob as written: layout, round trip, log lines and the factory presets.
#include "base/ut_console.h"
#include "resources/factory_presets.h"
#include "tests/state/state_fixture.h"

namespace {

// custom counts the custom presets from 0; CustomChordPresetIndex turns it into a slot in
// chordPresets, where the factory chords would otherwise be hit.
void SetPresetIntervals(Corvane* cv, i32 custom, std::initializer_list<i32> intervals) {
  cv->chordPresets[CustomChordPresetIndex(cv, custom)].intervals.InitializerList(intervals);
}

// Changes everything the blob holds, and the one option it does not.
void ChangeEverything(Corvane* cv) {
  // The factor 7 shares no divisor with 10, so ten parameters in a row get ten different fractions
  // of their range: index 0 sits at its minimum, index 1 at 7/9 and index 7 (49 % 10 = 9) at its
  // maximum. OnParamChange must follow SetParamValue, so that fields such as activeChannel and
  // keyswitchText agree with the table when the tests compare them.
  for (i32 i = 0; i < ParameterCount; i++) {
    Parameter* p = &cv->params[i];
    SetParamValue(p, p->min + (p->max - p->min) * (f32)((i * 7) % 10) / 9.0f);
    OnParamChange(cv, p);
  }
  for (i32 c = 0; c < HarmonyChannelCount; c++) {
    // Channel 2 multiplies by 5 and so gets all its flags set; the other channels get the
    // multiples of 5. A load that mixed up channel 2 with a neighbour would show.
    for (i32 j = 0; j < IntervalCount; j++) cv->channels[c].intervals[j] = (j * (c + 3)) % 5 == 0;
    snprintf(cv->channels[c].name, sizeof cv->channels[c].name, "Lead %d", c + 10);
  }
  for (i32 s = 0; s < UserScaleCount; s++) {
    // The pattern moves with s: scale 0 has notes 0, 3, 6, 9, scale 1 has 2, 5, 8, 11 and scale 2
    // has 1, 4, 7, 10. Scale 3 repeats scale 0, so the names tell those two apart.
    for (i32 k = 0; k < 12; k++) cv->scales[FirstUserScale + s].notes[k] = (k + s) % 3 == 0;
    snprintf(cv->scales[FirstUserScale + s].userName, 64, "Mine %d", s);
  }
  // These are plain fields, not parameters, so no OnParamChange is involved. A new instance has
  // the three flags true and the octave at 3.
  cv->searchDown = false;
  cv->retrigger = false;
  cv->showIntervalNames = false;
  cv->keyboardOctave = 1;
  // Save writes no chunk for this flag, so it must stay behind in a round trip and survive the
  // load of a factory preset.
  cv->showKeyOnKeyboard = true;
  // Presets 1 and 3 stay empty, which puts an empty record between two filled ones of different
  // lengths. 24 is the highest offset a load accepts.
  SetPresetIntervals(cv, 0, {0, 4, 7});
  SetPresetIntervals(cv, 2, {-12, 24});
}

using StateFormat = StateFixture;

// The header takes 16 bytes: magic, a zero, the total size and the chunk count. A chunk is a
// 20-byte header and its data, so the next one starts at offset + 20 + dataSize, as in 16 + 20 +
// 256 = 292. The last ends at 1447 + 20 + 4 = 1471, the blob's size.
TEST_F(StateFormat, FreshInstanceWritesTheDocumentedLayout) {
  Bytes blob = Save();
  ASSERT_EQ(blob.size(), 1471u);
  EXPECT_EQ(ReadU32(&blob[0]), 0x0DFFEF0Bu);
  EXPECT_EQ(ReadU32(&blob[4]), 0u);
  EXPECT_EQ(ReadU32(&blob[8]), 1471u);
  EXPECT_EQ(ReadU32(&blob[12]), 10u);
  // Rows stand in the order written, which is not the order of the type numbers. Type 0 has
  // element size 0 because its records vary in length; four empty ones of 8 bytes make its 32
  // bytes.
  struct Expected { u32 offset, type, count, elementSize, dataSize; };
  const Expected table[] = {{16, 12, 4, 64, 256}, {292, 1, 4, 12, 48},  {360, 0, 4, 0, 32},
                            {412, 2, 23, 20, 460}, {892, 3, 4, 49, 196}, {1108, 4, 4, 64, 256},
                            {1384, 6, 1, 1, 1},   {1405, 7, 1, 1, 1},   {1426, 8, 1, 1, 1},
                            {1447, 9, 1, 4, 4}};
  std::vector<ParsedChunk> chunks = ParseChunks(blob);
  // The loop below indexes table by the number of chunks found, so a different count has to end
  // the test here.
  ASSERT_EQ(chunks.size(), 10u);
  for (size_t i = 0; i < chunks.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(chunks[i].offset, table[i].offset);
    EXPECT_EQ(chunks[i].type, table[i].type);
    EXPECT_EQ(chunks[i].reserved, 0u);
    EXPECT_EQ(chunks[i].count, table[i].count);
    EXPECT_EQ(chunks[i].elementSize, table[i].elementSize);
    EXPECT_EQ(chunks[i].dataSize, table[i].dataSize);
  }
}

TEST_F(StateFormat, FreshInstanceChunksMatchTheDefaultPresetByteForByte) {
  // "Default" holds the settings of a new instance; both were made apart (the
  // preset by a generator script), so equal bytes check both.
  std::map<u32, ParsedChunk> saved = ChunksByType(Save());
  Bytes preset(binary_data::Default_corvane, binary_data::Default_corvane + binary_data::Default_corvaneSize);
  std::map<u32, ParsedChunk> factory = ChunksByType(preset);
  // Type 5 is missing from this list because the presets hold it and Save does not write it.
  // Looking chunks up by type makes their different offsets in the two blobs irrelevant.
  for (u32 type : {1u, 0u, 2u, 3u, 4u, 6u, 7u, 8u, 9u}) {
    SCOPED_TRACE(type);
    // operator[] on a map would create an empty chunk for a missing type, and two empty chunks
    // would compare equal.
    ASSERT_TRUE(factory.count(type));
    EXPECT_EQ(saved[type].whole, factory[type].whole);
  }
  // The user scale names, which the factory presets leave out.
  Bytes names;
  for (const char* name : {"Scale 1", "Scale 2", "Scale 3", "Scale 4"}) {
    // The field is zero to its full 64 bytes, so leftover bytes after a name's terminator would
    // fail the comparison as well.
    Bytes field(64, 0);
    memcpy(field.data(), name, strlen(name));
    names = names + field;
  }
  EXPECT_EQ(saved[12].data, names);
}

// A record is 20 bytes: the name, zero-padded to 16, then the value as a 32-bit float. 23 records
// make 460 bytes. The names are matched on loading, so changing one here would cut off blobs
// already saved.
TEST_F(StateFormat, ParameterChunkHoldsShortNamesAndRealValues) {
  const char* names[ParameterCount] = {
      "Bypass",   "Chanl",    "MidiCh",   "Hm0KeyOn", "Hm0Keysw", "Hm0Scale", "Hm0Key",  "Hm0CnOn",
      "Hm1KeyOn", "Hm1Keysw", "Hm1Scale", "Hm1Key",   "Hm1CnOn",  "Hm2KeyOn", "Hm2Keysw", "Hm2Scale",
      "Hm2Key",   "Hm2CnOn",  "Hm3KeyOn", "Hm3Keysw", "Hm3Scale", "Hm3Key",   "Hm3CnOn"};
  // 99.5 lies outside 0..1 and has a fraction, so neither a normalised nor a rounded value could
  // pass for it.
  SetParameter(ChannelParamIndex(2, ChannelParam_KeyswitchNote), 99.5f);
  Bytes data = ChunksByType(Save())[2].data;
  ASSERT_EQ(data.size(), 460u);
  for (i32 i = 0; i < ParameterCount; i++) {
    Bytes expected = ParamRecord(names[i], cv->params[i].value);
    EXPECT_EQ(Bytes(data.begin() + 20 * i, data.begin() + 20 * i + 20), expected) << names[i];
  }
  f32 keysw;
  // Hm2Keysw is entry 14 of the list above, so its float starts at 20 * 14 + 16 = 296.
  memcpy(&keysw, &data[20 * ChannelParamIndex(2, ChannelParam_KeyswitchNote) + 16], 4);
  EXPECT_EQ(keysw, 99.5f);
}

TEST_F(StateFormat, CustomPresetsGrowTheBlob) {
  SetPresetIntervals(cv, 0, {0, 4, 7});
  Bytes blob = Save();
  // Three intervals of 4 bytes add 12 to the 1471 of a new instance.
  ASSERT_EQ(blob.size(), 1483u);
  EXPECT_EQ(ReadU32(&blob[8]), 1483u);
  ParsedChunk presets = ChunksByType(blob)[0];
  EXPECT_EQ(presets.offset, 360u);
  ASSERT_EQ(presets.dataSize, 44u);
  // A record is its interval count, the element size 4, then the intervals themselves.
  const u32 first[] = {3, 4, 0, 4, 7};
  for (int i = 0; i < 5; i++) EXPECT_EQ(ReadU32(&presets.data[4 * i]), first[i]);
  // The three empty presets still write a count and an element size. Their records start at 20, 28
  // and 36, which ends the data at 44.
  for (int r = 0; r < 3; r++) {
    EXPECT_EQ(ReadU32(&presets.data[20 + 8 * r]), 0u);
    EXPECT_EQ(ReadU32(&presets.data[24 + 8 * r]), 4u);
  }
  // The chunks behind the presets move by the same 12 bytes, so their offsets must be found by
  // walking the blob and not from the fixed table.
  EXPECT_EQ(ChunksByType(blob)[2].offset, 412u + 12u);
  SetPresetIntervals(cv, 3, {-24});
  EXPECT_EQ(Save().size(), 1487u);
}

TEST_F(StateFormat, RoundTripRestoresEverythingTheBlobHolds) {
  ChangeEverything(cv);
  Bytes blob = Save();
  OtherInstance other;
  // Dropping the calls recorded so far leaves just those of the load to be counted below.
  FakeHost::Reset();
  EXPECT_TRUE(Load(blob, other.cv));
  EXPECT_FALSE(other.cv->errorFlag);
  // Equal blobs cannot reveal a value that Save itself leaves out, so the fields are compared one
  // by one afterwards.
  EXPECT_EQ(Save(other.cv), blob);

  for (i32 i = 0; i < ParameterCount; i++) EXPECT_EQ(other.cv->params[i].value, cv->params[i].value) << i;
  EXPECT_EQ(other.cv->activeChannel, cv->activeChannel);
  EXPECT_EQ(other.cv->midiOutChannel, cv->midiOutChannel);
  for (i32 c = 0; c < HarmonyChannelCount; c++) {
    EXPECT_EQ(memcmp(other.cv->channels[c].intervals, cv->channels[c].intervals, IntervalCount), 0);
    EXPECT_STREQ(other.cv->channels[c].name, cv->channels[c].name);
    EXPECT_EQ(other.cv->channels[c].keyswitchNote, cv->channels[c].keyswitchNote);
    EXPECT_STREQ(other.cv->channels[c].keyswitchText, cv->channels[c].keyswitchText);
    EXPECT_EQ(other.cv->channels[c].constrainOn, cv->channels[c].constrainOn);
  }
  for (i32 s = FirstUserScale; s < ScaleCount; s++) {
    EXPECT_EQ(memcmp(other.cv->scales[s].notes, cv->scales[s].notes, 12), 0);
    EXPECT_STREQ(other.cv->scales[s].userName, cv->scales[s].userName);
  }
  bool mask[12], otherMask[12];
  // The mask is computed from the loaded state in both instances, which checks that scale, key and
  // notes work together after the load.
  ComputeScaleMask(cv, mask);
  ComputeScaleMask(other.cv, otherMask);
  EXPECT_EQ(memcmp(otherMask, mask, 12), 0);
  EXPECT_FALSE(other.cv->searchDown);
  EXPECT_FALSE(other.cv->retrigger);
  EXPECT_FALSE(other.cv->showIntervalNames);
  EXPECT_EQ(other.cv->keyboardOctave, 1);
  EXPECT_FALSE(other.cv->showKeyOnKeyboard) << "not part of the blob";
  for (i32 i = 0; i < CustomChordPresetCount; i++) {
    const Array<i32>& want = cv->chordPresets[CustomChordPresetIndex(cv, i)].intervals;
    const Array<i32>& got = other.cv->chordPresets[CustomChordPresetIndex(other.cv, i)].intervals;
    EXPECT_EQ(std::vector<i32>(got.begin(), got.end()), std::vector<i32>(want.begin(), want.end())) << i;
  }

  // Every parameter is reported once, in table order, with its normalised value.
  std::vector<FakeHost::Call> changes = FakeHost::CallsOf(FakeHost::CallKind::ParameterChanged);
  // changes is indexed up to ParameterCount below, so a short list must stop the test.
  ASSERT_EQ(changes.size(), (size_t)ParameterCount);
  for (i32 i = 0; i < ParameterCount; i++) {
    EXPECT_EQ(changes[i].index, i);
    EXPECT_EQ(changes[i].plugin, other.plugin);
    EXPECT_FLOAT_EQ(changes[i].normalised, cv->params[i].normalised) << i;
  }
}

TEST_F(StateFormat, HostCallbacksLogTheSizes) {
  i32 size = 0;
  const u8* data = PluginCallback_GetPluginState(plugin, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 1471);
  // The host gets a pointer into the instance's own buffer, not a block it has to free. The test
  // therefore copies the bytes before it goes on.
  EXPECT_EQ(data, cv->stateBuffer.data);
  // With no lines, size - 1 would index before the start of the array.
  ASSERT_GT(globalConsole.lines.size, 0);
  EXPECT_STREQ(globalConsole.lines[globalConsole.lines.size - 1].text, "saved the plugin state size: 1471");

  Bytes copy(data, data + size);
  OtherInstance other;
  PluginCallback_SetPluginState(other.plugin, copy.data(), (u32)copy.size());
  EXPECT_STREQ(globalConsole.lines[globalConsole.lines.size - 1].text, "loaded the plugin state size: 1471");
  EXPECT_EQ(Save(other.cv), copy);

  // The log line comes first, also for a blob that is refused.
  u8 junk[3] = {1, 2, 3};
  // Three bytes cannot hold the 4-byte magic, so this load fails.
  PluginCallback_SetPluginState(other.plugin, junk, 3);
  EXPECT_STREQ(globalConsole.lines[globalConsole.lines.size - 1].text, "loaded the plugin state size: 3");
  EXPECT_TRUE(other.cv->errorFlag);
}

// Compared with the 1471 bytes of a new instance, a preset lacks the names chunk (20 + 256) and
// has chunk 5 (20 + 4) in addition: 1471 - 276 + 24 = 1219. The arrays run on to 1232 with 13 zero
// bytes.
TEST_F(StateFormat, FactoryPresetArrays) {
  for (const unsigned char* preset : {binary_data::Default_corvane, binary_data::Empty_corvane}) {
    EXPECT_EQ(ReadU32(preset), 0x0DFFEF0Bu);
    EXPECT_EQ(ReadU32(preset + 4), 0u);
    EXPECT_EQ(ReadU32(preset + 8), 1219u);
    EXPECT_EQ(ReadU32(preset + 12), 10u);
    Bytes blob(preset, preset + 1232);
    std::vector<u32> types;
    // Starting at the header's end, this moves to the end of the last chunk, which must meet the
    // size the header states.
    u32 end = 16;
    for (const ParsedChunk& c : ParseChunks(blob)) {
      types.push_back(c.type);
      end = c.offset + 20 + c.dataSize;
    }
    EXPECT_EQ(types, (std::vector<u32>{1, 0, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(end, 1219u);
    for (u32 i = 1219; i < 1232; i++) EXPECT_EQ(preset[i], 0) << i;
  }
}

TEST_F(StateFormat, DefaultPresetRestoresANewInstanceButKeepsTheUsersOwn) {
  ChangeEverything(cv);
  FakeHost::Reset();
  // The preset has no chunk for user scale names, and its four custom preset records are empty.
  // Empty records leave the presets here as they are, so both survive the load.
  EXPECT_TRUE(LoadPluginState(cv, binary_data::Default_corvane, binary_data::Default_corvaneSize));
  EXPECT_FALSE(cv->errorFlag);
  EXPECT_EQ(FakeHost::CountOf(FakeHost::CallKind::ParameterChanged), (size_t)ParameterCount);
  EXPECT_TRUE(cv->showKeyOnKeyboard);

  // A new instance given the same user scale names and custom presets saves
  // the same blob.
  OtherInstance fresh;
  // Names alone are copied. The scale notes changed above must come back from the preset, or the
  // two blobs would differ.
  for (i32 s = FirstUserScale; s < ScaleCount; s++) strcpy(fresh.cv->scales[s].userName, cv->scales[s].userName);
  SetPresetIntervals(fresh.cv, 0, {0, 4, 7});
  SetPresetIntervals(fresh.cv, 2, {-12, 24});
  EXPECT_EQ(Save(), Save(fresh.cv));
  EXPECT_STREQ(cv->scales[FirstUserScale].userName, "Mine 0");
}

TEST_F(StateFormat, EmptyPresetClearsEveryChord) {
  ChangeEverything(cv);
  EXPECT_TRUE(LoadPluginState(cv, binary_data::Empty_corvane, binary_data::Empty_corvaneSize));
  for (i32 c = 0; c < HarmonyChannelCount; c++) {
    SCOPED_TRACE(c);
    for (bool flag : cv->channels[c].intervals) EXPECT_FALSE(flag);
    // Keyswitches are on at note 0 for all channels. The notes played below are 60 and 62, so
    // their silence comes from the empty chord and not from a keyswitch being swallowed.
    EXPECT_TRUE(cv->channels[c].keyswitchOn);
    EXPECT_EQ(cv->channels[c].keyswitchNote, 0.0f);
    EXPECT_STREQ(cv->channels[c].keyswitchText, "C-2");
    EXPECT_EQ(cv->channels[c].scale, 0.0f);
    EXPECT_EQ(cv->channels[c].key, 0.0f);
    EXPECT_FALSE(cv->channels[c].constrainOn);
    EXPECT_EQ(std::string(cv->channels[c].name), "Channel " + std::to_string(c + 1));
  }
  EXPECT_EQ(cv->activeChannel, 0);
  EXPECT_EQ(cv->midiOutChannel, 1);
  EXPECT_TRUE(cv->searchDown && cv->retrigger && cv->showIntervalNames);
  EXPECT_EQ(cv->keyboardOctave, 3);
  // The size 3 is the {0, 4, 7} set by ChangeEverything, which this preset does not clear either.
  EXPECT_EQ(cv->chordPresets[CustomChordPresetIndex(cv, 0)].intervals.size, 3);

  // No chord: a note plays nothing, except under bypass, which passes it on.
  EXPECT_EQ(Play(0x90, 60, 100), "");
  SetParameter(ParamIndex_Bypass, 1);
  // Play gives the output as hex bytes: 62 is 3E and 100 is 64.
  EXPECT_EQ(Play(0x90, 62, 100), "90 3E 64");
  EXPECT_EQ(Play(0x80, 62, 0), "80 3E 00");
}

}  // namespace
