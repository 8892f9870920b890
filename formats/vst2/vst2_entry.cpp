// The VST2 entry point, the parameter callbacks and the instance teardown.
#include <stdlib.h>
#include <string.h>

#include "base/ut_memory.h"
#include "core/corvane.h"
#include "formats/vst2/vst2_layer.h"
#include "platform/platform.h"

// A speaker arrangement typed from an audio channel count.
static void VSTTypeArrangement(VstSpeakerArrangement* arrangement, i32 channels) {
  memset(arrangement, 0, sizeof *arrangement);
  switch (channels) {
    case 0: arrangement->type = kSpeakerArrEmpty; break;
    case 1: arrangement->type = kSpeakerArrMono; break;
    case 2: arrangement->type = kSpeakerArrStereo; break;
    default: arrangement->type = kSpeakerArrUserDefined; break;
  }
  arrangement->numChannels = channels;
}

// Stops the platform's timers and frees its OS record: the macOS layer's
// PlatformShutdown frees the record itself, the Windows layer leaves it here.
static void VSTShutdownPlatform(Plugin* plugin) {
  PlatformShutdown(&plugin->platform);
  utFree(plugin->platform.os);
  plugin->platform.os = nullptr;
}

extern "C" VST_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host) {
  Plugin* plugin = PluginCallback_Create();
  if (!plugin) return nullptr;
  PlatformInit(&plugin->platform);
  plugin->platform.owner = plugin;

  VSTLayer* layer = (VSTLayer*)utCalloc(1, sizeof(VSTLayer));
  u8* block = (u8*)utCalloc(1, VSTInitialEventsBlockSize);
  if (!layer || !block || !plugin->platform.os) {
    utFree(block);
    utFree(layer);
    if (plugin->platform.os) VSTShutdownPlatform(plugin);
    PluginCallback_Destroy(plugin);
    return nullptr;
  }
  plugin->formatData = layer;
  layer->eventsBlock = block;
  layer->eventsBlockCapacity = VSTInitialEventsBlockSize;
  // As much as the engine's pending list holds, as the events block.
  layer->outgoingEvents.Reserve(EngineReservedMessages);
  layer->programName[0] = 0;

  AEffect* effect = &layer->effect;
  effect->magic = kEffectMagic;
  effect->dispatcher = VSTDispatcher;
  effect->process = VSTProcess;
  effect->setParameter = VSTSetParameter;
  effect->getParameter = VSTGetParameter;
  effect->processReplacing = VSTProcessReplacing;
  effect->processDoubleReplacing = VSTProcessDoubleReplacing;
  effect->numPrograms = plugin->numPrograms;
  effect->numParams = plugin->numParameters;
  effect->numInputs = plugin->numInputs;
  effect->numOutputs = plugin->numOutputs;
  effect->flags = effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks;
  if (plugin->isSynth) effect->flags |= effFlagsIsSynth;
  effect->object = plugin;
  effect->uniqueID = (VstInt32)plugin->uniqueId;
  effect->version = VSTEffectVersion;

  layer->hostCallback = host;
  VSTSetEditorRect(layer, plugin->platform.width, plugin->platform.height);
  VSTTypeArrangement(&layer->inputArrangement, plugin->numInputs);
  VSTTypeArrangement(&layer->outputArrangement, plugin->numOutputs);
  return effect;
}

// effClose: everything the entry point and effOpen built goes, in reverse.
void VSTCloseEffect(Plugin* plugin) {
  VSTLayer* layer = VSTLayerOf(plugin);
  if (plugin->platform.windowOpen) PlatformCloseWindow(&plugin->platform);
  plugin->active = 0;
  PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
  VSTShutdownPlatform(plugin);
  if (layer) {
    utFree(layer->eventsBlock);
    layer->outgoingEvents.Free();
    utFree(layer);
  }
  plugin->formatData = nullptr;
  PluginCallback_Destroy(plugin);
}

// The core's parameter callbacks check the index and the instance; the host
// is not told of a change it made itself.
extern "C" void VSTCALLBACK VSTSetParameter(AEffect* effect, VstInt32 index, float value) {
  // NaN fails both comparisons and is ignored with the other wild values.
  if (!(value >= 0.0f && value <= 1.0f)) return;
  PluginCallback_SetParameterValue(VSTPluginOf(effect), index, value);
}

extern "C" float VSTCALLBACK VSTGetParameter(AEffect* effect, VstInt32 index) {
  return PluginCallback_GetParameterValue(VSTPluginOf(effect), index);
}

// The plug-in has no audio pins: the accumulating and double-precision calls touch nothing.
extern "C" void VSTCALLBACK VSTProcess(AEffect*, float**, float**, VstInt32) {}
extern "C" void VSTCALLBACK VSTProcessDoubleReplacing(AEffect*, double**, double**, VstInt32) {}

extern "C" void vstAssert(int) {}
