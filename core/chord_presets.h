#pragma once
// The 40 chord presets: 36 built in and 4 custom ones the user saves into.
#include "base/ut_array.h"
#include "base/ut_types.h"

struct Corvane;
struct HarmonyChannel;

constexpr i32 ChordPresetCount = 40;
constexpr i32 CustomChordPresetCount = 4;

struct ChordPreset {
  char name[64];
  Array<i32> intervals;  // semitones -24..+24, in the order given
};

// Builds the presets and the menu separators (the indices before which the
// preset menus draw a line).
void BuildChordPresets(Corvane* instance);

// Chord preset index of custom preset i (0..3).
i32 CustomChordPresetIndex(Corvane* instance, i32 i);

// Clears the channel's 49 interval flags and sets the preset's intervals;
// intervals outside -24..+24 are skipped.
void LoadChordPresetIntoChannel(HarmonyChannel* channel, const ChordPreset* preset);
// Replaces the preset's intervals with the channel's set intervals, lowest first.
void SaveChannelIntoChordPreset(ChordPreset* preset, const HarmonyChannel* channel);
