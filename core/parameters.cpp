/*
 * Turns host numbers into instance state in two steps: a setter writes the real and normalised
 * values into a parameter record, then OnParamChange carries the real value into the fields the
 * engine reads. BuildParameterTable has to run first, because the ranges, kinds and slots it
 * writes steer the mapping, the applying and the display text. It fills records only, so each one
 * must still go through OnParamChange before the instance follows. Records may hold values outside
 * their range, which is why applying and display each clamp for themselves.
 */
#include "core/parameters.h"

#include <math.h>
#include <string.h>

#include "base/ut_sprintf.h"
#include "core/corvane.h"
#include "core/note_text.h"
#include "core/relaxed.h"

// Both range tests come before the cast, so an out-of-range float is never converted. The cast
// drops the fraction: with 0..3, 2.9 gives 2.
i32 ClampedInt(f32 value, i32 lo, i32 hi) {
  if (!(value >= (f32)lo)) return lo;  // also NaN
  if (value >= (f32)hi) return hi;
  return (i32)value;
}

static f32 ParamClampedFloat(f32 value, f32 lo, f32 hi) {
  if (!(value >= lo)) return lo;  // also NaN
  if (value > hi) return hi;
  return value;
}

// A power of zero or below counts as 1, which also keeps the inverse mapping from dividing by
// zero.
static f32 ParamPower(const Parameter* parameter) { return parameter->power > 0.0f ? parameter->power : 1.0f; }

// Clamping comes before powf, which gives NaN for a negative base with a fractional exponent. With
// range 1..16 and power 1, 0.5 gives 1 + 15 * 0.5 = 8.5.
f32 ParamNormalisedToValue(const Parameter* parameter, f32 normalised) {
  f32 n = ParamClampedFloat(normalised, 0.0f, 1.0f);
  f32 power = ParamPower(parameter);
  f32 shaped = power == 1.0f ? n : powf(n, power);
  return parameter->min + (parameter->max - parameter->min) * shaped;
}

f32 ParamValueToNormalised(const Parameter* parameter, f32 value) {
  f32 range = parameter->max - parameter->min;
  // A range of zero width has no position to report and would divide by zero below.
  if (range == 0.0f) return 0.0f;
  f32 t = ParamClampedFloat((value - parameter->min) / range, 0.0f, 1.0f);
  f32 power = ParamPower(parameter);
  return power == 1.0f ? t : powf(t, 1.0f / power);
}

// Hosts set and read parameters on their threads while the engine and the
// editor do on theirs: each field is stored and read whole.
void SetParamNormalised(Parameter* parameter, f32 normalised) {
  // These are two separate stores, so another thread can briefly see the new value beside the old
  // normalised one. The clamped input is stored, not recomputed from the value, so a host reads
  // back what it set without powf rounding.
  StoreRelaxed(parameter->value, ParamNormalisedToValue(parameter, normalised));
  StoreRelaxed(parameter->normalised, ParamClampedFloat(normalised, 0.0f, 1.0f));
}

// In a range of 0..127, a value of 200 stays 200 while normalised becomes 1; setting that
// normalised value again would give 127.
void SetParamValue(Parameter* parameter, f32 value) {
  StoreRelaxed(parameter->value, value);
  StoreRelaxed(parameter->normalised, ParamValueToNormalised(parameter, value));
}

namespace {

// Must run before ParamNames and ParamDefaults: the memset wipes the whole record, and
// SetParamValue needs min, max and power. A power of 1 makes the mapping linear.
void ParamFill(Parameter* parameter, u32 index, u32 group, u32 kind, u32 slot, f32 min, f32 max) {
  memset(parameter, 0, sizeof(*parameter));
  parameter->index = index;
  parameter->group = group;
  parameter->kind = kind;
  parameter->slot = slot;
  parameter->min = min;
  parameter->max = max;
  parameter->power = 1.0f;
  parameter->enabled = true;
}

// Short name and id share the short prefix: channel 0's keyswitch note becomes "Hm0Keysw" and
// "Hm0Keyswitch". Since the short name is also the key in saved state, changing either of its
// parts changes that key.
void ParamNames(Parameter* parameter, const char* shortPrefix, const char* shortName, const char* longPrefix,
                const char* longName, const char* idName) {
  stbsp_snprintf(parameter->shortName, (int)sizeof(parameter->shortName), "%s%s", shortPrefix, shortName);
  stbsp_snprintf(parameter->longName, (int)sizeof(parameter->longName), "%s%s", longPrefix, longName);
  stbsp_snprintf(parameter->id, (int)sizeof(parameter->id), "%s%s", shortPrefix, idName);
}

// The initial value and the default are independent: channel 0's keyswitch note starts at 36, but
// its default is 0.
void ParamDefaults(Parameter* parameter, f32 initial, f32 defaultNormalised, f32 defaultValue) {
  SetParamValue(parameter, initial);
  parameter->defaultNormalised = defaultNormalised;
  parameter->defaultValue = defaultValue;
}

}  // namespace

