// What the engine sends for what it is played: a table of message sequences
// with the host's view of the output, then the cases that need steps between
// messages.
#include <math.h>

#include <functional>

#include "tests/engine/engine_fixture.h"

namespace {

// One row of the table. Rows share nothing, since each runs on an instance of its own.
struct EngineCase {
  const char* name;
  // Runs before the input. Null leaves the instance as created, with channel 0 active and a chord
  // of 0, +3 and +7, so that 60 gives 3C 3F 43.
  std::function<void(EngineFixture&)> setup;
  std::vector<MidiMessage> input;  // played in order, then one block ends
  const char* expected;            // what reached the host, DescribeMidi form
};

// Constrains channel 1 to C major, as the key defaults to 0. For example +3 on 60 is 63, which is
// outside the scale and moves up to 64, sent as 40 in hex.
void Major(EngineFixture& f, std::initializer_list<i32> intervals) { f.UseChannel(1, intervals, Scale_Major); }
// The pentatonic has gaps of three semitones, so the two search directions end on different notes:
// in C, 66 goes down to 64 or up to 67. With key 2 the notes are D, E, F#, A and B, so 61 goes
// down past 60 to 59.
void Pentatonic(EngineFixture& f, std::initializer_list<i32> intervals, i32 key = 0) {
  f.UseChannel(1, intervals, Scale_MajorPentatonic, key);
}
// Leaving out the scale turns constrain off, so the intervals reach the output as they are and the
// expected bytes are plain sums: 60 with +4 gives 64.
void Free(EngineFixture& f, std::initializer_list<i32> intervals) { f.UseChannel(1, intervals); }
Corvane* Instance(EngineFixture& f) { return f.cv; }

// Expected texts are in hex and in sending order, with each note-off of a retrigger right before
// its note-on. In the ownership rows 60 plays 60 and 64, then 64 plays 64 and 68; the second input
// now owns 64, so releasing 60 ends only 60. In the range rows a note is dropped, not clamped: in
// C# minor 127 would move up to 128, and 0 would move down to -1.
const std::vector<EngineCase>& Cases() {
  static const std::vector<EngineCase> cases = {
      {"default chord, any input channel, output on channel 1", nullptr,
       {Midi(0x94, 60, 100)}, "90 3C 64 | 90 3F 64 | 90 43 64"},
      {"release ends the chord with the release velocity", nullptr,
       {Midi(0x94, 60, 100), Midi(0x84, 60, 0x40)},
       "90 3C 64 | 90 3F 64 | 90 43 64 | 80 3C 40 | 80 3F 40 | 80 43 40"},
      {"note-on with velocity 0 is a release", nullptr,
       {Midi(0x90, 60, 100), Midi(0x90, 60, 0)},
       "90 3C 64 | 90 3F 64 | 90 43 64 | 80 3C 00 | 80 3F 00 | 80 43 00"},
      {"a keyswitch note sounds nothing", nullptr, {Midi(0x90, 36, 100), Midi(0x80, 36, 0)}, ""},
      {"release of a note never played sends nothing", nullptr, {Midi(0x80, 70, 0)}, ""},
      {"repeated note retriggers what it owns", nullptr,
       {Midi(0x90, 60, 100), Midi(0x90, 60, 90), Midi(0x80, 60, 0)},
       "90 3C 64 | 90 3F 64 | 90 43 64 | 80 3C 5A | 90 3C 5A | 80 3F 5A | 90 3F 5A | 80 43 5A | 90 43 5A"
       " | 80 3C 00 | 80 3F 00 | 80 43 00"},

      // Constrain: the unison and notes below it use the default direction.
      {"unison outside C major moves down", [](EngineFixture& f) { Major(f, {0}); },
       {Midi(0x90, 61, 100)}, "90 3C 64"},
      {"unison outside C major moves up without search-down",
       [](EngineFixture& f) { Major(f, {0}); Instance(f)->searchDown = false; },
       {Midi(0x90, 61, 100)}, "90 3E 64"},
      {"+4 on 61 lands in C major and stays", [](EngineFixture& f) { Major(f, {4}); },
       {Midi(0x90, 61, 100)}, "90 41 64"},
      {"+3 on 60 is outside C major, class 3 moves up", [](EngineFixture& f) { Major(f, {3}); },
       {Midi(0x90, 60, 100)}, "90 40 64"},
      {"+1 moves up", [](EngineFixture& f) { Pentatonic(f, {1}); }, {Midi(0x90, 60, 100)}, "90 3E 64"},
      {"+11 moves down", [](EngineFixture& f) { Pentatonic(f, {11}); }, {Midi(0x90, 60, 100)}, "90 45 64"},
      {"+13 uses its class 1 and moves up", [](EngineFixture& f) { Pentatonic(f, {13}); },
       {Midi(0x90, 60, 100)}, "90 4A 64"},
      {"+6 uses the default direction, down", [](EngineFixture& f) { Pentatonic(f, {6}); },
       {Midi(0x90, 60, 100)}, "90 40 64"},
      {"+6 uses the default direction, up", [](EngineFixture& f) { Pentatonic(f, {6}); Instance(f)->searchDown = false; },
       {Midi(0x90, 60, 100)}, "90 43 64"},
      {"-1 uses the default direction, down", [](EngineFixture& f) { Pentatonic(f, {-1}); },
       {Midi(0x90, 60, 100)}, "90 39 64"},
      {"-1 uses the default direction, up", [](EngineFixture& f) { Pentatonic(f, {-1}); Instance(f)->searchDown = false; },
       {Midi(0x90, 60, 100)}, "90 3C 64"},
      {"stepping up from B reaches the next octave's C",
       [](EngineFixture& f) { Pentatonic(f, {0}); Instance(f)->searchDown = false; },
       {Midi(0x90, 71, 100)}, "90 48 64"},
      {"stepping down from C reaches the previous octave's B", [](EngineFixture& f) { Pentatonic(f, {0}, 2); },
       {Midi(0x90, 61, 100)}, "90 3B 64"},
      {"a scale without notes leaves the note as played",
       [](EngineFixture& f) {
         f.UseChannel(1, {0, 5}, Scale_User1);
         // With every note cleared the search has nothing to find, so 61 and 61 + 5 = 66 come out
         // unchanged, as 3D and 42.
         for (bool& n : Instance(f)->scales[Scale_User1].notes) n = false;
       },
       {Midi(0x90, 61, 100)}, "90 3D 64 | 90 42 64"},
      {"two intervals constrained onto one note: the second retriggers it", [](EngineFixture& f) { Major(f, {3, 4}); },
       {Midi(0x90, 60, 100)}, "90 40 64 | 80 40 64 | 90 40 64"},
      {"two intervals constrained onto one note without retrigger: one note",
       [](EngineFixture& f) { Major(f, {3, 4}); Instance(f)->retrigger = false; },
       {Midi(0x90, 60, 100), Midi(0x80, 60, 0)}, "90 40 64 | 80 40 00"},

      // Ownership.
      {"a later input takes over a note it also plays, with retrigger", [](EngineFixture& f) { Free(f, {0, 4}); },
       {Midi(0x90, 60, 100), Midi(0x90, 64, 100), Midi(0x80, 60, 0x40), Midi(0x80, 64, 0x40)},
       "90 3C 64 | 90 40 64 | 80 40 64 | 90 40 64 | 90 44 64 | 80 3C 40 | 80 40 40 | 80 44 40"},
      {"a later input takes over a note it also plays, without retrigger",
       [](EngineFixture& f) { Free(f, {0, 4}); Instance(f)->retrigger = false; },
       {Midi(0x90, 60, 100), Midi(0x90, 64, 100), Midi(0x80, 60, 0x40), Midi(0x80, 64, 0x40)},
       "90 3C 64 | 90 40 64 | 90 44 64 | 80 3C 40 | 80 40 40 | 80 44 40"},

      // Range.
      {"-24 on note 10 is dropped", [](EngineFixture& f) { Free(f, {-24, 0}); }, {Midi(0x90, 10, 100)}, "90 0A 64"},
      {"+24 on note 120 is dropped", [](EngineFixture& f) { Free(f, {0, 24}); }, {Midi(0x90, 120, 100)}, "90 78 64"},
      {"-24 and +24 at the edges of the range", [](EngineFixture& f) { Free(f, {-24, 24}); },
       {Midi(0x90, 24, 100), Midi(0x90, 103, 100)}, "90 00 64 | 90 30 64 | 90 4F 64 | 90 7F 64"},
      {"constrained above 127 is dropped",
       [](EngineFixture& f) { f.UseChannel(1, {0}, Scale_Minor, 1); Instance(f)->searchDown = false; },
       {Midi(0x90, 127, 100)}, ""},
      {"constrained below 0 is dropped",
       [](EngineFixture& f) { f.UseChannel(1, {0}, Scale_Minor, 1); },
       {Midi(0x90, 0, 100)}, ""},

      // Bypass: the note itself, unconstrained, whatever the channel holds.
      {"bypass plays only the note, unconstrained",
       [](EngineFixture& f) {
         // A wide chord with constrain on, so that an interval or a scale step that slipped
         // through bypass would show up as an extra or a moved note. 61 itself is outside C major.
         Major(f, {-12, -5, 0, 1, 3, 4, 7, 10, 12, 14});
         f.SetParameter(ParamIndex_Bypass, 1);
       },
       {Midi(0x90, 61, 100), Midi(0x80, 61, 0)}, "90 3D 64 | 80 3D 00"},
      {"bypass plays the note even when the channel has no unison",
       [](EngineFixture& f) {
         // Without bypass an empty chord would sound nothing, so the one note expected here can
         // only come from bypass.
         Major(f, {});
         f.SetParameter(ParamIndex_Bypass, 1);
       },
       {Midi(0x90, 61, 100)}, "90 3D 64"},

      // Other messages: onto the output channel, system messages untouched.
      {"control change moves to the output channel", nullptr, {Midi(0xB8, 7, 100)}, "B0 07 64"},
      {"pitch bend, program change and aftertouch move too", nullptr,
       {Midi(0xEF, 0x00, 0x40), Midi(0xC3, 5, 0), Midi(0xA5, 60, 16), Midi(0xD2, 9, 0)},
       "E0 00 40 | C0 05 00 | A0 3C 10 | D0 09 00"},
      {"system messages keep their status", nullptr, {Midi(0xF8, 0, 0), Midi(0xF2, 0x10, 0x20)},
       "F8 00 00 | F2 10 20"},
      {"output channel 16", [](EngineFixture& f) { f.SetParameter(ParamIndex_MidiChannel, 16); },
       {Midi(0x90, 60, 100), Midi(0xB0, 1, 2)}, "9F 3C 64 | 9F 3F 64 | 9F 43 64 | BF 01 02"},

      // Malformed input: data bytes are masked, a data byte as status is ignored.
      {"data bytes with the top bit set are masked", nullptr, {Midi(0x90, 0xBC, 0xE4)},
       "90 3C 64 | 90 3F 64 | 90 43 64"},
      {"a velocity of 0x80 is a release once masked", nullptr, {Midi(0x90, 60, 100), Midi(0x90, 60, 0x80)},
       "90 3C 64 | 90 3F 64 | 90 43 64 | 80 3C 00 | 80 3F 00 | 80 43 00"},
      {"a data byte in the status position is ignored", nullptr, {Midi(0x3C, 0x40, 0x40), Midi(0x00, 0, 0)}, ""},
      {"a control change with wild data bytes is masked", nullptr, {Midi(0xB0, 0xFF, 0x80)}, "B0 7F 00"},

      // All Notes Off and All Sound Off end what sounds, then pass on.
      {"all notes off ends every sounding note first", nullptr,
       {Midi(0x90, 60, 100), Midi(0xB5, 123, 0)},
       "90 3C 64 | 90 3F 64 | 90 43 64 | 80 3C 00 | 80 3F 00 | 80 43 00 | B0 7B 00"},
      {"all sound off too, and the late release then sends nothing", nullptr,
       {Midi(0x90, 60, 100), Midi(0xB0, 120, 0), Midi(0x80, 60, 0)},
       "90 3C 64 | 90 3F 64 | 90 43 64 | 80 3C 00 | 80 3F 00 | 80 43 00 | B0 78 00"},
      {"all notes off with nothing sounding is only passed on", nullptr, {Midi(0xB0, 123, 0)}, "B0 7B 00"},
  };
  return cases;
}

// GoogleTest finds this overload by argument type and prints the row's name in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const EngineCase& c, std::ostream* os) { *os << c.name; }

class EngineTable : public EngineFixture, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(EngineTable, SendsExactlyThis) {
  const EngineCase& c = GetParam();
  // An empty std::function tests as false, and calling it would throw.
  if (c.setup) c.setup(*this);
  // Drops what the setup made the host hear, so that the block below holds only the answer to the
  // input.
  FakeHost::Reset();
  for (const MidiMessage& m : c.input) PluginCallback_ProcessMidi(plugin, &m);
  EXPECT_EQ(DescribeMidi(Block()), c.expected);
  // Many rows end with notes still sounding. Releasing all 128 inputs after each row also proves
  // that no chord is left hanging, whatever the row did to its owners.
  ExpectSilentAfterReleasingAll();
}

// GoogleTest accepts only letters, digits and underscores in these names. The index in front keeps
// them unique when two rows differ only in punctuation: row 0 begins with
// "0_default_chord__any_input_channel", where the comma and the space each became an underscore.
std::string CaseName(const ::testing::TestParamInfo<EngineCase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; p++)
    name += (isalnum((unsigned char)*p) ? *p : '_');
  return std::to_string(info.index) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineTable, ::testing::ValuesIn(Cases()), CaseName);

