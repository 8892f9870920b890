// The note field: note names read from typing, the drag over the note range,
// and what the field shows.
#include <string.h>

#include "editor/draw_callbacks.h"
#include "editor/note_slider.h"
#include "tests/editor/editor_fixture.h"

namespace {

struct NoteCase {
  const char* typed;
  i32 note;             // -1: rejected
  const char* upcased;  // the text after reading
};

TEST(NoteText, NamesReadAsNotesOrRejected) {
  const NoteCase cases[] = {
      {"c#3", 61, "C#3"},  {"C3", 60, "C3"},   {"C-2", 0, "C-2"},   {"G8", 127, "G8"},  {"G#8", -1, "G#8"},
      {"E#3", -1, "E#3"},  {"B#3", -1, "B#3"}, {"H3", -1, "H3"},    {"3C", -1, "3C"},   {"C 3", -1, "C 3"},
      {" C3", 60, " C3"},  {"A", 33, "A"},     {"C3C", 60, "C3C"},  {"", -1, ""},       {"c", 24, "C"},
      // Flats: never read as octave 0, and no Cb or Fb.
      {"Db3", 61, "DB3"},  {"db3", 61, "DB3"}, {"Bb2", 58, "BB2"},  {"Cb3", -1, "CB3"}, {"fb3", -1, "FB3"},
      // Octaves far out of range saturate instead of overflowing.
      {"C99999999999999", -1, "C99999999999999"}, {"C-99999999999999", -1, "C-99999999999999"},
      {"G#-3", -1, "G#-3"}, {"C--2", 24, "C--2"},  // as atoi reads it: no octave
  };
  for (const NoteCase& c : cases) {
    char text[32];
    snprintf(text, sizeof text, "%s", c.typed);
    EXPECT_EQ(ParseNoteText(text), c.note) << '"' << c.typed << '"';
    if (c.note >= 0) {
      EXPECT_STREQ(text, c.upcased) << c.typed;
    }
  }
  EXPECT_EQ(ParseNoteText(nullptr), -1);
}

struct NoteField : EditorFixture {
  float note = 60.0f;
  char text[8] = "C3";
  bool changed = false;  // the field's result in the last frame
  bool sawChange = false;
  const TB::Rect rect = {100, 100, 80, 20};

  void SetUp() override {
    EditorFixture::SetUp();
    Open();
    Frame(2);
    controlBody = [this] {
      changed = MidiNoteTextEditSlider(&instance->style, Vexil::GetID(&instance->gui, "note"), rect, note, text,
                                       (int)sizeof text, CvnDraw::DrawRangeSliderArrows, CvnDraw::DrawTextInput);
      sawChange = sawChange || changed;
    };
    Frame();
  }
  // The field's rect is in the control window's coordinates, which start at its padding.
  f32 X() const { return Pad() + rect.x + 30; }
  f32 Y() const { return Pad() + rect.y + 10; }
  void Type(const std::string& typed) {
    DoubleClickAt(X(), Y());
    ASSERT_NE(instance->gui.focusedTextInput, 0u);
    PressKey(VexilKey::Backspace);  // the whole text is selected on focus
    TypeText(typed);
    sawChange = false;
    PressKey(VexilKey::Enter);
  }
};

TEST_F(NoteField, ATypedNameSetsTheNoteAndAWrongOneShowsTheNoteAgain) {
  Type("c#3");
  EXPECT_TRUE(sawChange);
  EXPECT_EQ(note, 61.0f);
  EXPECT_STREQ(text, "C#3");
  EXPECT_EQ(instance->gui.focusedTextInput, 0u);

  Type("h3");
  EXPECT_FALSE(sawChange);
  EXPECT_EQ(note, 61.0f);
  EXPECT_STREQ(text, "C#3");

  Type("db4");
  EXPECT_EQ(note, 73.0f);
  Frame();
  EXPECT_STREQ(text, "C#4") << "shown by its name once the field is left";
}

TEST_F(NoteField, LeavingTheFieldWithoutEnterShowsTheNoteInEffect) {
  DoubleClickAt(X(), Y());
  PressKey(VexilKey::Backspace);
  TypeText("D4");
  EXPECT_STREQ(text, "D4");
  ClickAt(400, 400);  // a press elsewhere ends the typing
  Frame();
  EXPECT_EQ(instance->gui.focusedTextInput, 0u);
  EXPECT_EQ(note, 60.0f);
  EXPECT_STREQ(text, "C3");
}

TEST_F(NoteField, DraggingCoversTheRangeAndCommandClickSetsZero) {
  Drag(X(), Y(), X(), Y() - 3000, 20);
  EXPECT_EQ(note, 127.0f);
  EXPECT_STREQ(text, "G8");
  EXPECT_TRUE(sawChange);
  Drag(X(), Y(), X(), Y() + 3000, 20);
  EXPECT_EQ(note, 0.0f);
  EXPECT_STREQ(text, "C-2");

  note = 60.7f;
  Frame();
  EXPECT_STREQ(text, "C3") << "the text follows the note's integer part";
  platform->keyCommand = 1;
  ClickAt(X(), Y());
  platform->keyCommand = 0;
  EXPECT_EQ(note, 0.0f);
}

TEST_F(NoteField, WhileTypingADragDoesNothing) {
  DoubleClickAt(X(), Y());
  ASSERT_NE(instance->gui.focusedTextInput, 0u);
  Drag(X(), Y(), X(), Y() - 500, 5);
  EXPECT_EQ(note, 60.0f);
}

}  // namespace
