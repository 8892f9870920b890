// Blobs from outside: wrong, truncated, lying or random. Each is refused
// with the error text or applied as far as it is sound, and nothing reads,
// allocates or writes out of bounds.
#include <math.h>

#include <climits>
#include <functional>
#include <random>

#include "resources/factory_presets.h"
#include "tests/state/state_fixture.h"

namespace {

using StateHostile = StateFixture;

// The reference matters: a copy would read the bool first, and a stored byte other than 0 or 1
// makes that read undefined. memcpy looks at the byte itself.
bool BoolByteIsCanonical(const bool& b) {
  u8 raw;
  memcpy(&raw, &b, 1);
  return raw <= 1;
}

// The four blobs are empty, shorter than the magic, a magic with its first byte wrong, and a
// complete blob with its last magic byte wrong. The last shows that sound chunks do not make up
// for a bad magic.
TEST_F(StateHostile, WrongMagicSetsTheErrorAndChangesNothing) {
  Bytes before = Save();
  const char* text = "Load preset failed: data was not a Corvane preset";
  for (Bytes blob : {Bytes{}, Bytes{0x0B, 0xEF, 0xFF}, Bytes{0x0C, 0xEF, 0xFF, 0x0D}, Bytes(before.size(), 0)}) {
    // The zero-filled entry is a placeholder of the right length; here it becomes the real blob
    // with 0D turned into 0E.
    if (blob.size() == before.size()) blob = before, blob[3] = 0x0E;  // a whole blob, one byte off
    // Flag and text are cleared on each pass, so a refusal has to set them anew and cannot pass on
    // what the one before left.
    cv->errorFlag = false;
    cv->errorText[0] = 0;
    EXPECT_FALSE(Load(blob));
    EXPECT_TRUE(cv->errorFlag) << blob.size();
    EXPECT_STREQ(cv->errorText, text);
    EXPECT_EQ(Save(), before);
  }
  EXPECT_EQ(FakeHost::CountOf(FakeHost::CallKind::ParameterChanged), 0u);
}

TEST_F(StateHostile, ShortBlobWithTheMagicHasNoChunks) {
  Bytes before = Save();
  // All three sizes hold the magic but not the full 16-byte header. That counts as a successful
  // load with nothing to apply.
  for (size_t size : {4u, 8u, 15u}) {
    Bytes blob(before.begin(), before.begin() + size);
    EXPECT_TRUE(Load(blob));
    EXPECT_FALSE(cv->errorFlag);
  }
  EXPECT_EQ(Save(), before);
}

TEST_F(StateHostile, UnknownAndEmptyChunksAreSkipped) {
  Bytes intervals(196, 0);
  // Flags lie channel after channel, 49 bytes apiece, so index 49 + 31 is flag 31 of channel 1.
  intervals[24] = intervals[49 + 31] = 1;
  // Types 5, 10 and 200 are passed over by their data size. The first type 3 chunk is a bare
  // header: its data size, not its count, must move the walk on, or the real chunk behind it would
  // be misread.
  Bytes blob = BlobBuilder()
                   .Chunk(5, 1, 4, Bytes{1, 0, 0, 0})
                   .Chunk(10, 3, 2, Bytes{9, 9, 9, 9, 9, 9})
                   .Chunk(200, 1, 1, Bytes{7})
                   .RawChunk(3, 4, 49, 0, {})  // data size 0 though the count says 4
                   .Chunk(3, 4, 49, intervals)
                   .Chunk(9, 1, 4, Bytes{2, 0, 0, 0})
                   .Build();
  EXPECT_TRUE(Load(blob));
  // The octave chunk is the last one, so its value shows that the walk got past all the others.
  EXPECT_EQ(cv->keyboardOctave, 2);
  EXPECT_TRUE(cv->channels[0].intervals[24]);
  EXPECT_FALSE(cv->channels[0].intervals[27]);
  EXPECT_TRUE(cv->channels[1].intervals[31]);
}

// The second Hm0Key is ignored and the unknown name matches nothing, so four records give two
// changes. They are reported in the order of the records: the key comes before the MIDI channel,
// which precedes it in the parameter table.
TEST_F(StateHostile, FirstRecordOfANameWins) {
  Bytes records = ParamRecord("Hm0Key", 5) + ParamRecord("Hm0Key", 9) + ParamRecord("Nonsense", 1) +
                  ParamRecord("MidiCh", 4);
  EXPECT_TRUE(Load(BlobBuilder().Chunk(2, 4, 20, records).Build()));
  EXPECT_EQ(cv->params[ChannelParamIndex(0, ChannelParam_Key)].value, 5.0f);
  EXPECT_EQ(cv->channels[0].key, 5.0f);
  EXPECT_EQ(cv->midiOutChannel, 4);
  std::vector<FakeHost::Call> changes = FakeHost::CallsOf(FakeHost::CallKind::ParameterChanged);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].index, ChannelParamIndex(0, ChannelParam_Key));
  EXPECT_EQ(changes[1].index, ParamIndex_MidiChannel);
}