// --- Cases with steps between the messages ----------------------------------

using EngineSteps = EngineFixture;

// On a new instance note 36 selects channel 0, 38 channel 1 and 40 channel 2. The host hears the
// channel normalised over 0 to 3, so channel 1 is reported as 1/3, while the parameter itself
// keeps the real value 1.
TEST_F(EngineSteps, KeyswitchSelectsChannelAndTellsTheHost) {
  Send(0x90, 38, 100);
  std::vector<FakeHost::Call> changes = FakeHost::CallsOf(FakeHost::CallKind::ParameterChanged);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].index, ParamIndex_ActiveChannel);
  EXPECT_FLOAT_EQ(changes[0].normalised, 1.0f / 3.0f);
  EXPECT_EQ(cv->activeChannel, 1);
  EXPECT_EQ(cv->params[ParamIndex_ActiveChannel].value, 1.0f);
  // A keyswitch counts as a held input key although it sends no note.
  EXPECT_TRUE(cv->inputHeld[38]);
  EXPECT_EQ(DescribeMidi(Block()), "");
  // Channel 1: unison only, constrained to C major.
  EXPECT_EQ(Play(0x90, 61, 100), "90 3C 64");
}

// Channel 0 is already active on a new instance, yet its keyswitch must still make exactly one
// report, with 0 / 3 = 0.
TEST_F(EngineSteps, KeyswitchReportsEvenWhenTheChannelStaysTheSame) {
  Send(0x90, 36, 100);
  std::vector<FakeHost::Call> changes = FakeHost::CallsOf(FakeHost::CallKind::ParameterChanged);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].index, ParamIndex_ActiveChannel);
  EXPECT_EQ(changes[0].normalised, 0.0f);
}

