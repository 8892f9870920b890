/*
 * Fills an instance's table of chord presets and moves chords between a preset's interval list and
 * a channel's interval flags. Building writes the built-in presets in menu order from index 0,
 * records where separators go, then names the custom slots at the end of the table. Loading turns
 * the list into flags and saving turns flags back into a list, so a round trip sorts the intervals
 * and drops duplicates.
 */
#include "core/chord_presets.h"

#include <string.h>

#include "base/ut_sprintf.h"
#include "core/corvane.h"
#include "core/relaxed.h"

void BuildChordPresets(Corvane* instance) {
  Array<ChordPreset>& presets = instance->chordPresets;

  // Exactly 40 entries: grow to 40, free the lists of any beyond.
  if (presets.capacity < ChordPresetCount && !presets.SetCapacity(ChordPresetCount)) return;
  for (i32 i = ChordPresetCount; i < presets.size; ++i) presets[i].intervals.Free();
  // Added entries come out zero-filled, which makes their interval lists valid empty arrays that
  // InitializerList can grow.
  presets.Resize(ChordPresetCount);

  i32 index = 0;
  auto add = [&](const char* name, std::initializer_list<i32> intervals) {
    // The order of the calls below fixes each preset's index. They fill exactly 36 entries; more
    // would run into the custom slots, and beyond 40 past the end of the array.
    ChordPreset& preset = presets[index++];
    stbsp_snprintf(preset.name, (int)sizeof(preset.name), "%s", name);
    // The list is owned by the preset and reuses its block when that is large enough.
    preset.intervals.InitializerList(intervals);
  };
  // A menu separator goes before the preset that follows each group.
  auto endGroup = [&]() { instance->chordPresetSeparators.Push(index); };

  add("Unison", {0});
  // One preset has been added, so this pushes 1: the line is drawn before Minor Triad. The last
  // group pushes 36, before the first custom preset.
  endGroup();
  add("Minor Triad", {0, 3, 7});
  add("Minor 6th", {0, 3, 7, 9});
  add("Minor 7th", {0, 3, 7, 10});
  add("Minor Add9", {0, 3, 7, 14});
  add("Minor 9th", {0, 3, 7, 10, 14});
  add("Minor 9th Sus4", {0, 7, 10, 14, 17});
  add("Minor 11th No9", {0, 3, 7, 10, 17});
  add("Minor 11th", {0, 3, 7, 10, 14, 17});
  endGroup();
  add("Major Triad", {0, 4, 7});
  add("Major 6th", {0, 4, 7, 9});
  add("Major 7th", {0, 4, 7, 11});
  add("Major Add9", {0, 4, 7, 14});
  add("Major 9th", {0, 4, 7, 11, 14});
  add("Major 9th Sus4", {0, 7, 10, 14, 17});
  add("Major 11th No9", {0, 4, 7, 11, 17});
  add("Major 11th", {0, 4, 7, 11, 14, 17});
  endGroup();
  add("Augmented Triad", {0, 4, 8});
  add("Diminished Triad", {0, 3, 6});
  endGroup();
  add("Dominant 7th", {0, 4, 7, 10});
  add("Dominant 9th", {0, 4, 7, 10, 14});
  add("Dominant 11th", {0, 4, 7, 10, 14, 17});
  add("Minor-Major 7th", {0, 3, 7, 11});
  add("Minor-Major 9th", {0, 3, 7, 11, 14});
  endGroup();
  add("Suspended 2nd", {0, 2, 7});
  add("Suspended 4th", {0, 5, 7});
  endGroup();
  add("Minor 3rd", {0, 3});
  add("Major 3rd", {0, 4});
  add("4th", {0, 5});
  add("5th", {0, 7});
  add("Octave", {0, 12});
  endGroup();
  add("Power", {-12, -5, 0});
  add("Power Octave", {-12, -5, 0, 12});
  add("Power Minor", {-12, -5, 0, 3, 7});
  add("Power Major", {-12, -5, 0, 4, 7});
  add("Lush Maj 7th", {-12, -5, 0, 4, 11});
  endGroup();

  // Just the names are set here; the interval lists of the custom slots keep what they held, which
  // is nothing in newly added entries.
  for (i32 i = 0; i < CustomChordPresetCount; ++i) {
    ChordPreset& preset = presets[presets.size - CustomChordPresetCount + i];
    stbsp_snprintf(preset.name, (int)sizeof(preset.name), "Custom Preset %d", i + 1);
  }
}

i32 CustomChordPresetIndex(Corvane* instance, i32 i) {
  // With the full table of 40, custom preset 0 is at 36 and custom preset 3 at 39.
  return i + instance->chordPresets.size - CustomChordPresetCount;
}

void LoadChordPresetIntoChannel(HarmonyChannel* channel, const ChordPreset* preset) {
  // The engine reads the flags on another thread while the editor loads a
  // preset: each flag is written whole, and set only once its final value is known.
  bool flags[IntervalCount] = {};
  for (i32 interval : preset->intervals) {
    // Custom presets come from saved state: keep wild values out of the flags.
    if (interval < -UnisonInterval || interval > UnisonInterval) continue;
    // Flag indices are shifted so that negative intervals fit: with unison at 24, -12 sets flag 12
    // and +7 sets flag 31.
    flags[UnisonInterval + interval] = true;
  }
  for (i32 i = 0; i < IntervalCount; i++) StoreRelaxed(channel->intervals[i], flags[i]);
}

void SaveChannelIntoChordPreset(ChordPreset* preset, const HarmonyChannel* channel) {
  // Clearing keeps the block, so saving again into the same preset allocates only when the chord
  // has more notes than the block holds.
  preset->intervals.Clear();
  for (i32 element = 0; element < IntervalCount; ++element)
    if (channel->intervals[element]) preset->intervals.Push(element - UnisonInterval);
}