TEST_F(StateHostile, WildParameterValues) {
  i32 scale = ChannelParamIndex(1, ChannelParam_Scale);
  i32 key = ChannelParamIndex(1, ChannelParam_Key);
  i32 keysw = ChannelParamIndex(0, ChannelParam_KeyswitchNote);
  i32 constrain = ChannelParamIndex(2, ChannelParam_ConstrainOn);
  Bytes records = ParamRecord("Hm1Scale", 99) + ParamRecord("Hm0Keysw", NAN) + ParamRecord("Hm1Key", -INFINITY) +
                  ParamRecord("Chanl", 1e30f) + ParamRecord("Hm2CnOn", INFINITY) + ParamRecord("Hm0Keysw", 50);
  // A name that fills all 16 bytes matches nothing and is not read past.
  Bytes longName(16, 'H');
  // The float completes the record at 20 bytes. With no zero in its 16 name bytes, a plain string
  // compare could run on into the value.
  AppendF32(longName, 1);
  // Key 7 and constrain off differ from what the wild values clamp to, so the 0 and the true
  // expected below can come from the load alone.
  SetChannelParam(1, ChannelParam_Key, 7);
  SetChannelParam(2, ChannelParam_ConstrainOn, 0);
  FakeHost::Reset();
  EXPECT_TRUE(Load(BlobBuilder().Chunk(2, 7, 20, records + longName).Build()));
  // Out of range, infinities included: kept as stored, applied clamped,
  // reported in range.
  EXPECT_EQ(cv->params[scale].value, 99.0f);
  // 99 is clamped to 31, the index of the last scale. The parameter keeps 99 while the channel,
  // which the engine plays from, gets the usable value.
  EXPECT_EQ(cv->channels[1].scale, 31.0f);
  EXPECT_EQ(cv->params[key].value, -INFINITY);
  EXPECT_EQ(cv->channels[1].key, 0.0f);
  EXPECT_EQ(cv->activeChannel, 3);
  EXPECT_TRUE(cv->channels[2].constrainOn);
  // Not a number: skipped, and the later record of the name is taken.
  EXPECT_EQ(cv->params[keysw].value, 50.0f);
  std::vector<i32> reported;
  for (const FakeHost::Call& call : FakeHost::CallsOf(FakeHost::CallKind::ParameterChanged)) {
    // Both comparisons are false for a NaN, so this also catches a report that is not a number.
    EXPECT_TRUE(call.normalised >= 0.0f && call.normalised <= 1.0f) << call.index << " " << call.normalised;
    reported.push_back(call.index);
  }
  // The order is that of the records applied. The keyswitch comes last because its first record,
  // the NaN, did not use up the name.
  EXPECT_EQ(reported, (std::vector<i32>{scale, key, ParamIndex_ActiveChannel, constrain, keysw}));
  // Saved again, the stored values go back as they came.
  std::map<u32, ParsedChunk> chunks = ChunksByType(Save());
  f32 savedKey;
  // Save writes the parameter's stored value, not the clamped one of the channel, so minus
  // infinity comes back although the channel plays key 0.
  memcpy(&savedKey, &chunks[Chunk_Parameters].data[20 * key + 16], 4);
  EXPECT_EQ(savedKey, -INFINITY);
}