TEST_F(EngineSteps, KeyswitchRules) {
  // The lowest channel wins when two share a note; a disabled keyswitch plays.
  SetChannelParam(2, ChannelParam_KeyswitchNote, 38);
  // Channels 1 and 2 both answer to 38 now. Channel 1 takes it until its keyswitch is turned off,
  // and then the same note reaches channel 2.
  Send(0x90, 38, 100);
  EXPECT_EQ(cv->activeChannel, 1);
  SetChannelParam(1, ChannelParam_KeyswitchOn, 0);
  Send(0x90, 38, 100);
  EXPECT_EQ(cv->activeChannel, 2);
  SetChannelParam(0, ChannelParam_KeyswitchOn, 0);
  SetParameter(ParamIndex_ActiveChannel, 0);
  // Empties the host's record, so that the next comparison sees only the chord.
  Block();
  // With channel 0's keyswitch off, 36 is an ordinary note and plays 36, 39 and 43.
  EXPECT_EQ(Play(0x90, 36, 100), "90 24 64 | 90 27 64 | 90 2B 64");
  // Keyswitch notes that are no note never match.
  for (f32 wild : {NAN, INFINITY, -INFINITY, 200.0f, -1.0f, 1e30f}) {
    cv->channels[3].keyswitchOn = true;
    // Written straight into the record, past the parameter functions. Notes 0 and 127 are tried
    // because a value clamped into the note range would land there: -1 on 0, and 200 on 127.
    cv->channels[3].keyswitchNote = wild;
    for (i32 n : {0, 127}) Send(0x90, (u8)n, 100);
    EXPECT_EQ(cv->activeChannel, 0) << wild;
  }
}

