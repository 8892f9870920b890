// The VST2 dispatcher: every effect opcode the host sends.
#include <stdio.h>
#include <string.h>

#include "core/corvane.h"
#include "core/parameters.h"
#include "formats/vst2/vst2_layer.h"
#include "platform/platform.h"

#ifdef _WIN32
#include "platform/win/win_os_layer.h"
#endif

namespace {

// Answers the host's numbered requests through one switch, with the longer jobs moved into the
// helpers above it. A call starts from the AEffect, whose object leads to the Plugin record and
// from there to the VSTLayer. Both records exist before the first request, but the Corvane
// instance is asked for only at effOpen, so requests for state or parameter text answer 0 while it
// is null. Incoming MIDI goes to the core one message at a time, within the call. Some answers are
// pointers into the VSTLayer, which effClose frees, so effClose has to be the last request.
constexpr VstInt32 VSTLastOpcode = effGetNumMidiOutputChannels;  // 79
constexpr size_t VSTParamNameBytes = 9;     // 8 characters and the terminator
constexpr i32 VSTParamDisplayBytes = 8;
constexpr size_t VSTEffectNameBytes = 32;
constexpr size_t VSTVendorStringBytes = 64;

// Copies text into a buffer of size bytes, cut to size - 1 characters and terminated.
void VSTCopyText(char* buffer, const char* text, size_t size) {
  // The size must be at least 1, since size - 1 would wrap at 0. The scan stops at that limit, so
  // longer text is cut: with a size of 9, a 12-character name leaves 8 characters and the
  // terminator.
  size_t n = strnlen(text, size - 1);
  memcpy(buffer, text, n);
  buffer[n] = 0;
}

bool VSTParamIndexOk(Plugin* plugin, VstInt32 index) {
  // The index has to pass both the plug-in's own count and ParameterCount, so a larger
  // numParameters cannot widen the range used on instance->params.
  return index >= 0 && index < plugin->numParameters && index < ParameterCount;
}

// The answers have three values: 1 for yes, -1 for a definite no and 0 for a query not known here.
// The MIDI queries follow the plug-in's receivesMidi and sendsMidi, and the match is exact,
// including case.
VstIntPtr VSTCanDo(Plugin* plugin, const char* query) {
  if (!query) return 0;
  static const char* const receives[] = {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstMidiEvents"};
  static const char* const sends[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstMidiEvents"};
  static const char* const always[] = {"receiveVstTimeInfo", "conformsToWindowRules", "bypass"};
  for (const char* q : receives)
    if (strcmp(query, q) == 0) return plugin->receivesMidi ? 1 : -1;
  for (const char* q : sends)
    if (strcmp(query, q) == 0) return plugin->sendsMidi ? 1 : -1;
  for (const char* q : always)
    if (strcmp(query, q) == 0) return 1;
  return 0;
}

// Data bytes a channel message carries: program change and channel pressure
// carry one, and hosts leave garbage in the third byte of those.
static u8 UsedDataBits(u8 status, u8 data1, u8 data2) {
  u8 type = status & 0xF0;
  // Joining the two bytes lets the caller test both top bits at once: 0x3C and 0x85 give 0xBD,
  // which is refused. For status 0xC5 only data1 counts, so 0x05 followed by 0xFF passes.
  return type == 0xC0 || type == 0xD0 ? data1 : (u8)(data1 | data2);
}

// Passes each MIDI event of a host's block to the engine, in order. Other
// event types (system exclusive among them) are dropped, and so are messages
// no MIDI device sends: a data byte as status, or a data byte the message
// carries with its top bit set. The engine masks every data byte, the unused
// one included, so nothing it indexes or sends on is out of range.
void VSTProcessEvents(Plugin* plugin, const VstEvents* events) {
  VstEvent* const* list = VSTEventPointers(events);
  for (VstInt32 i = 0; i < events->numEvents; i++) {
    const VstEvent* event = list[i];
    // The type is checked before the cast below, because only a MIDI event has the VstMidiEvent
    // layout. Null entries are skipped without ending the block.
    if (!event || event->type != kVstMidiType) continue;
    const VstMidiEvent* midi = (const VstMidiEvent*)event;
    MidiMessage message;
    message.sampleOffset = midi->deltaFrames;
    message.status = (u8)midi->midiData[0];
    message.data1 = (u8)midi->midiData[1];
    message.data2 = (u8)midi->midiData[2];
    if (message.status < 0x80) continue;
    // Statuses from 0xF0 up go on without this data byte test.
    if (message.status < 0xF0 && (UsedDataBits(message.status, message.data1, message.data2) & 0x80)) continue;
    PluginCallback_ProcessMidi(plugin, &message);
  }
}

VstIntPtr VSTPinProperties(VstInt32 index, void* ptr) {
  // Two pins are described, 0 and 1; the labels count from one, so index 0 gives "Input1" and
  // "In1".
  if (!ptr || index < 0 || index > 1) return 0;
  VstPinProperties* pin = (VstPinProperties*)ptr;
  snprintf(pin->label, sizeof pin->label, "Input%d", (int)index + 1);
  snprintf(pin->shortLabel, sizeof pin->shortLabel, "In%d", (int)index + 1);
  pin->arrangementType = kSpeakerArrStereo;
  pin->flags = index == 0 ? kVstPinIsStereo : kVstPinIsActive;
  return 1;
}

// Copies a host's arrangement: the header and only the speakers it says it
// holds (a host may allocate no more than those), the rest zero.
void VSTCopyArrangement(VstSpeakerArrangement* to, const VstSpeakerArrangement* from) {
  memset(to, 0, sizeof *to);
  to->type = from->type;
  to->numChannels = from->numChannels;
  VstInt32 speakers = from->numChannels;
  const VstInt32 room = (VstInt32)(sizeof to->speakers / sizeof to->speakers[0]);
  // Both limits are needed before the copy: a negative count would turn into a huge size_t, and
  // one above room would run past the array.
  if (speakers < 0) speakers = 0;
  if (speakers > room) speakers = room;
  memcpy(to->speakers, from->speakers, (size_t)speakers * sizeof to->speakers[0]);
}

// Indices 0 and 1, bank and program in VST2 terms, get the same state. The host receives the
// core's own pointer, not a copy made here, and on failure its variable is left untouched.
VstIntPtr VSTGetChunk(Plugin* plugin, VstInt32 index, void* ptr) {
  if (!ptr || (index != 0 && index != 1) || !plugin->instance) return 0;
  i32 size = 0;
  const u8* data = PluginCallback_GetPluginState(plugin, &size);
  if (!data || size <= 0) return 0;
  *(const void**)ptr = data;
  return size;
}

VstIntPtr VSTSetChunk(Plugin* plugin, VstInt32 index, VstIntPtr size, void* ptr) {
  if (!ptr || (index != 0 && index != 1) || !plugin->instance) return 0;
  // A size no buffer can have is refused rather than cut to 32 bits.
  if (size < 0 || (u64)size > 0xFFFFFFFFull) return 0;
  // The check above makes this cast lossless; otherwise a 64-bit size of 0x100000001 would arrive
  // as 1.
  PluginCallback_SetPluginState(plugin, (const u8*)ptr, (u32)size);
  return 1;
}

VstIntPtr VSTEditOpen(Plugin* plugin, void* parent) {
#ifdef _WIN32
  void* module = (void*)globalHInstance;
#else
  void* module = nullptr;
#endif
  return PlatformOpenWindow(&plugin->platform, 1, parent, module) ? 1 : 0;
}

}  // namespace

extern "C" VstIntPtr VSTCALLBACK VSTDispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                               void* ptr, float opt) {
  Plugin* plugin = VSTPluginOf(effect);
  VSTLayer* layer = VSTLayerOf(plugin);
  // The unsigned comparison also refuses negative opcodes: -1 becomes 0xFFFFFFFF, far above the
  // last one.
  if (!plugin || !layer || (u32)opcode > (u32)VSTLastOpcode) return 0;
  Corvane* instance = plugin->instance;

  switch (opcode) {
    case effOpen:
      plugin->active = 1;
      PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
      return 1;
    case effClose:
      // This frees the Plugin and the layer that holds the AEffect, so nothing after it may touch
      // plugin, layer or effect.
      VSTCloseEffect(plugin);
      return 1;
    case effSetProgramName:
      if (!ptr) return 0;
      // The stored name is cut to 23 characters, which is why reading it back never writes more
      // than 24 bytes to the host's buffer.
      VSTCopyText(layer->programName, (const char*)ptr, sizeof layer->programName);
      return 1;
    case effGetProgramName:
      if (!ptr) return 0;
      VSTCopyText((char*)ptr, layer->programName, sizeof layer->programName);
      return 1;
    case effGetParamLabel:
      // A valid parameter gets an empty label, so the host shows no unit beside the value.
      if (!ptr || !VSTParamIndexOk(plugin, index)) return 0;
      *(char*)ptr = 0;
      return 1;
    case effGetParamDisplay:
      if (!ptr || !instance || !VSTParamIndexOk(plugin, index)) return 0;
      ParamToText(instance, &instance->params[index], (char*)ptr, VSTParamDisplayBytes);
      return 1;
    case effGetParamName:
      if (!ptr || !instance || !VSTParamIndexOk(plugin, index)) return 0;
      VSTCopyText((char*)ptr, instance->params[index].shortName, VSTParamNameBytes);
      return 1;
    // The rate arrives in opt, while the block size below arrives in value.
    case effSetSampleRate:
      plugin->sampleRate = opt;
      return 1;
    case effSetBlockSize:
      plugin->blockSize = (i32)value;
      return 1;
    case effMainsChanged:
      plugin->active = value != 0 ? 1 : 0;
      return 1;
    case effEditGetRect:
      if (!ptr) return 0;
      // The rectangle is refreshed from the current window size on each request. The host gets a
      // pointer into the layer, so a later request changes what it sees there.
      VSTSetEditorRect(layer, plugin->platform.width, plugin->platform.height);
      *(ERect**)ptr = &layer->editorRect;
      return 1;
    case effEditOpen:
      return VSTEditOpen(plugin, ptr);
    case effEditClose:
      return PlatformCloseWindow(&plugin->platform) ? 1 : 0;
    case effGetChunk:
      return VSTGetChunk(plugin, index, ptr);
    case effSetChunk:
      return VSTSetChunk(plugin, index, value, ptr);
    case effProcessEvents:
      if (!ptr) return 0;
      VSTProcessEvents(plugin, (const VstEvents*)ptr);
      return 1;
    case effCanBeAutomated:
      return VSTParamIndexOk(plugin, index) ? 1 : 0;
    case effGetProgramNameIndexed:
      if (!ptr || index < 0 || index >= plugin->numPrograms) return 0;
      // Every valid program index gets the same name, since the layer keeps just one.
      VSTCopyText((char*)ptr, layer->programName, sizeof layer->programName);
      return 1;
    case effGetInputProperties:
    case effGetOutputProperties:
      return VSTPinProperties(index, ptr);
    case effGetPlugCategory:
      return plugin->isSynth ? kPlugCategSynth : kPlugCategEffect;
    case effSetSpeakerArrangement:
      // The input arrangement's address travels as an integer in value and the output's in ptr.
      // Either may be null, which leaves that side as it was.
      if (value) {
        VSTCopyArrangement(&layer->inputArrangement, (const VstSpeakerArrangement*)value);
        plugin->numInputs = layer->inputArrangement.numChannels;
      }
      if (ptr) {
        VSTCopyArrangement(&layer->outputArrangement, (const VstSpeakerArrangement*)ptr);
        plugin->numOutputs = layer->outputArrangement.numChannels;
      }
      return 1;
    case effSetBypass:
      plugin->hostBypass = (i32)value;
      return 1;
    case effGetEffectName:
      if (!ptr) return 0;
      VSTCopyText((char*)ptr, plugin->effectName, VSTEffectNameBytes);
      return 1;
    case effGetVendorString:
      if (!ptr) return 0;
      VSTCopyText((char*)ptr, plugin->vendorName, VSTVendorStringBytes);
      return 1;
    case effGetProductString:
      if (!ptr) return 0;
      VSTCopyText((char*)ptr, plugin->productName, VSTVendorStringBytes);
      return 1;
    case effGetVendorVersion: {
      u32 v = plugin->version;
      // The version packs major, minor and patch as 16, 8 and 8 bits, and the host gets them as
      // decimal digits: 0x00020105 gives 2000 + 100 + 50 = 2150.
      return (VstIntPtr)((v >> 16) * 1000 + ((v >> 8) & 255) * 100 + (v & 255) * 10);
    }
    case effCanDo:
      return VSTCanDo(plugin, (const char*)ptr);
    case effGetTailSize:
      // In VST2 a tail size of 1 means no tail, whereas 0 would leave the host to its default.
      return 1;
    case effGetVstVersion:
      return kVstVersion;
    case effGetSpeakerArrangement:
      // The host gets pointers to the layer's own arrangements, so a later
      // effSetSpeakerArrangement shows through them.
      if (value) *(VstSpeakerArrangement**)value = &layer->inputArrangement;
      if (ptr) *(VstSpeakerArrangement**)ptr = &layer->outputArrangement;
      return 1;
    case effSetProcessPrecision:
      // A value other than these two leaves the precision unchanged, though the answer is still 1.
      if (value == kVstProcessPrecision64) plugin->processPrecision = 1;
      else if (value == kVstProcessPrecision32) plugin->processPrecision = 0;
      return 1;
    case effGetNumMidiInputChannels:
      return plugin->numMidiInputChannels;
    case effGetNumMidiOutputChannels:
      return plugin->numMidiOutputChannels;
    // Opcodes within the range but without a case end here, and 0 tells the host they are not
    // handled.
    default:
      return 0;
  }
}
