// What the editor began must end: a drag held while the window closes or the
// plug-in goes, the on-screen keyboard's sounding note, the text focus.
#include "editor/gestures.h"
#include "tests/editor/editor_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Each test starts with the window open and drawn for two frames. The host's log is cleared last
// in SetUp, so ParameterCalls() holds only what the test itself causes.
struct Gestures : EditorFixture {
  void SetUp() override {
    EditorFixture::SetUp();
    Open();
    Frame(2);
    FakeHost::Reset();
  }
  // Presses the MIDI channel field and drags it up a little, button held.
  void HoldADrag() {
    MouseAt(MidiFieldX(), MidiFieldY());
    Frame();
    Press();
    Frame(2);
    MouseAt(MidiFieldX(), MidiFieldY() - 60);
    Frame(2);
    // The channel starts at 1, so a higher value proves the drag took hold. A failed ASSERT
    // returns from this helper only; the calling test runs on.
    ASSERT_GT(instance->midiOutChannel, 1);
  }
  // Note-on and note-off messages the engine produced, "on 60" / "off 60".
  Strings EngineNotes() const {
    Strings out;
    for (const MidiMessage& m : instance->pendingMessages) {
      // The low four bits carry the MIDI channel, so 0x93 and 0x90 both count as note-ons here.
      const u8 kind = m.status & 0xF0;
      if (kind == 0x90 && m.data2 > 0) out.push_back("on " + std::to_string(m.data1));
      // MIDI treats a note-on with velocity 0 as a note-off: {0x90, 60, 0} gives "off 60".
      if (kind == 0x80 || (kind == 0x90 && m.data2 == 0)) out.push_back("off " + std::to_string(m.data1));
    }
    return out;
  }
};

TEST_F(Gestures, ClosingDuringADragEndsTheEditOnce) {
  HoldADrag();
  Close();
  Strings calls = ParameterCalls();
  // At least three calls: the begin, one or more value changes, and the end.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), "begin 2");
  EXPECT_EQ(calls.back(), "end 2");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "end 2"), 1);
  // The button comes up only after the window is back: nothing more to end.
  FakeHost::Reset();
  Open();
  Frame();
  Release();
  Frame(3);
  EXPECT_EQ(ParameterCalls(), Strings{});
  EXPECT_EQ(instance->gui.activeItem.id, 0u);
}

TEST_F(Gestures, DestroyingTheInstanceWithTheEditorOpenEndsTheEdit) {
  HoldADrag();
  open = false;  // the host never closes the window
  PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
  Strings calls = ParameterCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "end 2");
  EXPECT_EQ(plugin->instance, nullptr);
}

TEST_F(Gestures, TheKeyboardsSoundingNoteStopsWhenTheWindowCloses) {
  GestureSendKeyboardMidi(instance, MidiMessage{0, 0x90, 60, 100});
  instance->keyboardNote = instance->keyboardLastNote = 60;
  EXPECT_EQ(EngineNotes().front(), "on 60");
  // Emptied so that the next reading holds only what Close() produces.
  instance->pendingMessages.Clear();
  Close();
  Strings notes = EngineNotes();
  EXPECT_NE(std::find(notes.begin(), notes.end(), "off 60"), notes.end()) << "the chord's notes end";
  // rfind with position 0 tests for a prefix: "off 63" gives 0, "on 60" gives npos and fails.
  for (const std::string& n : notes) EXPECT_EQ(n.rfind("off", 0), 0u) << n;
  EXPECT_EQ(instance->keyboardNote, -1);
  EXPECT_EQ(instance->keyboardLastNote, -1);

  instance->pendingMessages.Clear();
  Open();
  Frame();
  Close();
  EXPECT_EQ(EngineNotes(), Strings{}) << "one note-off only";
}

TEST_F(Gestures, AKeyboardNoteOffSentByTheKeyboardLeavesNothingToEnd) {
  GestureSendKeyboardMidi(instance, MidiMessage{0, 0x90, 64, 90});
  // The note-off takes the same path as the note-on, which leaves Close() no sounding note to end.
  GestureSendKeyboardMidi(instance, MidiMessage{0, 0x80, 64, 0});
  instance->pendingMessages.Clear();
  Close();
  EXPECT_EQ(EngineNotes(), Strings{});
}

TEST_F(Gestures, ClosingDropsTheTextFocusAndTheFieldShowsItsValueAgain) {
  DoubleClickAt(MidiFieldX(), MidiFieldY());
  ASSERT_NE(instance->gui.focusedTextInput, 0u);
  // No Enter follows, so the 9 is never committed and the channel must still be 1 below.
  TypeText("9");
  Close();
  EXPECT_EQ(instance->gui.focusedTextInput, 0u);
  Open();
  Frame(2);
  EXPECT_EQ(platform->guiWantsKeyboard, 1) << "set while it was focused; the platform clears it";
  // Cleared by hand in the platform's place; the next frame then shows that the editor doesn't set
  // it again.
  platform->guiWantsKeyboard = 0;
  Frame();
  EXPECT_EQ(platform->guiWantsKeyboard, 0);
  EXPECT_EQ(instance->midiOutChannel, 1) << "the unfinished entry was dropped";
}

TEST_F(Gestures, AGestureOpensOnceAndEndsOnlyWhenOpen) {
  GestureBeginEdit(instance, 5, 77);
  GestureBeginEdit(instance, 5, 78);
  EXPECT_TRUE(GestureIsOpen(instance, 5));
  GestureEndEdit(instance, 5);
  GestureEndEdit(instance, 5);
  // Valid indices run from 0 to ParameterCount - 1. Calls just outside on either side must reach
  // the host as nothing.
  GestureBeginEdit(instance, -1, 1);
  GestureBeginEdit(instance, ParameterCount, 1);
  GestureEndEdit(instance, ParameterCount);
  EXPECT_EQ(ParameterCalls(), (Strings{"begin 5", "end 5"}));
}

}  // namespace
