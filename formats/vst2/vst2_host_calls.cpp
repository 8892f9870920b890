// What the VST2 adapter sends to the host: MIDI output, parameter automation
// notices and the questions about the host's name and version.
#include <stddef.h>
#include <string.h>

#include "base/ut_memory.h"
#include "core/corvane.h"
#include "formats/vst2/vst2_layer.h"

namespace {

constexpr size_t VSTHostStringBytes = 64;
char vstHostVendorName[VSTHostStringBytes];
char vstHostProductName[VSTHostStringBytes];

VstIntPtr VSTCallHost(Plugin* plugin, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  VSTLayer* layer = VSTLayerOf(plugin);
  if (!layer || !layer->hostCallback) return 0;
  return layer->hostCallback(&layer->effect, opcode, index, value, ptr, opt);
}

bool VSTAutomationIndexOk(Plugin* plugin, i32 index) { return plugin && index >= 0 && index < plugin->numParameters; }

// Asks the host for a name into one of the shared buffers; the buffer stays terminated.
const char* VSTAskHostName(Plugin* plugin, VstInt32 opcode, char* buffer) {
  VSTLayer* layer = VSTLayerOf(plugin);
  if (layer && layer->hostCallback) {
    VSTCallHost(plugin, opcode, 0, 0, buffer, 0);
    buffer[VSTHostStringBytes - 1] = 0;
  }
  return buffer;
}

}  // namespace

extern "C" bool Plugin_SendMidiMessages(Plugin* plugin, const MidiMessage* messages, i32 n) {
  VSTLayer* layer = VSTLayerOf(plugin);
  if (n <= 0 || !messages || !layer || !layer->hostCallback) return false;

  // Room for all n at once, growing as the array always grows (by half, at
  // least to what is needed).
  Array<VstMidiEvent>& events = layer->outgoingEvents;
  if (events.capacity < n) {
    i32 grown = events.capacity == 0 ? 8 : events.capacity + events.capacity / 2;
    // Out of memory: what fits is sent, the rest dropped.
    if (!events.SetCapacity(grown > n ? grown : n)) n = events.capacity;
  }
  events.size = n;

  // The block grows to exactly the size needed and never shrinks.
  i32 blockSize = VSTEventsBlockSize(n);
  if (layer->eventsBlockCapacity < blockSize) {
    u8* grown = (u8*)utRealloc(layer->eventsBlock, (size_t)blockSize);
    if (!grown) return false;
    layer->eventsBlock = grown;
    layer->eventsBlockCapacity = blockSize;
  }
  VstEvents* block = (VstEvents*)layer->eventsBlock;
  block->numEvents = n;
  block->reserved = 0;
  VstEvent** pointers = VSTEventPointers(block);

  // Each event written once, whole, as four 8-byte words: type and size;
  // delta frames and flags 0; note length and offset 0; the three MIDI bytes
  // then zeros. A message is one 8-byte word: offset, status, data 1, data 2.
  static_assert(offsetof(VstMidiEvent, deltaFrames) == 8 && offsetof(VstMidiEvent, noteLength) == 16 &&
                    offsetof(VstMidiEvent, midiData) == 24 && sizeof(VstMidiEvent) == 32,
                "VstMidiEvent is four words");
  static_assert(sizeof(MidiMessage) == 8 && offsetof(MidiMessage, status) == 4, "a message is one word");
  VstMidiEvent* e = events.data;
  for (i32 i = 0; i < n; i++) {
    u64 message;
    memcpy(&message, &messages[i], sizeof message);
    const u64 words[4] = {(u64)kVstMidiType | (u64)sizeof(VstMidiEvent) << 32, message & 0xFFFFFFFFull, 0,
                          (message >> 32) & 0xFFFFFFull};
    memcpy(&e[i], words, sizeof words);
    pointers[i] = (VstEvent*)&e[i];
  }

  return VSTCallHost(plugin, audioMasterProcessEvents, 0, 0, block, 0) == 1;
}

extern "C" void VSTCALLBACK VSTProcessReplacing(AEffect* effect, float**, float**, VstInt32) {
  // The core's block output hands the pending list to Plugin_SendMidiMessages
  // under the engine's exclusion; a list busy at this moment stays for the
  // next block. Without an instance it does nothing.
  PluginCallback_ProcessBlock(VSTPluginOf(effect));
}

extern "C" void Plugin_BeginParameterEdit(Plugin* plugin, i32 index) {
  if (VSTAutomationIndexOk(plugin, index)) VSTCallHost(plugin, audioMasterBeginEdit, index, 0, nullptr, 0);
}

extern "C" void Plugin_ParameterChanged(Plugin* plugin, i32 index, f32 normalised) {
  if (VSTAutomationIndexOk(plugin, index)) VSTCallHost(plugin, audioMasterAutomate, index, 0, nullptr, normalised);
}

extern "C" void Plugin_EndParameterEdit(Plugin* plugin, i32 index) {
  if (VSTAutomationIndexOk(plugin, index)) VSTCallHost(plugin, audioMasterEndEdit, index, 0, nullptr, 0);
}

bool VSTHostSizeWindow(Plugin* plugin, i32 width, i32 height) {
  // A host may answer the query with 1 or -1; both mean it can.
  if (VSTCallHost(plugin, audioMasterCanDo, 0, 0, (void*)"sizeWindow", 0) == 0) return false;
  return VSTCallHost(plugin, audioMasterSizeWindow, width, height, nullptr, 0) != 0;
}

extern "C" const char* Plugin_GetHostVendorName(Plugin* plugin) {
  return VSTAskHostName(plugin, audioMasterGetVendorString, vstHostVendorName);
}

extern "C" const char* Plugin_GetHostProductName(Plugin* plugin) {
  return VSTAskHostName(plugin, audioMasterGetProductString, vstHostProductName);
}

extern "C" i32 Plugin_GetHostVersion(Plugin* plugin) {
  return (i32)VSTCallHost(plugin, audioMasterGetVendorVersion, 0, 0, nullptr, 0);
}
