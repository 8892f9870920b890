#pragma once
// The 32 scales a channel can constrain to: 28 built in, 4 user scales.
#include "base/ut_types.h"

struct Corvane;

constexpr i32 ScaleCount = 32;
constexpr i32 UserScaleCount = 4;
constexpr i32 FirstUserScale = ScaleCount - UserScaleCount;

struct ScalePreset {
  const char* name;    // built-in name
  alignas(8) bool notes[12];  // notes[i]: the pitch class i semitones above the root belongs
  char userName[64];   // set by the user; empty for built-in scales
};

// Fills the table with the built-in scales; user scales start as natural minor.
void InitScales(ScalePreset* scales);

// Scale index of user scale i (0..3).
i32 CustomScalePresetIndex(Corvane* instance, i32 i);

// Pitch classes of channel c's key and scale as bits (bit i: pitch class i,
// C = 0), from the channel's settings and the scale's notes as they are at
// this moment; safe while other threads change them (each read whole).
u32 ChannelScaleMask(Corvane* instance, i32 channel);

// The same for the active channel, as 12 flags.
void ComputeScaleMask(Corvane* instance, bool mask[12]);