// Bypass changes what a played note turns into, not which notes are keyswitches: 40 stays silent
// and selects channel 2, and 61 then sounds as itself.
TEST_F(EngineSteps, BypassStillSwitchesChannels) {
  SetParameter(ParamIndex_Bypass, 1);
  EXPECT_EQ(Play(0x90, 40, 100), "");
  EXPECT_EQ(cv->activeChannel, 2);
  EXPECT_EQ(Play(0x90, 61, 100), "90 3D 64");
  // Bypass decides locally: the channel's own setting is untouched.
  EXPECT_TRUE(cv->channels[2].constrainOn);
}

// Each sounding note remembers the output channel it was started on. A release must use that one
// and not the current setting, or the note would hang on the old channel.
TEST_F(EngineSteps, ReleaseGoesWhereTheNoteSounds) {
  UseChannel(1, {0});
  EXPECT_EQ(Play(0x90, 60, 100), "90 3C 64");
  SetParameter(ParamIndex_MidiChannel, 2);
  EXPECT_EQ(Play(0x90, 62, 100), "91 3E 64");
  // The output is set to channel 2 by now, but 60 was started on channel 1, so its note-off has
  // status 80 and not 81.
  EXPECT_EQ(Play(0x80, 60, 0), "80 3C 00");
  EXPECT_EQ(Play(0x80, 62, 0), "81 3E 00");
  // A retriggered note moves: off where it sounded, on on the new channel.
  EXPECT_EQ(Play(0x90, 64, 100), "91 40 64");
  SetParameter(ParamIndex_MidiChannel, 5);
  // The note-off goes to channel 2 and the note-on to channel 5. Both carry the new velocity, 90,
  // which is 5A in hex.
  EXPECT_EQ(Play(0x90, 64, 90), "81 40 5A | 94 40 5A");
  EXPECT_EQ(Play(0x80, 64, 0), "84 40 00");
}

