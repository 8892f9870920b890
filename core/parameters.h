#pragma once
// The 23 automatable parameters: the record, the table built at instance
// creation, the mapping between host (normalised) and real values, applying a
// value to the instance, and display texts.
#include "base/ut_types.h"

struct Corvane;

constexpr i32 ParameterCount = 23;

// Parameter groups and the kinds within each.
enum ParameterGroup : u32 {
  ParamGroup_Global = 0,
  ParamGroup_Channel = 1,
};
enum GlobalParameterKind : u32 {
  GlobalParam_Bypass = 0,
  GlobalParam_ActiveChannel = 1,
  GlobalParam_MidiChannel = 2,
};
enum ChannelParameterKind : u32 {
  ChannelParam_KeyswitchOn = 0,
  ChannelParam_KeyswitchNote = 1,
  ChannelParam_Scale = 2,
  ChannelParam_Key = 3,
  ChannelParam_ConstrainOn = 4,
};

// Table indices of the global parameters and of channel n's first parameter.
enum ParameterIndex : i32 {
  ParamIndex_Bypass = 0,
  ParamIndex_ActiveChannel = 1,
  ParamIndex_MidiChannel = 2,
  ParamIndex_FirstChannel = 3,
  ParamIndex_PerChannel = 5,
};
inline i32 ChannelParamIndex(i32 channel, ChannelParameterKind kind) {
  return ParamIndex_FirstChannel + ParamIndex_PerChannel * channel + (i32)kind;
}

struct Parameter {
  u32 group;
  u32 kind;
  u32 slot;             // channel 0..3 for channel parameters, else 0
  u32 index;            // position in the table, the index hosts see
  f32 min;              // real value at normalised 0
  f32 max;              // real value at normalised 1
  f32 power;            // exponent of the mapping
  char shortName[16];   // also the parameter's key in saved state
  char longName[32];
  char id[16];
  bool enabled;
  f32 defaultNormalised;
  f32 defaultValue;
  f32 normalised;       // 0..1, what hosts get and set
  f32 value;            // real value
};

// Writes the 23 parameters with their initial values into instance->params.
void BuildParameterTable(Corvane* instance);

// value = min + (max - min) * normalised^power. A normalised value outside
// 0..1 is clamped first and NaN counts as 0, so the result is always in range.
f32 ParamNormalisedToValue(const Parameter* parameter, f32 normalised);
// normalised = ((value - min) / (max - min))^(1 / power), clamped to 0..1
// (NaN gives 0): what a host is told is always a valid normalised value.
f32 ParamValueToNormalised(const Parameter* parameter, f32 value);
// Setting either side always writes both fields. SetParamValue keeps the real
// value as given (saved state may hold values outside the range).
void SetParamNormalised(Parameter* parameter, f32 normalised);
void SetParamValue(Parameter* parameter, f32 value);

// Applies the parameter's current value to the instance and requests a redraw.
void OnParamChange(Corvane* instance, Parameter* parameter);

// Display text of the parameter's value; writes at most length bytes and is
// always zero-terminated when length > 0.
void ParamToText(Corvane* instance, Parameter* parameter, char* buffer, i32 length);

// Menu name of scale i: the user name when set, else the built-in name; user
// scales get "[User] " in front, in a static buffer valid until the next call.
const char* GetScaleName(Corvane* instance, i32 i);

// Converts a real value to an integer within lo..hi; NaN gives lo. Keeps every
// value a host or saved state may hold away from undefined conversions.
i32 ClampedInt(f32 value, i32 lo, i32 hi);
