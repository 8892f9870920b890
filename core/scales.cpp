/*
 * Expands a table of spelled-out scales into note flags, and combines a channel's scale and key
 * into a set of pitch classes. InitScales fills the preset table from the hex strings.
 * ChannelScaleMask reads a channel's scale and key, takes that scale's root-relative flags from
 * the table and rotates them by the key. ComputeScaleMask asks it for the active channel and hands
 * the bits out as bools.
 */
#include "core/scales.h"

#include <string.h>

#include "core/corvane.h"
#include "core/flag_bits.h"
#include "core/relaxed.h"

namespace {

struct BuiltInScale {
  const char* name;
  const char* steps;  // semitones above the root, as hex digits
};

// Channels refer to a scale by its row here, so the order must stay as it is. Rows 28 to 31 are
// the user scales.
const BuiltInScale builtInScales[ScaleCount] = {
    {"Minor", "023578a"},
    {"Major", "024579b"},
    {"Harmonic Minor", "023578b"},
    {"Hungarian Minor", "023678b"},
    {"Jazz Minor", "023578ab"},
    {"Arabic", "014578b"},
    {"Blues", "03567a"},
    {"Hirajoshi", "0467b"},
    {"In", "013578a"},
    {"Yo", "02579"},
    {"Insen", "0157a"},
    {"Iwato", "01568"},
    {"Bebop Major", "0245789b"},
    {"Bebop Dominant", "024579ab"},
    {"Major Pentatonic", "02479"},
    {"Minor Pentatonic", "0357a"},
    {"Persian", "014568b"},
    {"Ukrainian Dorian", "023679a"},
    {"Mystic", "02469a"},
    {"Spanish 8-tone", "0134568a"},
    {"Chromatic", "0123456789ab"},
    {"Ionian (Major)", "024579b"},
    {"Dorian", "023579a"},
    {"Phrygian", "013578a"},
    {"Lydian", "024679b"},
    {"Mixolydian", "024579a"},
    {"Aeolian (Minor)", "023578a"},
    {"Locrian", "013568a"},
    {"User 1", "023578a"},
    {"User 2", "023578a"},
    {"User 3", "023578a"},
    {"User 4", "023578a"},
};

// Lower case only: 'a' gives 10 and 'b' gives 11, the last index that fits the 12 notes.
i32 ScaleStepValue(char digit) { return digit <= '9' ? digit - '0' : digit - 'a' + 10; }

}  // namespace

void InitScales(ScalePreset* scales) {
  for (i32 i = 0; i < ScaleCount; ++i) {
    ScalePreset& scale = scales[i];
    scale.name = builtInScales[i].name;
    memset(scale.notes, 0, sizeof(scale.notes));
    for (const char* p = builtInScales[i].steps; *p; ++p) scale.notes[ScaleStepValue(*p)] = true;
    memset(scale.userName, 0, sizeof(scale.userName));
  }
}

i32 CustomScalePresetIndex(Corvane*, i32 i) { return FirstUserScale + i; }

u32 ChannelScaleMask(Corvane* instance, i32 channel) {
  const HarmonyChannel& ch = instance->channels[channel];
  i32 s = ClampedInt(LoadRelaxed(ch.scale), 0, ScaleCount - 1);
  i32 k = ClampedInt(LoadRelaxed(ch.key), 0, 11);
  static_assert(offsetof(ScalePreset, notes) % FlagsPerWord == 0, "scale notes are read a word at a time");
  u32 notes = (u32)FlagBits(instance->scales[s].notes, 12);
  // Pitch class i belongs when the note i - k semitones above the root does.
  return ((notes << k) | (notes >> (12 - k))) & 0xFFF;
}

void ComputeScaleMask(Corvane* instance, bool mask[12]) {
  i32 active = LoadRelaxed(instance->activeChannel);
  if (active < 0 || active >= HarmonyChannelCount) active = 0;
  u32 bits = ChannelScaleMask(instance, active);
  for (i32 i = 0; i < 12; ++i) mask[i] = (bits >> i) & 1;
}