TEST_F(EngineSteps, ChangingTheChordWhileNotesSoundKeepsTheirOwners) {
  EXPECT_EQ(Play(0x90, 60, 100), "90 3C 64 | 90 3F 64 | 90 43 64");
  // Worked out from the new chord, the release of 60 would end 60 and 72 and leave 63 and 67
  // sounding. It has to go by the notes the input owns.
  UseChannel(2, {0, 12});
  EXPECT_EQ(Play(0x80, 60, 0), "80 3C 00 | 80 3F 00 | 80 43 00");
}

TEST_F(EngineSteps, AllNotesOffFreesTheNotesForTheNextChord) {
  // Without retrigger a note still owned would be taken over silently: after
  // the host's All Notes Off the next chord must sound again.
  cv->retrigger = false;
  EXPECT_EQ(Play(0x90, 60, 100), "90 3C 64 | 90 3F 64 | 90 43 64");
  SetParameter(ParamIndex_MidiChannel, 3);
  // The note-offs go to channel 1, where the notes sound, and the control change itself goes out
  // on the new channel 3.
  EXPECT_EQ(Play(0xB0, 123, 0), "80 3C 00 | 80 3F 00 | 80 43 00 | B2 7B 00");
  EXPECT_FALSE(cv->inputHeld[60]);
  i32 notes[MidiNoteCount];
  EXPECT_EQ(CopyHeldNotes(cv, notes), 0);
  // All three note-ons show that the ownership was cleared along with the sound.
  EXPECT_EQ(Play(0x90, 60, 100), "92 3C 64 | 92 3F 64 | 92 43 64");
}