// One chunk, then a keyboard-octave chunk that shows whether the walk went on.
struct ChunkCase {
  const char* name;
  // Adds the bytes under test to the builder. It may also set declaredCount, which makes the
  // blob's header state a chunk count of its own choosing.
  std::function<void(BlobBuilder&)> chunk;
  // Runs after the load. What a case leaves alone is expected to have a new instance's value, such
  // as the name "Channel 1" or flag 24 set.
  std::function<void(Corvane*)> check;
  // True if the sentinel behind the chunk must have been applied. The keyboard octave cases
  // declare a single chunk and set this to false: the walk ends before the sentinel, which would
  // otherwise overwrite the octave they check. It is also false where a data size past the end
  // stops the walk.
  bool walkGoesOn;
};

Bytes Repeat(size_t n, u8 byte) { return Bytes(n, byte); }
// Builds chunk data from 32-bit values. Negative offsets are cast by the caller and go in as two's
// complement.
Bytes U32s(std::initializer_list<u32> values) {
  Bytes b;
  for (u32 v : values) AppendU32(b, v);
  return b;
}
// Copies the list into a vector, so that a case can compare contents and order in one step.
std::vector<i32> Intervals(Corvane* cv, i32 custom) {
  const Array<i32>& list = cv->chordPresets[CustomChordPresetIndex(cv, custom)].intervals;
  return std::vector<i32>(list.begin(), list.end());
}

