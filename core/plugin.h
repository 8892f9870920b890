#pragma once
// The format-independent face of the plug-in: the Plugin record every
// format adapter creates, the MIDI message record, and the two call
// contracts between core and adapter (PluginCallback_* implemented here,
// Plugin_* implemented by each adapter).
#include "base/ut_types.h"
#include "platform/platform.h"

struct Corvane;

constexpr i32 PluginNameSize = 64;

struct Plugin {
  char vendorName[PluginNameSize];
  char productName[PluginNameSize];
  char effectName[PluginNameSize];
  u32 version;                 // major << 16 | minor << 8 | patch
  u32 uniqueId;
  i32 numInputs;               // audio channels
  i32 numOutputs;
  i32 numParameters;
  i32 numPrograms;
  i32 isSynth;                 // VST2 category: synth when set, else effect
  i32 receivesMidi;
  i32 sendsMidi;
  i32 numMidiInputChannels;
  i32 numMidiOutputChannels;
  f32 sampleRate;              // kept for the adapters; the core does not read it
  i32 blockSize;
  i32 processPrecision;        // 1: the host asked for 64-bit processing
  Platform platform;
  Corvane* instance;           // set only once the instance is complete
  i32 hostBypass;
  i32 active;                  // the adapters' running flag; the editor draws only while set
  void* formatData;            // the adapter's own record
};

// Values PluginCallback_Create writes.
constexpr u32 PluginVersion = 0x00010104;   // 1.1.4
constexpr u32 PluginUniqueId = 0x4372766E;
constexpr i32 PluginParameterCount = 23;
constexpr i32 PluginDefaultFrameRate = 45;
constexpr i32 PluginDefaultWidth = 800;
constexpr i32 PluginDefaultHeight = 515;

// One short MIDI message.
struct MidiMessage {
  i32 sampleOffset;  // within the current processing block
  u8 status;         // type in the high nibble, channel 0-15 in the low nibble
  u8 data1;          // note number for note messages
  u8 data2;          // velocity for note messages
};

// Kinds of PluginCallback_MessageProc; every other value is ignored.
enum PluginMessageType : i32 {
  PluginMessage_CreateInstance = 4,
  PluginMessage_DestroyInstance = 5,
};

extern "C" {

// Implemented by the core, called by the adapters.
Plugin* PluginCallback_Create(void);
void PluginCallback_Destroy(Plugin* plugin);
void PluginCallback_MessageProc(Plugin* plugin, i32 kind);
void PluginCallback_ProcessMidi(Plugin* plugin, const MidiMessage* message);
void PluginCallback_ProcessBlock(Plugin* plugin);
const u8* PluginCallback_GetPluginState(Plugin* plugin, i32* size);
void PluginCallback_SetPluginState(Plugin* plugin, const u8* data, u32 size);
void PluginCallback_SetPreset(Plugin* plugin, i32 index);
f32 PluginCallback_GetParameterValue(Plugin* plugin, i32 index);
void PluginCallback_SetParameterValue(Plugin* plugin, i32 index, f32 normalised);
void PluginCallback_GetParameterLabel(Plugin* plugin, i32 index, char* buffer);
void PluginCallback_GetParameterValueDisplayText(Plugin* plugin, i32 index, char* buffer, i32 length, f32 normalised);
void PluginCallback_GetParameterDisplayText(Plugin* plugin, i32 index, char* buffer, i32 length);
void PluginCallback_GetParameterName(Plugin* plugin, i32 index, char* buffer, i32 length);

// Implemented by each adapter, called by the core and the editor.
bool Plugin_SendMidiMessages(Plugin* plugin, const MidiMessage* messages, i32 count);
i32 Plugin_SizeWindow(Plugin* plugin, i32 width, i32 height);
void Plugin_BeginParameterEdit(Plugin* plugin, i32 index);
void Plugin_ParameterChanged(Plugin* plugin, i32 index, f32 normalised);
void Plugin_EndParameterEdit(Plugin* plugin, i32 index);
const char* Plugin_GetHostVendorName(Plugin* plugin);
const char* Plugin_GetHostProductName(Plugin* plugin);
i32 Plugin_GetHostVersion(Plugin* plugin);

}  // extern "C"
