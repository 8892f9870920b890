#pragma once
// The VST2 adapter's own record, one per plug-in instance. Its first member
// is the AEffect handed to the host, so the host's AEffect* is the address of
// the VSTLayer; the AEffect's object field leads to the Plugin record.
#include "base/ut_array.h"
#include "base/ut_types.h"
#include "core/engine.h"
#include "core/plugin.h"
#include "stand-ins/vst2/vst2_interface.h"

constexpr i32 VSTProgramNameSize = 24;
constexpr i32 VSTEffectVersion = 1000;

struct VSTLayer {
  AEffect effect;
  ERect editorRect;  // {0, 0, height, width} of the Platform record when handed out
  audioMasterCallback hostCallback;
  VstSpeakerArrangement inputArrangement;
  VstSpeakerArrangement outputArrangement;
  char programName[VSTProgramNameSize];
  Array<VstMidiEvent> outgoingEvents;  // the MIDI events of the current output call
  u8* eventsBlock;                     // the VstEvents block handed to the host
  i32 eventsBlockCapacity;             // in bytes
};

inline Plugin* VSTPluginOf(AEffect* effect) { return effect ? (Plugin*)effect->object : nullptr; }
inline VSTLayer* VSTLayerOf(Plugin* plugin) { return plugin ? (VSTLayer*)plugin->formatData : nullptr; }

// The editor rectangle handed to the host: {0, 0, height, width}.
inline void VSTSetEditorRect(VSTLayer* layer, i32 width, i32 height) {
  layer->editorRect = {0, 0, (int16_t)height, (int16_t)width};
}

// Byte size of a VstEvents block for n events: the header up to the event
// pointers plus n pointers, never less than the record itself.
constexpr i32 VSTEventsBlockSize(i32 n) {
  return (i32)(offsetof(VstEvents, events) + (size_t)n * sizeof(VstEvent*) < sizeof(VstEvents)
                   ? sizeof(VstEvents)
                   : offsetof(VstEvents, events) + (size_t)n * sizeof(VstEvent*));
}

// The block handed to the host starts with room for as much as the engine's
// pending list holds, so that no block's output allocates on the audio thread
// until one brings more than that.
constexpr i32 VSTInitialEventsBlockSize = VSTEventsBlockSize(EngineReservedMessages);

#if defined(_WIN32)
#define VST_EXPORT  // exported by name and ordinal through the DLL's definition file
#else
#define VST_EXPORT __attribute__((visibility("default")))
#endif

// The event pointers of a block; the array runs past the two the record declares.
inline VstEvent* const* VSTEventPointers(const VstEvents* events) {
  return (VstEvent* const*)((const u8*)events + offsetof(VstEvents, events));
}
inline VstEvent** VSTEventPointers(VstEvents* events) {
  return (VstEvent**)((u8*)events + offsetof(VstEvents, events));
}

extern "C" {
// The exported entry of the VST2 deliverables: builds the records, does not create the instance.
VST_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host);

VstIntPtr VSTCALLBACK VSTDispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                    float opt);
void VSTCALLBACK VSTSetParameter(AEffect* effect, VstInt32 index, float value);
float VSTCALLBACK VSTGetParameter(AEffect* effect, VstInt32 index);
void VSTCALLBACK VSTProcess(AEffect* effect, float** inputs, float** outputs, VstInt32 frames);
void VSTCALLBACK VSTProcessReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames);
void VSTCALLBACK VSTProcessDoubleReplacing(AEffect* effect, double** inputs, double** outputs, VstInt32 frames);
void vstAssert(int condition);
}

// Asks the host to resize the editor's window to width x height: only a host
// that answers the "sizeWindow" can-do query with anything but 0 is asked.
// True when the host says it resized its window.
bool VSTHostSizeWindow(Plugin* plugin, i32 width, i32 height);

// effClose: closes the editor, destroys the instance, stops the platform and
// frees the records. The host must not use the AEffect afterwards.
void VSTCloseEffect(Plugin* plugin);
