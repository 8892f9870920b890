#include <new>
#include <stdint.h>
#include <string.h>

#include "base/ut_memory.h"
#include "base/ut_sprintf.h"
#include "core/config_file.h"
#include "core/corvane.h"
#include "core/note_text.h"

// Every member starts zero (its default initialiser) and the body sets the
// values that differ, so nothing zero-fills over what a constructor built.
Corvane::Corvane() {
  midiOutChannel = 1;
  chordIdentifyTime = INT64_MAX;
  style.coloursFileName = "colours.def";
  style.sizesFileName = "sizes.def";
  style.defaultsSet = false;
  style.textPaddingX = -1.0f;
  style.textPaddingY = -1.0f;
  guiSize = 2;
  guiTheme = 0;
  keyboardOctave = 3;
  keyboardLastNote = -1;
  keyboardNote = -1;
  tooltipTimer.tooltipsOn = true;
  InitScales(scales);
  for (OutputNote& note : outputNotes) note = {false, false, -1};
  searchDown = true;
  retrigger = true;
  showIntervalNames = true;
}

Corvane::~Corvane() {
  factoryPresetNames.Free();
  chordPresetSeparators.Free();
  for (ChordPreset& preset : chordPresets) preset.intervals.Free();
  chordPresets.Free();
  prefsPath.Free();
  stateBuffer.Free();
  pendingMessages.Free();
  outMessages.Free();
  // gui is destroyed by its own destructor after this body.
}

void CreateInstance(Plugin* plugin) {
  if (!plugin || plugin->instance) return;
  Corvane* instance = new (std::nothrow) Corvane();
  if (!instance) return;  // out of memory: the plug-in stays without an instance
  instance->plugin = plugin;
  instance->style.context = &instance->gui;

  // A minor triad in the active channel, unison in every channel.
  HarmonyChannel& first = instance->channels[instance->activeChannel];
  first.intervals[UnisonInterval] = true;
  first.intervals[UnisonInterval + 3] = true;
  first.intervals[UnisonInterval + 7] = true;
  for (i32 n = 0; n < HarmonyChannelCount; ++n) {
    HarmonyChannel& channel = instance->channels[n];
    stbsp_snprintf(channel.name, (int)sizeof(channel.name), "Channel %d", n + 1);
    channel.keyswitchOn = true;
    NoteText(channel.keyswitchText, (i32)sizeof(channel.keyswitchText), (i32)channel.keyswitchNote);
    channel.intervals[UnisonInterval] = true;
  }

  BuildChordPresets(instance);
  instance->factoryPresetNames.Push("Default");
  instance->factoryPresetNames.Push("Empty");
  for (i32 i = 0; i < UserScaleCount; ++i) {
    ScalePreset& scale = instance->scales[CustomScalePresetIndex(instance, i)];
    stbsp_snprintf(scale.userName, (int)sizeof(scale.userName), "Scale %d", i + 1);
  }

  BuildParameterTable(instance);
  for (Parameter& parameter : instance->params) OnParamChange(instance, &parameter);
  ReserveEngineStorage(instance);  // the audio thread allocates nothing from its first block on
  NoteText(instance->macroStartNoteText, (i32)sizeof(instance->macroStartNoteText), (i32)instance->macroStartNote);

  char* prefs = PlatformGetPrefsFilePath("Tallowbrook/Corvane");
  instance->prefsPath.Set(prefs);
  ReadConfigFile(instance);  // GUI size, theme and tooltips of this user

#if defined(CORVANE_BUILD_VST2_MAC) || defined(CORVANE_BUILD_VST2_WIN)
  // Hosts like to be asked who they are; the answers are not kept.
  Plugin_GetHostVendorName(plugin);
  Plugin_GetHostProductName(plugin);
  Plugin_GetHostVersion(plugin);
#endif

  utFree(prefs);
  // Last: only from here on do other threads' callbacks see the instance.
  plugin->instance = instance;
}

void DestroyInstance(Plugin* plugin) {
  if (!plugin) return;
  Corvane* instance = plugin->instance;
  // An editor still open ends its gestures (the keyboard's note-off goes
  // through the engine, so the instance must still be there) and frees its record.
  if (instance && instance->editorTeardown) instance->editorTeardown(instance);
  plugin->instance = nullptr;
  if (instance && instance->dialogOpen) {
    // A host call from inside the editor's modal file dialog: the dialog's
    // caller still uses the instance and frees it when the dialog returns.
    instance->plugin = nullptr;
    instance->destroyPending = true;
    return;
  }
  delete instance;
}