const std::vector<ChunkCase>& ChunkCases() {
  // The counts and sizes are picked to mislead arithmetic as well as loops. For example,
  // 0x40000001 intervals of 4 bytes come to 4 bytes in 32 bits, which would seem to fit the data;
  // that record has to leave its preset empty.
  static const std::vector<ChunkCase> cases = {
      {"user scale notes: a huge count reads only what is there",
       [](BlobBuilder& b) { b.Chunk(1, 0xFFFFFFFF, 12, Repeat(12, 0)); },
       [](Corvane* cv) {
         // The count claims over four billion records, but 12 bytes hold one, so scale 28 is
         // cleared and scale 29 keeps its notes.
         for (bool n : cv->scales[28].notes) EXPECT_FALSE(n);
         EXPECT_TRUE(cv->scales[29].notes[0]);
       },
       true},
      {"user scale notes: a count of 4 over 20 bytes reads one record",
       [](BlobBuilder& b) { b.Chunk(1, 4, 12, Repeat(20, 0)); },
       [](Corvane* cv) {
         // 20 bytes hold one record of 12 and a rest of 8. The rest is dropped instead of being
         // applied as part of scale 29.
         EXPECT_FALSE(cv->scales[28].notes[0]);
         EXPECT_TRUE(cv->scales[29].notes[0]);
       },
       true},
      {"user scale notes: any non-zero byte is a set flag",
       [](BlobBuilder& b) { b.Chunk(1, 1, 12, Repeat(12, 0x7F)); },
       [](Corvane* cv) {
         // The loop variable is a reference so that the check sees the byte in the array; 0x7F has
         // to have been turned into 1.
         for (const bool& n : cv->scales[28].notes) {
           EXPECT_TRUE(n);
           EXPECT_TRUE(BoolByteIsCanonical(n));
         }
       },
       true},
      {"intervals: a huge element size reads channel 0 only",
       [](BlobBuilder& b) { b.Chunk(3, 4, 0xFFFFFFFF, Repeat(49, 2)); },
       [](Corvane* cv) {
         // Channel 0 starts at offset 0 and finds its 49 bytes. Channel 1 would start at
         // 0xFFFFFFFF, far outside the data, and the sum must not wrap back into it.
         for (const bool& f : cv->channels[0].intervals) EXPECT_TRUE(f && BoolByteIsCanonical(f));
         EXPECT_FALSE(cv->channels[1].intervals[0]);
       },
       true},
      {"intervals: a short element sets the flags it holds",
       [](BlobBuilder& b) { b.Chunk(3, 4, 10, Repeat(40, 1)); },
       [](Corvane* cv) {
         // With 10-byte elements channel c starts at 10 * c and has flags 0 to 9 written. Flags
         // from 10 up have no byte in the chunk and keep their values.
         for (i32 c = 0; c < 4; c++) {
           EXPECT_TRUE(cv->channels[c].intervals[9]);
           EXPECT_EQ(cv->channels[c].intervals[24], true) << "unchanged";
           EXPECT_FALSE(cv->channels[c].intervals[10]);
         }
       },
       true},
      {"intervals: every channel whose element lies inside is read, whatever the count",
       [](BlobBuilder& b) { b.Chunk(3, 2, 49, Repeat(147, 0)); },
       [](Corvane* cv) {
         // 147 bytes are three elements of 49. Channel 2 occupies 98 to 146 and is read although
         // the count says 2; channel 3 would begin at 147, just past the end.
         EXPECT_FALSE(cv->channels[2].intervals[24]);
         EXPECT_TRUE(cv->channels[3].intervals[24]);
       },
       true},
      {"names: a count of 0 still reads the names inside",
       [](BlobBuilder& b) { b.Chunk(4, 0, 64, Repeat(64 * 4, 'n')); },
       [](Corvane* cv) { EXPECT_EQ(std::string(cv->channels[3].name), std::string(63, 'n')); },
       true},
      {"intervals: a large element size steps past the data",
       [](BlobBuilder& b) { b.Chunk(3, 4, 1000, Repeat(1000, 0)); },
       [](Corvane* cv) {
         // The element is longer than the 49 flags, so the surplus is ignored. Channel 1 would
         // start at 1000, exactly where the data ends.
         EXPECT_FALSE(cv->channels[0].intervals[24]);
         EXPECT_TRUE(cv->channels[1].intervals[24]);
       },
       true},
      {"names: a name without terminator is cut to 63 characters",
       [](BlobBuilder& b) { b.Chunk(4, 1, 64, Repeat(64, 'A')); },
       [](Corvane* cv) { EXPECT_EQ(std::string(cv->channels[0].name), std::string(63, 'A')); },
       true},
      {"names: a short element is a short name",
       [](BlobBuilder& b) { b.Chunk(4, 2, 3, Bytes{'A', 'b', 'c', 'x', 'y', 'z'}); },
       [](Corvane* cv) {
         // The stored text has no terminator, so the load must end it after 3 characters. The
         // third name would start at byte 6, the end of the data, and stays as it was.
         EXPECT_STREQ(cv->channels[0].name, "Abc");
         EXPECT_STREQ(cv->channels[1].name, "xyz");
         EXPECT_STREQ(cv->channels[2].name, "Channel 3");
       },
       true},
      {"user scale names: a huge count, unterminated text",
       [](BlobBuilder& b) { b.Chunk(12, 100, 64, Repeat(64, 'z')); },
       [](Corvane* cv) {
         // One name is there despite the count of 100. Its 64 characters are cut to 63 to leave
         // room for the terminator.
         EXPECT_EQ(std::string(cv->scales[28].userName), std::string(63, 'z'));
         EXPECT_STREQ(cv->scales[29].userName, "Scale 2");
       },
       true},
      {"keyboard octave: one byte",
       [](BlobBuilder& b) { b.declaredCount = 1; b.Chunk(9, 1, 1, Bytes{2}); },
       [](Corvane* cv) { EXPECT_EQ(cv->keyboardOctave, 2); }, false},
      {"keyboard octave: below 0 becomes 0",
       [](BlobBuilder& b) { b.declaredCount = 1; b.Chunk(9, 1, 4, U32s({(u32)-7})); },
       [](Corvane* cv) { EXPECT_EQ(cv->keyboardOctave, 0); }, false},
      {"keyboard octave: above 4 becomes 4",
       [](BlobBuilder& b) { b.declaredCount = 1; b.Chunk(9, 1, 4, U32s({99})); },
       [](Corvane* cv) { EXPECT_EQ(cv->keyboardOctave, 4); }, false},
      {"keyboard octave: an element size of 0 reads nothing",
       [](BlobBuilder& b) { b.declaredCount = 1; b.Chunk(9, 1, 0, U32s({2})); },
       [](Corvane* cv) { EXPECT_EQ(cv->keyboardOctave, 3); }, false},
      {"options: any non-zero byte is true",
       [](BlobBuilder& b) { b.Chunk(6, 1, 1, Bytes{0x55}).Chunk(7, 1, 1, Bytes{0}).Chunk(11, 1, 1, Bytes{0xFF}); },
       [](Corvane* cv) {
         EXPECT_TRUE(cv->searchDown && BoolByteIsCanonical(cv->searchDown));
         EXPECT_FALSE(cv->retrigger);
         // Chunk 11 is applied when present, although Save does not write it.
         EXPECT_TRUE(cv->showKeyOnKeyboard && BoolByteIsCanonical(cv->showKeyOnKeyboard));
       },
       true},
      {"options: an element size of 0 reads nothing", [](BlobBuilder& b) { b.Chunk(7, 1, 0, Bytes{0}); },
       [](Corvane* cv) { EXPECT_TRUE(cv->retrigger); }, true},
      {"custom presets: a count that would wrap 32-bit arithmetic",
       [](BlobBuilder& b) { b.Chunk(0, 4, 0, U32s({0x40000001, 4, 7})); },
       [](Corvane* cv) { EXPECT_TRUE(Intervals(cv, 0).empty()); }, true},
      {"custom presets: an element size other than 4 ends the chunk",
       [](BlobBuilder& b) { b.Chunk(0, 4, 0, U32s({1, 8, 7, 0, 0}) + U32s({1, 4, 5})); },
       [](Corvane* cv) { EXPECT_TRUE(Intervals(cv, 0).empty() && Intervals(cv, 1).empty()); }, true},
      {"custom presets: offsets outside -24..24 are dropped, repeats kept once",
       [](BlobBuilder& b) {
         // A record is count, element size and values. INT_MIN has no positive counterpart in 32
         // bits, so a range check that took the absolute value first would go wrong on it.
         b.Chunk(0, 4, 0,
                 U32s({3, 4, (u32)-25, 0, 25}) + U32s({3, 4, (u32)INT_MIN, 24, (u32)-24}) +
                     U32s({6, 4, 7, 0, 7, 7, (u32)-24, 0}));
       },
       [](Corvane* cv) {
         EXPECT_EQ(Intervals(cv, 0), std::vector<i32>{0});
         EXPECT_EQ(Intervals(cv, 1), (std::vector<i32>{24, -24}));
         // The first of each repeated value stays in its place: 7, 0, 7, 7, -24, 0 becomes 7, 0,
         // -24.
         EXPECT_EQ(Intervals(cv, 2), (std::vector<i32>{7, 0, -24}));
       },
       true},
      {"custom presets: a record cut short keeps what came before",
       [](BlobBuilder& b) { b.Chunk(0, 4, 0, U32s({2, 4, 3, 7}) + U32s({0, 4}) + U32s({5, 4, 1, 2})); },
       [](Corvane* cv) {
         // The third record claims 5 intervals and has 2. It is dropped as a whole, not applied in
         // part, while the complete record before it stands.
         EXPECT_EQ(Intervals(cv, 0), (std::vector<i32>{3, 7}));
         EXPECT_TRUE(Intervals(cv, 2).empty());
       },
       true},
      {"parameters: a huge count reads the records that are there",
       [](BlobBuilder& b) { b.Chunk(2, 0xFFFFFFFF, 20, ParamRecord("MidiCh", 9)); },
       [](Corvane* cv) { EXPECT_EQ(cv->midiOutChannel, 9); }, true},
      {"parameters: fewer than 20 bytes hold no record",
       [](BlobBuilder& b) {
         Bytes r = ParamRecord("MidiCh", 9);
         // 19 bytes remain, one short of a record, so the MIDI channel stays at 1 even though the
         // name is intact.
         r.pop_back();
         b.Chunk(2, 1, 20, r);
       },
       [](Corvane* cv) { EXPECT_EQ(cv->midiOutChannel, 1); }, true},
      {"a data size past the end stops the walk",
       [](BlobBuilder& b) { b.RawChunk(4, 4, 64, 0xFFFFFFF0, Repeat(64, 'Q')); },
       [](Corvane* cv) { EXPECT_STREQ(cv->channels[0].name, "Channel 1"); }, false},
      {"a chunk count far above the chunks there",
       [](BlobBuilder& b) { b.declaredCount = 0xFFFFFFFF; b.Chunk(6, 1, 1, Bytes{0}); },
       [](Corvane* cv) { EXPECT_FALSE(cv->searchDown); }, true},
  };
  return cases;
}

