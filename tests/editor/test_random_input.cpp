// Random mouse, keyboard and clock input through whole editor frames, with
// the window closing and opening now and then: nothing crashes (run it under
// the sanitizers), every edit the host was told of begins and ends in pairs,
// no note is left sounding, and the settings stay in their ranges.
#include <stdio.h>

#include <map>
#include <random>

#include "tests/editor/editor_fixture.h"

namespace {

using RandomInput = EditorFixture;

TEST_F(RandomInput, EditsPairUpNotesStopAndValuesStayInRange) {
  std::mt19937 rng(20261226);
  auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
  const i32 typed[] = {'0', '1', '7', '9', 'a', 'C', '#', '-', ' ', 0xD83D, 0xDE00, 0x263A, 0xE9, 127, 8};
  Open();
  Frame();
  auto x = [&] { return (f32)(pick(820) - 10); };
  auto y = [&] { return (f32)(pick(540) - 10); };
  for (int step = 0; step < 150; ++step) {
    platform->keyCommand = pick(8) == 0;
    platform->keyShift = pick(8) == 0;
    switch (pick(10)) {
      case 0: case 1: ClickAt(x(), y()); break;
      case 2: case 3: Drag(x(), y(), x(), y(), 1 + pick(6)); break;
      case 4: DoubleClickAt(x(), y()); break;
      case 5: {
        std::string text;
        for (int i = pick(4); i >= 0; --i) text += (char)typed[pick(9)];
        TypeText(text);
        platform->typedChars[0] = typed[9 + pick(6)];  // surrogate halves and other odd units
        Frame();
        break;
      }
      case 6: PressKey(pick(VexilKey::Count)); break;
      case 7:
        MouseAt(x(), y());
        platform->mouseWheel = (f32)(pick(7) - 3);
        Frame();
        break;
      case 8:
        // A press held while the window closes, or the mouse leaving with it.
        MouseAt(x(), y());
        Frame();
        Press(pick(2));
        Frame(2);
        if (pick(2)) MouseAt(-1, -1);
        Frame();
        Close();
        Release(0);
        Release(1);
        Open();
        Frame();
        break;
      case 9: Wait(pick(600)); Frame(); break;
    }
  }
  for (i32& b : platform->mouseButtons) b = 0;
  Frame(3);
  Close();

  std::map<i32, int> open;  // per parameter: begins not yet ended
  int begins = 0, noteOns = 0;
  for (const MidiMessage& m : instance->pendingMessages) noteOns += (m.status & 0xF0) == 0x90 && m.data2 > 0;
  for (const FakeHost::Call& c : FakeHost::Calls()) {
    if (c.kind == FakeHost::CallKind::BeginParameterEdit) {
      ++begins;
      EXPECT_EQ(open[c.index]++, 0) << "parameter " << c.index << " begun twice";
    } else if (c.kind == FakeHost::CallKind::EndParameterEdit) {
      EXPECT_EQ(open[c.index]--, 1) << "parameter " << c.index << " ended without a begin";
    } else if (c.kind == FakeHost::CallKind::ParameterChanged) {
      EXPECT_GE(c.normalised, 0.0f);
      EXPECT_LE(c.normalised, 1.0f);
    }
  }
  printf("%d edits begun, %d notes played\n", begins, noteOns);
  EXPECT_GT(begins, 2) << "the input reached the controls";
  EXPECT_GT(noteOns, 0) << "and the keyboard";
  for (const auto& [index, count] : open) EXPECT_EQ(count, 0) << "parameter " << index << " left in an edit";
  for (i32 n = 0; n < MidiNoteCount; ++n) EXPECT_FALSE(instance->outputNotes[n].on) << "note " << n << " sounds";
  EXPECT_GE(instance->midiOutChannel, 1);
  EXPECT_LE(instance->midiOutChannel, 16);
  EXPECT_GE(instance->guiSize, 0);
  EXPECT_LT(instance->guiSize, 9);
  EXPECT_EQ(instance->gui.renderer.fontStack.size, 1);
}

}  // namespace