void BuildParameterTable(Corvane* instance) {
  Parameter* p = instance->params;
  ParamFill(&p[0], 0, ParamGroup_Global, GlobalParam_Bypass, 0, 0, 1);
  ParamNames(&p[0], "", "Bypass", "", "Master Bypass", "Byp");
  ParamDefaults(&p[0], 0, 0, 0);
  ParamFill(&p[1], 1, ParamGroup_Global, GlobalParam_ActiveChannel, 0, 0, 3);
  ParamNames(&p[1], "", "Chanl", "", "Active Harmony Channel", "Channel");
  ParamDefaults(&p[1], 0, 0, 0);
  ParamFill(&p[2], 2, ParamGroup_Global, GlobalParam_MidiChannel, 0, 1, 16);
  ParamNames(&p[2], "", "MidiCh", "", "MIDI Channel", "MidiCh");
  ParamDefaults(&p[2], 1, 0, 1);

  // The five parameters of each channel, in table order.
  struct ChannelParamSpec {
    ChannelParameterKind kind;
    const char* shortName;
    const char* longName;
    const char* id;
    f32 max;
    // One starting value per channel, picked by channel number; the two defaults below are shared
    // by all channels.
    f32 initial[HarmonyChannelCount];
    f32 defaultNormalised, defaultValue;
  };
  // "Constrian" is the name hosts have always seen; automation lanes use it.
  static const ChannelParamSpec channelParams[ParamIndex_PerChannel] = {
      {ChannelParam_KeyswitchOn, "KeyOn", "Keyswitch On", "KeyOn", 1, {1, 1, 1, 1}, 1, 1},
      {ChannelParam_KeyswitchNote, "Keysw", "Keyswitch Note", "Keyswitch", 127, {36, 38, 40, 41}, 0, 0},
      {ChannelParam_Scale, "Scale", "Constrain Scale", "Scale", 31, {0, 1, 5, 8}, 0, 0},
      {ChannelParam_Key, "Key", "Constrain Key", "Key", 11, {0, 0, 3, 6}, 0, 0},
      {ChannelParam_ConstrainOn, "CnOn", "Constrian On", "ConsOn", 1, {1, 1, 1, 1}, 1, 1},
  };
  for (i32 n = 0; n < HarmonyChannelCount; ++n) {
    char shortPrefix[8], longPrefix[12];
    // The short prefix counts channels from 0 and the long one from 1, so channel 0 gets "Hm0" and
    // "Slot1: ".
    stbsp_snprintf(shortPrefix, (int)sizeof(shortPrefix), "Hm%d", n);
    stbsp_snprintf(longPrefix, (int)sizeof(longPrefix), "Slot%d: ", n + 1);
    for (const ChannelParamSpec& spec : channelParams) {
      // The position follows from channel and kind, not from the row order: channel 2's scale is 3
      // + 5 * 2 + 2 = 15, and the last parameter, channel 3's kind 4, lands on 22.
      i32 index = ChannelParamIndex(n, spec.kind);
      Parameter* parameter = &p[index];
      ParamFill(parameter, (u32)index, ParamGroup_Channel, spec.kind, (u32)n, 0, spec.max);
      ParamNames(parameter, shortPrefix, spec.shortName, longPrefix, spec.longName, spec.id);
      ParamDefaults(parameter, spec.initial[n], spec.defaultNormalised, spec.defaultValue);
    }
  }
}

void OnParamChange(Corvane* instance, Parameter* parameter) {
  if (!instance || !parameter) return;
  RequestRedraw(instance);
  // Loaded once, so everything derived below comes from the same value even if another thread
  // changes the parameter meanwhile.
  f32 value = LoadRelaxed(parameter->value);

  // The engine reads these fields on the audio thread while this runs on a
  // host's or the editor's: each is stored whole. The scale mask is not
  // stored: whoever needs it derives it from the channel (ChannelScaleMask).
  if (parameter->group == ParamGroup_Global) {
    switch (parameter->kind) {
      case GlobalParam_Bypass:
        // Switches turn on from one half upwards; NaN fails the comparison and means off.
        StoreRelaxed(instance->bypass, value >= 0.5f);
        break;
      case GlobalParam_ActiveChannel:
        // The result is used as an index into channels, so it must stay within the array.
        StoreRelaxed(instance->activeChannel, ClampedInt(value, 0, HarmonyChannelCount - 1));
        break;
      case GlobalParam_MidiChannel:
        // Kept counting from 1, and truncated: 8.5 selects channel 8.
        StoreRelaxed(instance->midiOutChannel, ClampedInt(value, 1, MidiChannelCount));
        break;
      default:
        break;
    }
    return;
  }
  // The slot indexes channels below, so a record with a bad slot is ignored.
  if (parameter->group != ParamGroup_Channel || parameter->slot >= (u32)HarmonyChannelCount) return;

  HarmonyChannel& channel = instance->channels[parameter->slot];
  switch (parameter->kind) {
    case ChannelParam_KeyswitchOn:
      StoreRelaxed(channel.keyswitchOn, value >= 0.5f);
      break;
    case ChannelParam_KeyswitchNote:
      // Stored as given: a keyswitch outside 0..127 (or not a number) matches
      // no note. Only its text, like every use that indexes, clamps.
      StoreRelaxed(channel.keyswitchNote, value);
      {
        // Zero-filled because StoreTextRelaxed copies all eight bytes, including those after the
        // terminator. The array must also stay eight bytes long to match that function's
        // parameter.
        char text[sizeof channel.keyswitchText] = {};
        NoteText(text, (i32)sizeof(text), ClampedInt(value, 0, 127));
        StoreTextRelaxed(channel.keyswitchText, text);
      }
      break;
    case ChannelParam_Scale:
      // Scale and key stay floats and keep their fraction, unlike the global integers; NaN becomes
      // 0.
      StoreRelaxed(channel.scale, ParamClampedFloat(value, 0.0f, (f32)(ScaleCount - 1)));
      break;
    case ChannelParam_Key:
      StoreRelaxed(channel.key, ParamClampedFloat(value, 0.0f, 11.0f));
      break;
    case ChannelParam_ConstrainOn:
      StoreRelaxed(channel.constrainOn, value >= 0.5f);
      break;
    default:
      break;
  }
}

