// A keyswitch note from a state blob is kept as stored, and the engine's rule
// decides what it does: within 0..127 its note (truncated) switches the
// channel, outside it no note does, and notes 0 and 127 play as usual.
#include "tests/state/state_fixture.h"

namespace {

using StateKeyswitch = StateFixture;

TEST_F(StateKeyswitch, StoredNoteIsKeptAndOnlyANoteWithinRangeSwitches) {
  struct Case {
    f32 stored;
    i32 switches;      // the note that selects channel 3, -1 none
    const char* text;  // the parameter's text and the channel's, clamped for display
  } cases[] = {
      {200.0f, -1, "G8"}, {-3.0f, -1, "C-2"}, {128.0f, -1, "G8"}, {60.9f, 60, "C3"}, {0.0f, 0, "C-2"}, {127.5f, 127, "G8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SetParameter(ParamIndex_ActiveChannel, 0);
    ASSERT_TRUE(Load(BlobBuilder().Chunk(2, 1, 20, ParamRecord("Hm3Keysw", c.stored)).Build()));
    EXPECT_EQ(cv->params[ChannelParamIndex(3, ChannelParam_KeyswitchNote)].value, c.stored);
    EXPECT_EQ(cv->channels[3].keyswitchNote, c.stored);
    EXPECT_STREQ(cv->channels[3].keyswitchText, c.text);
    char text[8];
    PluginCallback_GetParameterDisplayText(plugin, ChannelParamIndex(3, ChannelParam_KeyswitchNote), text, 8);
    EXPECT_STREQ(text, c.text);
    Block();
    // The edge notes: a keyswitch when it is theirs, else the active chord.
    for (i32 note : {0, 60, 127}) {
      std::string out = Play(0x90, (u8)note, 100);
      if (note == c.switches) {
        EXPECT_EQ(out, "") << note;
        EXPECT_EQ(cv->activeChannel, 3);
        SetParameter(ParamIndex_ActiveChannel, 0);
      } else {
        EXPECT_NE(out, "") << note;
        EXPECT_EQ(cv->activeChannel, 0) << note;
      }
      Play(0x80, (u8)note, 0);
    }
  }
}

}  // namespace