// GoogleTest finds this overload by the argument's type and prints the case's name on a failure;
// without it the output would be a dump of the struct's bytes.
void PrintTo(const ChunkCase& c, std::ostream* os) { *os << c.name; }

class StateChunkTable : public StateFixture, public ::testing::WithParamInterface<ChunkCase> {};

// Loading succeeds for all cases, because the builder's magic is right and a bad chunk is no
// reason to refuse the blob. The cases differ in what is applied and in whether the walk reaches
// the sentinel.
TEST_P(StateChunkTable, AppliesWhatIsSoundAndNothingElse) {
  const ChunkCase& c = GetParam();
  BlobBuilder builder;
  c.chunk(builder);
  builder.Chunk(9, 1, 4, U32s({1}));  // the sentinel
  EXPECT_TRUE(Load(builder.Build()));
  EXPECT_FALSE(cv->errorFlag);
  c.check(cv);
  if (c.walkGoesOn) {
    EXPECT_EQ(cv->keyboardOctave, 1) << "the chunk after it was read";
  }
}

// Test names may hold letters, digits and underscores, so other characters become underscores:
// "keyboard octave: one byte" gives keyboard_octave__one_byte. The index in front keeps two names
// distinct even if they come out alike. The cast is needed because isalnum is undefined for
// negative char values.
std::string ChunkCaseName(const ::testing::TestParamInfo<ChunkCase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; p++) name += (isalnum((unsigned char)*p) ? *p : '_');
  return std::to_string(info.index) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Chunks, StateChunkTable, ::testing::ValuesIn(ChunkCases()), ChunkCaseName);

