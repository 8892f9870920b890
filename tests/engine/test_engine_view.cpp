// What the editor reads of the engine through ReadEngineNotes: the notes it
// sounds, the input notes held, the keyswitch notes and the active channel's
// key and scale.
#include <math.h>

#include "tests/engine/engine_fixture.h"

namespace {

using EngineView = EngineFixture;

std::vector<i32> NotesOf(const bool* flags, i32 count) {
  std::vector<i32> notes;
  for (i32 i = 0; i < count; i++)
    if (flags[i]) notes.push_back(i);
  return notes;
}

TEST_F(EngineView, ShowsWhatSoundsWhatIsHeldAndTheActiveScale) {
  EngineNoteView view;
  Send(0x90, 61, 100);  // C# constrained to C minor: 60, 65 (+3 up), 68
  ReadEngineNotes(cv, &view);
  EXPECT_EQ(NotesOf(view.sounding, 128), (std::vector<i32>{60, 65, 68}));
  EXPECT_EQ(NotesOf(view.inputHeld, 128), (std::vector<i32>{61}));
  EXPECT_EQ(NotesOf(view.keyswitch, 128), (std::vector<i32>{36, 38, 40, 41}));
  EXPECT_EQ(NotesOf(view.scaleMask, 12), (std::vector<i32>{0, 2, 3, 5, 7, 8, 10}));
  EXPECT_TRUE(view.constrainOn);
  EXPECT_EQ(view.activeChannel, 0);

  // A keyswitch held shows as an input note; the mask follows the channel
  // (channel 2: D# Arabic) and what sounds stays as it was.
  Send(0x90, 40, 100);
  ReadEngineNotes(cv, &view);
  EXPECT_EQ(view.activeChannel, 2);
  EXPECT_EQ(NotesOf(view.inputHeld, 128), (std::vector<i32>{40, 61}));
  EXPECT_EQ(NotesOf(view.scaleMask, 12), (std::vector<i32>{2, 3, 4, 7, 8, 10, 11}));
  EXPECT_EQ(NotesOf(view.sounding, 128), (std::vector<i32>{60, 65, 68}));

  Send(0x80, 61, 0);
  Send(0x80, 40, 0);
  SetChannelParam(2, ChannelParam_ConstrainOn, 0);
  ReadEngineNotes(cv, &view);
  EXPECT_EQ(NotesOf(view.sounding, 128), std::vector<i32>{});
  EXPECT_EQ(NotesOf(view.inputHeld, 128), std::vector<i32>{});
  EXPECT_FALSE(view.constrainOn);
}

TEST_F(EngineView, KeyswitchMarksOnlyEnabledNotesWithinRange) {
  SetChannelParam(1, ChannelParam_KeyswitchOn, 0);
  struct { f32 note; std::vector<i32> marked; } cases[] = {
      {0.0f, {0, 36, 41}}, {127.9f, {36, 41, 127}}, {200.0f, {36, 41}}, {-3.0f, {36, 41}},
      {NAN, {36, 41}},     {INFINITY, {36, 41}},    {60.9f, {36, 41, 60}},
  };
  EngineNoteView view;
  for (const auto& c : cases) {
    cv->channels[2].keyswitchNote = c.note;
    ReadEngineNotes(cv, &view);
    EXPECT_EQ(NotesOf(view.keyswitch, 128), c.marked) << c.note;
  }
}

}  // namespace