// Text passes through "%s", so a percent sign in it is printed and not read as a format.
static void ParamCopyText(char* buffer, i32 length, const char* text) {
  if (!buffer || length <= 0) return;
  stbsp_snprintf(buffer, length, "%s", text);
}

// Reads the number from the given record, which may be a copy outside the table. An unknown group
// or kind leaves the buffer untouched, so the plug-in callbacks empty it first.
void ParamToText(Corvane* instance, Parameter* parameter, char* buffer, i32 length) {
  if (!instance || !parameter || !buffer || length <= 0) return;
  f32 value = LoadRelaxed(parameter->value);
  char text[16];
  if (parameter->group == ParamGroup_Global) {
    switch (parameter->kind) {
      case GlobalParam_Bypass:
        ParamCopyText(buffer, length, value >= 0.5f ? "On" : "Off");
        break;
      case GlobalParam_ActiveChannel:
      case GlobalParam_MidiChannel: {
        // The number the instance applies: the value within its range.
        i32 lo = ClampedInt(parameter->min, -1000, 1000), hi = ClampedInt(parameter->max, -1000, 1000);
        // For the MIDI channel the bounds are 1 and 16, so a stored 8.5 shows as 8, matching what
        // OnParamChange applies.
        stbsp_snprintf(buffer, length, "%d", ClampedInt(value, lo, hi));
        break;
      }
      default:
        break;
    }
    return;
  }
  if (parameter->group != ParamGroup_Channel) return;
  switch (parameter->kind) {
    case ChannelParam_KeyswitchOn:
    case ChannelParam_ConstrainOn:
      ParamCopyText(buffer, length, value >= 0.5f ? "On" : "Off");
      break;
    case ChannelParam_KeyswitchNote:
      ParamCopyText(buffer, length, NoteText(text, (i32)sizeof(text), ClampedInt(value, 0, 127)));
      break;
    case ChannelParam_Scale: {
      const ScalePreset& scale = instance->scales[ClampedInt(value, 0, ScaleCount - 1)];
      // A user name wins over the built-in name. The precision stops the read one byte before the
      // end of the field, even if no terminator is there.
      if (scale.userName[0])
        stbsp_snprintf(buffer, length, "%.*s", (int)sizeof(scale.userName) - 1, scale.userName);
      else
        ParamCopyText(buffer, length, scale.name ? scale.name : "");
      break;
    }
    case ChannelParam_Key:
      // Truncates like the other integers: 3.9 shows entry 3, D#.
      ParamCopyText(buffer, length, keyNames[ClampedInt(value, 0, 11)]);
      break;
    default:
      break;
  }
}

// The static buffer is shared by all instances and threads, so copy the text before anything else
// can call this. A built-in scale without a user name returns its own name pointer and leaves the
// buffer alone.
const char* GetScaleName(Corvane* instance, i32 i) {
  static char userScaleName[128];
  if (!instance || i < 0 || i >= ScaleCount) return "";
  const ScalePreset& scale = instance->scales[i];
  if (!scale.userName[0] && i < FirstUserScale) return scale.name ? scale.name : "";
  // User names come from saved state: never read past their 64 bytes.
  const char* prefix = i >= FirstUserScale ? "[User] " : "";
  // At most 7 prefix bytes and 63 name bytes are written, which fits the 128-byte buffer.
  if (scale.userName[0])
    stbsp_snprintf(userScaleName, (int)sizeof(userScaleName), "%s%.*s", prefix, (int)sizeof(scale.userName) - 1,
                   scale.userName);
  else
    stbsp_snprintf(userScaleName, (int)sizeof(userScaleName), "%s%s", prefix, scale.name ? scale.name : "");
  return userScaleName;
}