TEST_F(EngineSteps, SampleOffsetsTravelWithTheirMessages) {
  Send(0x90, 60, 100, 17);
  Send(0x80, 60, 0, 300);
  std::vector<MidiMessage> out = Block();
  // Stops the test here if the count is wrong, as the loops below index six messages.
  ASSERT_EQ(out.size(), 6u);
  for (i32 i = 0; i < 3; i++) EXPECT_EQ(out[i].sampleOffset, 17);
  for (i32 i = 3; i < 6; i++) EXPECT_EQ(out[i].sampleOffset, 300);
}

TEST_F(EngineSteps, HeldNotesReachTheEditor) {
  bool added = false;
  i32 notes[MidiNoteCount];
  Send(0x90, 60, 100);
  // Taking the change also clears it, so the second call a few lines on returns false and resets
  // added as well. The editor therefore learns of each change once.
  EXPECT_TRUE(TakeHeldNotesChanged(cv, &added));
  EXPECT_TRUE(added);
  ASSERT_EQ(CopyHeldNotes(cv, notes), 3);
  EXPECT_EQ(std::vector<i32>(notes, notes + 3), (std::vector<i32>{60, 63, 67}));
  EXPECT_FALSE(TakeHeldNotesChanged(cv, &added));
  EXPECT_FALSE(added);

  Send(0x90, 36, 100);  // a keyswitch changes no held note
  EXPECT_FALSE(TakeHeldNotesChanged(cv, &added));
  // The retrigger leaves three notes held, as before. The editor is told of a change, but added
  // stays false because the list did not grow.
  Send(0x90, 60, 100);  // same notes again: changed, not longer
  EXPECT_TRUE(TakeHeldNotesChanged(cv, &added));
  EXPECT_FALSE(added);

  Send(0x80, 60, 0);
  EXPECT_TRUE(TakeHeldNotesChanged(cv, &added));
  EXPECT_FALSE(added);
  EXPECT_EQ(CopyHeldNotes(cv, notes), 0);
  EXPECT_FALSE(cv->inputHeld[60]);
}

TEST_F(EngineSteps, EveryStatusWithWildDataKeepsTheOutputValid) {
  // The XOR flips the top bit, so in each message exactly one of the two data bytes is out of
  // range: 0x3C is paired with 0x99, and 0xBC with 0x19. That way the masking of both bytes is
  // tried for each status.
  for (i32 status = 0; status < 256; status++)
    for (u8 data : {(u8)0x00, (u8)0x3C, (u8)0x7F, (u8)0x80, (u8)0xBC, (u8)0xFF}) Send((u8)status, data, (u8)(data ^ 0xA5));
  for (const MidiMessage& m : Block()) {
    EXPECT_GE(m.status, 0x80);
    EXPECT_LT(m.data1, 0x80);
    EXPECT_LT(m.data2, 0x80);
  }
  // The note-on statuses among these may have left notes sounding, and they too must end with
  // ordinary releases.
  ExpectSilentAfterReleasingAll();
}

TEST_F(EngineSteps, ActiveAndOutputChannelsOutOfRangeInTheRecordStayInBounds) {
  // As the scale mask does: an active channel outside 0..3 counts as channel 0.
  cv->activeChannel = 99;
  // 99 was written straight into the record, and the notes are those of channel 0's chord.
  EXPECT_EQ(Play(0x90, 60, 100), "90 3C 64 | 90 3F 64 | 90 43 64");
  cv->activeChannel = -1;
  cv->midiOutChannel = -5;
  // The release still finds its three notes on channel 1, because it follows the owners and where
  // they sound, not the two broken settings.
  EXPECT_EQ(Play(0x80, 60, 0), "80 3C 00 | 80 3F 00 | 80 43 00");
  cv->midiOutChannel = 40;
  // An output channel of 40 is held at 16, which gives status BF. Added unchecked to the status,
  // it would spill out of the low four bits and alter the message type.
  EXPECT_EQ(Play(0xB3, 1, 1), "BF 01 01");
}

}  // namespace
