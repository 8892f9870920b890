// Naming chords from their notes, and when the name is taken from what sounds.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "editor/chord_identify.h"
#include "tests/core/core_fixture.h"

namespace {

std::string Name(const std::vector<i32>& notes) {
  char text[ChordTextSize];
  memset(text, 'x', sizeof text);
  IdentifyChord(text, notes.data(), (i32)notes.size());
  return text;
}

struct NamingCase {
  std::vector<i32> notes;  // lowest first
  const char* expected;
};

TEST(ChordNaming, NamesTheChordItsBassAndFallsBackToTheNoteList) {
  const NamingCase cases[] = {
      {{60, 64, 67}, "C Maj\n"},
      {{64, 67, 72}, "C Maj (bass E)\n"},
      {{62, 66, 71}, "B Min (bass D)\n"},
      // One set of pitch classes, named after its bass where a template allows.
      {{62, 65, 69, 72}, "D Min7\n"},
      {{65, 69, 72, 74}, "F Maj Add M6\n"},
      {{69, 72, 74, 77}, "D Min7 (bass A)\n"},
      // Two templates match in root position: the later one wins; none does:
      // the first match.
      {{60, 62, 64, 67}, "C Maj9 No7\n"},
      {{62, 64, 67, 72}, "C Maj Add M9 (bass D)\n"},
      {{64, 67, 72, 74}, "E Min7 +5\n"},
      {{67, 72, 74, 76}, "G Sus4 Add M6\n"},
      // Symmetric chords keep their first matching rotation.
      {{64, 68, 72}, "C Aug (bass E)\n"},
      {{68, 72, 76}, "C Aug (bass G#)\n"},
      {{60, 63, 66, 69}, "C Dim7\n"},
      {{63, 66, 69, 72}, "C Dim7 (bass D#)\n"},
      {{60, 61, 64, 67, 70}, "C Dom7 -9\n"},
      {{60, 62, 64, 65, 67, 69, 71}, "C Maj13\n"},
      {{60, 62, 64, 65, 67, 71}, "C Maj11\n"},
      // Octave doublings count once; the bass is the lowest note.
      {{36, 52, 60, 67, 76}, "C Maj\n"},
      {{40, 48, 55, 64, 72}, "C Maj (bass E)\n"},
      // Pitch classes of notes at both ends of the MIDI range.
      {{0, 4, 127}, "C Maj\n"},
      {{7, 11, 14}, "G Maj\n"},
      // Fewer than three or more than seven pitch classes, or no template.
      {{48, 55, 60, 67}, "(C, G) "},
      {{60, 72}, "(C) "},
      {{60}, "(C) "},
      {{60, 61, 62}, "(C, C#, D) "},
      {{60, 61, 62, 63, 64, 65, 66, 67}, "(C, C#, D, D#, E, F, F#, G) "},
      {{60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71}, "(C, C#, D, D#, E, F, F#, G, G#, A, A#, B) "},
      {{71, 72}, "(C, B) "},
  };
  for (const NamingCase& c : cases) {
    std::string notes;
    for (i32 n : c.notes) notes += std::to_string(n) + " ";
    EXPECT_EQ(Name(c.notes), c.expected) << "notes " << notes;
  }
}

TEST(ChordNaming, SharpNinthDominantIsNamedSoOverEveryBass) {
  // C D# E G A#, each pitch class in turn the lowest note.
  const i32 classes[] = {0, 3, 4, 7, 10};
  for (i32 lowest = 0; lowest < 5; lowest++) {
    std::vector<i32> notes;
    for (i32 k = 0; k < 5; k++) {
      i32 c = classes[(lowest + k) % 5];
      notes.push_back(48 + c + (c < classes[lowest] ? 12 : 0));
    }
    std::string name = Name(notes);
    EXPECT_EQ(name.rfind("C Dom7 +9", 0), 0u) << name;
  }
}

TEST(ChordNaming, NothingToNameGivesTheEmptyText) {
  EXPECT_EQ(Name({}), "");
  char text[ChordTextSize] = "old";
  IdentifyChord(text, nullptr, 3);
  EXPECT_STREQ(text, "");
}

// The timing of the identification against the engine's sounding notes.
class ChordIdentifyTiming : public CoreInstanceTest {
 protected:
  void SetUp() override {
    CoreInstanceTest::SetUp();
    HarmonyChannel& ch = instance->channels[instance->activeChannel];
    memset(ch.intervals, 0, sizeof ch.intervals);
    ch.intervals[UnisonInterval] = true;
    ch.constrainOn = false;
    instance->gui.nowMs = 1000;
  }
  void Note(u8 status, u8 note) {
    MidiMessage m = {0, status, note, 100};
    PluginCallback_ProcessMidi(plugin, &m);
  }
  void At(i64 ms) {
    instance->gui.nowMs = ms;
    ChordIdentifyStep(instance);
  }
  std::string Text() const { return instance->lastChordText; }
};

TEST_F(ChordIdentifyTiming, AddedNotesAreNamed30msAfterTheLastChange) {
  Note(0x90, 60);
  Note(0x90, 64);
  At(1000);
  EXPECT_EQ(instance->chordIdentifyTime, 1030);
  EXPECT_EQ(instance->gui.redrawAtMs, 1030);
  Note(0x90, 67);  // the last note of the chord restarts the wait
  At(1010);
  EXPECT_EQ(instance->chordIdentifyTime, 1040);
  At(1040);  // due, but not yet later than due
  EXPECT_EQ(Text(), "");
  At(1041);
  EXPECT_EQ(Text(), "C Maj\n");
  EXPECT_EQ(instance->lastChordTime, 1041);
  EXPECT_EQ(instance->chordIdentifyTime, INT64_MAX);
  At(5000);  // nothing pending: nothing changes
  EXPECT_EQ(instance->lastChordTime, 1041);
}

TEST_F(ChordIdentifyTiming, ReleasesWait80msAndAllReleasedKeepsTheLastName) {
  for (u8 n : {60, 64, 67, 71}) Note(0x90, n);
  At(1000);
  At(1031);
  EXPECT_EQ(Text(), "C Maj7\n");
  Note(0x80, 71);
  At(1100);
  EXPECT_EQ(instance->chordIdentifyTime, 1180);
  At(1150);
  EXPECT_EQ(Text(), "C Maj7\n");
  At(1181);
  EXPECT_EQ(Text(), "C Maj\n");
  for (u8 n : {60, 64, 67}) Note(0x80, n);
  At(1200);
  At(1281);
  EXPECT_EQ(Text(), "C Maj\n");
  EXPECT_EQ(instance->lastChordTime, 1181);
  EXPECT_EQ(instance->chordIdentifyTime, INT64_MAX);
}

TEST_F(ChordIdentifyTiming, TheNameIsThatOfTheOutputChord) {
  // The played note together with its harmony, named from the lowest output note.
  HarmonyChannel& ch = instance->channels[instance->activeChannel];
  ch.intervals[UnisonInterval - 8] = true;  // E below
  ch.intervals[UnisonInterval + 7] = true;  // G above
  Note(0x90, 60);
  At(1000);
  At(1031);
  EXPECT_EQ(Text(), "C Maj (bass E)\n");
}

}  // namespace
