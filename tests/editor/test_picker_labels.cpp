// The chord picker's row labels, for every offset the picker shows.
#include <gtest/gtest.h>

#include <string>

#include "editor/chord_picker.h"

namespace {

// 64 bytes are enough for the labels tested here, so a mismatch is not caused by cutting.
std::string Label(i32 offset) {
  char text[64];
  IntervalRowLabel(text, (i32)sizeof text, offset);
  return text;
}

// A negative offset is named by its distance above the octave below: -3 is 12 - 3 = 9, a major
// sixth, and -13 is one octave down plus -1, an inverted major seventh.
TEST(PickerRowLabels, NameTheIntervalItsInversionAndItsOctave) {
  const struct {
    i32 offset;
    const char* label;
  } cases[] = {
      {0, "Unison"},
      {7, "Fifth"},
      {6, "Tritone"},
      {11, "Major 7th"},
      {-3, "Inverted Major 6th"},
      {-1, "Inverted Major 7th"},
      {-11, "Inverted Minor 2nd"},
      {16, "Major 3rd (+1)"},
      {13, "Minor 2nd (+1)"},
      {23, "Major 7th (+1)"},
      {-13, "Inverted Major 7th (-1)"},
      {-23, "Inverted Minor 2nd (-1)"},
      {12, "Octave (+1)"},
      {24, "Octave (+2)"},
      {-12, "Octave (-1)"},
      {-24, "Octave (-2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Label(c.offset), c.label) << c.offset;
}

TEST(PickerRowLabels, EveryRowHasALabelThatFitsItsBuffer) {
  for (i32 s = -24; s <= 24; s++) {
    std::string label = Label(s);
    EXPECT_FALSE(label.empty()) << s;
    // Multiples of 12 are unisons or octaves and are not called inverted, even below zero.
    EXPECT_EQ(label.rfind("Inverted ", 0) == 0, s < 0 && s % 12 != 0) << s;
  }
  // Eight bytes hold seven characters and the terminator, so a long label is cut and still ends
  // properly.
  char small[8];
  IntervalRowLabel(small, (i32)sizeof small, -13);
  EXPECT_STREQ(small, "Inverte");
}

}  // namespace