// A blob cut at every byte: the chunks wholly inside the cut are applied and
// the rest keep the new instance's values.
TEST_F(StateHostile, TruncationAtEveryOffsetAppliesTheWholeChunksOnly) {
  // A blob unlike a new instance's in every chunk.
  for (i32 i = 0; i < ParameterCount; i++) SetParamValue(&cv->params[i], cv->params[i].max), OnParamChange(cv, &cv->params[i]);
  for (i32 c = 0; c < HarmonyChannelCount; c++) {
    // Flipping the flags makes each of them differ from a new instance's, whatever the defaults
    // are.
    for (bool& f : cv->channels[c].intervals) f = !f;
    strcpy(cv->channels[c].name, "Renamed");
  }
  for (i32 s = FirstUserScale; s < ScaleCount; s++) {
    for (bool& n : cv->scales[s].notes) n = !n;
    strcpy(cv->scales[s].userName, "Own");
  }
  cv->searchDown = cv->retrigger = cv->showIntervalNames = false;
  cv->keyboardOctave = 0;
  // Two intervals add 8 bytes, so the full blob has 1479 bytes and the presets chunk differs in
  // length from the untouched one.
  cv->chordPresets[CustomChordPresetIndex(cv, 1)].intervals.InitializerList({-7, 5});
  const Bytes full = Save();
  const std::vector<ParsedChunk> chunks = ParseChunks(full);

  // This instance is not loaded into. Its saved chunks are what a cut blob must leave in place.
  Plugin* reference = PluginCallback_Create();
  PluginCallback_MessageProc(reference, PluginMessage_CreateInstance);
  std::map<u32, ParsedChunk> untouched = ChunksByType(Save(reference->instance));

  // The bounds include both ends: nothing at all and the uncut blob.
  for (size_t cut = 0; cut <= full.size(); cut++) {
    // A new instance per cut is needed because chunks applied by an earlier load would stay and
    // hide one that was missed.
    Plugin* p = PluginCallback_Create();
    PluginCallback_MessageProc(p, PluginMessage_CreateInstance);
    Bytes prefix(full.begin(), full.begin() + cut);
    // An empty prefix is passed as a null pointer with size 0, so the load must look at the size
    // before it reads.
    bool loaded = LoadPluginState(p->instance, prefix.empty() ? nullptr : prefix.data(), (u32)cut);
    // Four bytes hold the magic, which is enough for success.
    EXPECT_EQ(loaded, cut >= 4) << cut;
    EXPECT_EQ(p->instance->errorFlag, cut < 4) << cut;
    std::map<u32, ParsedChunk> now = ChunksByType(Save(p->instance));
    for (const ParsedChunk& c : chunks) {
      // The chunk's last byte must lie inside the cut. The first chunk runs from 16 to 292, so a
      // cut at 291 leaves the names alone and one at 292 applies them.
      bool whole = c.offset + 20 + c.dataSize <= cut;
      const ParsedChunk& want = whole ? c : untouched[c.type];
      // The data is compared and not the offset, which shifts when the presets chunk before it is
      // shorter.
      if (now[c.type].data != want.data) {
        ADD_FAILURE() << "cut at " << cut << ": chunk " << c.type << (whole ? " not applied" : " applied");
        break;
      }
    }
    // The instance goes first, through the message, then the plugin that holds it.
    PluginCallback_MessageProc(p, PluginMessage_DestroyInstance);
    PluginCallback_Destroy(p);
    // One bad cut is enough to report; the same fault would likely repeat at hundreds of others.
    if (HasFailure()) break;
  }
  PluginCallback_MessageProc(reference, PluginMessage_DestroyInstance);
  PluginCallback_Destroy(reference);
}

