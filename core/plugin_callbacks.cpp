// The PluginCallback_* functions an adapter drives the plug-in with (the MIDI,
// block and state callbacks live with the engine and the state code).
#include <stdlib.h>
#include <string.h>

#include "base/ut_sprintf.h"
#include "core/corvane.h"
#include "core/relaxed.h"

// Cuts longer names to 63 characters and always terminates them.
static void PluginCopyName(char* field, const char* name) { stbsp_snprintf(field, PluginNameSize, "%s", name); }

// Creates only the record; the instance waits for the create message. Until then its pointer is
// null from calloc, and the parameter callbacks answer with 0 or empty text.
extern "C" Plugin* PluginCallback_Create(void) {
  Plugin* plugin = (Plugin*)calloc(1, sizeof(Plugin));
  if (!plugin) return nullptr;
  PluginCopyName(plugin->vendorName, "Tallowbrook");
  PluginCopyName(plugin->productName, "Corvane");
  PluginCopyName(plugin->effectName, "Corvane");
  plugin->version = PluginVersion;
  plugin->uniqueId = PluginUniqueId;
  plugin->numParameters = PluginParameterCount;
  plugin->numPrograms = 1;
  plugin->isSynth = 1;
  plugin->receivesMidi = 1;
  plugin->sendsMidi = 1;
  plugin->numMidiInputChannels = 1;
  plugin->numMidiOutputChannels = 1;
  plugin->sampleRate = 44100.0f;
  plugin->blockSize = 512;
  plugin->platform.frameRate = PluginDefaultFrameRate;
  plugin->platform.width = PluginDefaultWidth;
  plugin->platform.height = PluginDefaultHeight;
  return plugin;
}

// The instance goes first, because DestroyInstance still uses the record. After an earlier destroy
// message the instance pointer is null and only the record is freed. If a file dialog keeps the
// instance alive, its pointer back to this record has already been cleared.
extern "C" void PluginCallback_Destroy(Plugin* plugin) {
  if (!plugin) return;
  // An adapter that forgot the destroy message must not leak the instance.
  DestroyInstance(plugin);
  free(plugin);
}

// A repeated create message changes nothing, since CreateInstance returns when an instance is
// present.
extern "C" void PluginCallback_MessageProc(Plugin* plugin, i32 kind) {
  if (!plugin) return;
  if (kind == PluginMessage_CreateInstance)
    CreateInstance(plugin);
  else if (kind == PluginMessage_DestroyInstance)
    DestroyInstance(plugin);
}

// Only one program is declared, so there is nothing to switch to.
extern "C" void PluginCallback_SetPreset(Plugin*, i32) {}

// The parameter of a host's index, or null for a bad index or no instance.
static Parameter* PluginParameterAt(Plugin* plugin, i32 index) {
  if (!plugin || !plugin->instance || index < 0 || index >= ParameterCount) return nullptr;
  return &plugin->instance->params[index];
}

static void PluginEmptyText(char* buffer, i32 length) {
  if (buffer && length > 0) buffer[0] = 0;
}

// Returns the stored normalised value, not the real one.
extern "C" f32 PluginCallback_GetParameterValue(Plugin* plugin, i32 index) {
  Parameter* parameter = PluginParameterAt(plugin, index);
  return parameter ? LoadRelaxed(parameter->normalised) : 0.0f;
}

extern "C" void PluginCallback_SetParameterValue(Plugin* plugin, i32 index, f32 normalised) {
  Parameter* parameter = PluginParameterAt(plugin, index);
  // Without the NaN test, SetParamNormalised would clamp it to 0 and the parameter would jump to
  // its minimum.
  if (!parameter || normalised != normalised) return;  // NaN says nothing: keep the value
  // The record must be set before OnParamChange, which reads the value from it.
  SetParamNormalised(parameter, normalised);
  OnParamChange(plugin->instance, parameter);
}

// No buffer length is passed, so just the terminator is written.
extern "C" void PluginCallback_GetParameterLabel(Plugin*, i32, char* buffer) { PluginEmptyText(buffer, 1); }

extern "C" void PluginCallback_GetParameterValueDisplayText(Plugin* plugin, i32 index, char* buffer, i32 length,
                                                            f32 normalised) {
  PluginEmptyText(buffer, length);
  Parameter* parameter = PluginParameterAt(plugin, index);
  if (!parameter) return;
  // Works on a copy, so asking for the text of a value never moves the live parameter. For index
  // 2, 0.5 becomes 8.5 and shows as "8".
  Parameter copy = *parameter;
  SetParamNormalised(&copy, normalised);
  ParamToText(plugin->instance, &copy, buffer, length);
}

extern "C" void PluginCallback_GetParameterDisplayText(Plugin* plugin, i32 index, char* buffer, i32 length) {
  PluginEmptyText(buffer, length);
  Parameter* parameter = PluginParameterAt(plugin, index);
  if (parameter) ParamToText(plugin->instance, parameter, buffer, length);
}

// A length of 9 selects the long name and cuts it to 8 characters, so "Master Bypass" becomes
// "Master B". At 8, "Hm0Keysw" loses its last letter to the terminator.
extern "C" void PluginCallback_GetParameterName(Plugin* plugin, i32 index, char* buffer, i32 length) {
  PluginEmptyText(buffer, length);
  Parameter* parameter = PluginParameterAt(plugin, index);
  if (!parameter || !buffer || length <= 0) return;
  // Short buffers get the short name; the long name is bounded to 32 bytes.
  const char* name = length > 8 ? parameter->longName : parameter->shortName;
  i32 limit = length > 32 ? 32 : length;
  stbsp_snprintf(buffer, limit, "%s", name);
}