// Random damage to valid blobs, loaded one after another into one instance:
// whatever is applied leaves the instance sound and playable.
TEST_F(StateHostile, SeededMutationsNeverBreakTheInstance) {
  std::vector<Bytes> seeds;
  // Taken before the presets are changed below, so the seeds include a blob with empty preset
  // records and one with filled ones.
  seeds.push_back(Save());
  seeds.push_back(Bytes(binary_data::Default_corvane, binary_data::Default_corvane + binary_data::Default_corvaneSize));
  seeds.push_back(Bytes(binary_data::Empty_corvane, binary_data::Empty_corvane + binary_data::Empty_corvaneSize));
  cv->chordPresets[CustomChordPresetIndex(cv, 0)].intervals.InitializerList({0, 3, 7, 10, 14});
  cv->chordPresets[CustomChordPresetIndex(cv, 3)].intervals.InitializerList({-24, 24});
  seeds.push_back(Save());

  // Among these are values that wrap in 32 bits: 0xFFFFFFEC plus a 20-byte chunk header is 0, and
  // 0x40000000 times 4 is 0 too.
  const u32 interesting[] = {0, 1, 4, 12, 20, 48, 0x7F, 0x80, 0xFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFEC, 0x40000000};
  // The fixed seed and the standard's definition of mt19937 give the same numbers on each run, so
  // a failing round can be repeated. pick uses the remainder because the results of the library's
  // distributions differ between implementations.
  std::mt19937 random(20261221);
  // Gives 0 for n = 0 instead of dividing by zero. That happens for a blob below 4 bytes, where
  // size / 4 is 0.
  auto pick = [&](size_t n) { return (size_t)(random() % (n ? n : 1)); };
  const int rounds = 10000;
  for (int round = 0; round < rounds; round++) {
    Bytes blob = seeds[pick(seeds.size())];
    int edits = 1 + (int)pick(6);
    // An edit can leave the blob empty, and the others index into it, so the loop has to stop
    // then.
    for (int e = 0; e < edits && !blob.empty(); e++) {
      switch (pick(6)) {
        case 0: blob[pick(blob.size())] ^= (u8)(1 << pick(8)); break;
        case 1: blob[pick(blob.size())] = (u8)random(); break;
        case 2: {  // a header-sized field gets a value that lies
          size_t at = pick(blob.size() / 4) * 4;
          u32 v = interesting[pick(sizeof interesting / sizeof *interesting)];
          // Written low byte first, as the blob stores its fields. The bound matters for blobs
          // shorter than 4 bytes.
          for (int k = 0; k < 4 && at + k < blob.size(); k++) blob[at + k] = (u8)(v >> (8 * k));
          break;
        }
        case 3: blob.resize(pick(blob.size() + 1)); break;
        case 4: {  // a stretch repeated elsewhere
          size_t from = pick(blob.size()), length = pick(std::min<size_t>(64, blob.size() - from) + 1);
          // Copied out first, because a vector must not insert a range of its own elements: the
          // insertion may move them.
          Bytes piece(blob.begin() + from, blob.begin() + from + length);
          blob.insert(blob.begin() + pick(blob.size() + 1), piece.begin(), piece.end());
          break;
        }
        // Losing one byte shifts all that follows, so later headers are read out of step.
        default: blob.erase(blob.begin() + pick(blob.size())); break;
      }
    }
    if (blob.size() >= 4 && pick(4) != 0) {  // mostly keep the magic, so the chunks are walked
      blob[0] = 0x0B, blob[1] = 0xEF, blob[2] = 0xFF, blob[3] = 0x0D;
    }
    // The reports checked below must belong to this round.
    FakeHost::Reset();
    // The result is ignored, since both refusal and success are fine here. The instance is kept
    // from round to round, so damage left by one load would meet the next.
    Load(blob);

    SCOPED_TRACE(round);
    EXPECT_GE(cv->keyboardOctave, 0);
    EXPECT_LE(cv->keyboardOctave, 4);
    for (i32 c = 0; c < HarmonyChannelCount; c++) {
      // strnlen stops at the field's size, so a missing terminator gives 64 and fails without
      // reading past the field.
      EXPECT_LT(strnlen(cv->channels[c].name, 64), 64u);
      EXPECT_LT(strnlen(cv->channels[c].keyswitchText, 8), 8u);
      for (const bool& f : cv->channels[c].intervals) EXPECT_TRUE(BoolByteIsCanonical(f));
    }
    for (i32 s = FirstUserScale; s < ScaleCount; s++) EXPECT_LT(strnlen(cv->scales[s].userName, 64), 64u);
    for (i32 i = 0; i < CustomChordPresetCount; i++)
      for (i32 v : Intervals(cv, i)) EXPECT_TRUE(v >= -24 && v <= 24) << v;
    for (const FakeHost::Call& call : FakeHost::CallsOf(FakeHost::CallKind::ParameterChanged))
      EXPECT_TRUE(call.normalised >= 0.0f && call.normalised <= 1.0f) << call.normalised;
    // Still playable: a note and its release leave nothing sounding.
    Send(0x90, (u8)(30 + round % 70), 100);
    Send(0x80, (u8)(30 + round % 70), 0);
    // A status byte has its top bit set and data bytes do not, so an interval added without a
    // range check would show here.
    for (const MidiMessage& m : Block()) EXPECT_TRUE(m.status >= 0x80 && m.data1 < 0x80 && m.data2 < 0x80);
    for (const OutputNote& n : cv->outputNotes) EXPECT_FALSE(n.on);
    if (HasFailure()) break;
  }
  // What the instance holds after all that saves and loads cleanly.
  Bytes last = Save();
  Plugin* other = PluginCallback_Create();
  PluginCallback_MessageProc(other, PluginMessage_CreateInstance);
  // The survivor's state goes into a new instance and must come out the same, so no round may
  // leave values that Save writes but a load would alter.
  EXPECT_TRUE(Load(last, other->instance));
  EXPECT_EQ(Save(other->instance), last);
  PluginCallback_MessageProc(other, PluginMessage_DestroyInstance);
  PluginCallback_Destroy(other);
}

}  // namespace
