// What the Audio Unit adapter sends to the host: MIDI output in packet lists,
// the editor size, parameter events, and the host queries it cannot answer.
#include <pthread.h>

#include "core/corvane.h"
#include "formats/au/au_effect.h"

namespace {

// Bytes of a short message by its status; 0 for what does not travel as one
// (data bytes, system exclusive and its end, the undefined system statuses).
u32 AUMessageLength(u8 status) {
  if (status < 0x80) return 0;
  if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;  // program change and channel pressure: 2
  switch (status) {
    case 0xF1: case 0xF3: return 2;
    case 0xF2: return 3;
    case 0xF6: case 0xF8: case 0xFA: case 0xFB: case 0xFC: case 0xFE: case 0xFF: return 1;
  }
  return 0;
}

bool AUAutomationIndexOk(Plugin* plugin, i32 index) { return plugin && index >= 0 && index < plugin->numParameters; }

}  // namespace

void AUFlushPacketList(AURenderOutput* out) {
  if (out->list->numPackets > 0 && out->output.callback)
    out->output.callback(out->output.userData, out->timeStamp, 0, out->list);
  out->packet = MIDIPacketListInit(out->list);
}

bool AUWriteMidiMessages(AURenderOutput* out, const MidiMessage* messages, i32 count) {
  // Without a callback there is nobody to hand packets to: they are discarded.
  if (!out->output.callback) return true;
  for (i32 i = 0; i < count; i++) {
    const MidiMessage& m = messages[i];
    const Byte bytes[3] = {m.status, m.data1, m.data2};
    u32 length = AUMessageLength(m.status);
    if (length == 0) continue;
    MIDITimeStamp time = m.sampleOffset > 0 ? (MIDITimeStamp)m.sampleOffset : 0;
    MIDIPacket* next = MIDIPacketListAdd(out->list, AUPacketListBytes, out->packet, time, length, bytes);
    if (!next) {
      // A full list goes to the host now and the message starts the next one.
      AUFlushPacketList(out);
      next = MIDIPacketListAdd(out->list, AUPacketListBytes, out->packet, time, length, bytes);
      if (!next) continue;  // no list can hold it
    }
    out->packet = next;
  }
  return true;
}

void AUNotifyParameterEvent(AUMidiEffect* effect, AudioUnitEventType type, i32 index) {
  AudioUnitEvent event = {};
  event.mEventType = type;
  event.mArgument.mParameter.mAudioUnit = effect->GetComponentInstance();
  event.mArgument.mParameter.mParameterID = (AudioUnitParameterID)index;
  event.mArgument.mParameter.mScope = kAudioUnitScope_Global;
  event.mArgument.mParameter.mElement = 0;
  AUEventListenerNotify(nullptr, nullptr, &event);
}

extern "C" bool Plugin_SendMidiMessages(Plugin* plugin, const MidiMessage* messages, i32 count) {
  if (count <= 0) return true;
  AUMidiEffect* effect = AUEffectOf(plugin);
  AURenderOutput* out = effect ? effect->CurrentRenderOutput() : nullptr;
  // The pending messages are drained only inside a render, which always has an output.
  if (!out || !messages) return false;
  return AUWriteMidiMessages(out, messages, count);
}

extern "C" i32 Plugin_SizeWindow(Plugin* plugin, i32 width, i32 height) {
  if (!plugin) return 1;
  Platform* platform = &plugin->platform;
  // The factory's view has no parent: the host follows the view's frame.
  PlatformResizePluginHostWindow(platform, width, height);
  platform->width = width;
  platform->height = height;
  PlatformNotifyOfReshape(platform);
  return 1;
}

extern "C" void Plugin_BeginParameterEdit(Plugin* plugin, i32 index) {
  AUMidiEffect* effect = AUEffectOf(plugin);
  if (effect && AUAutomationIndexOk(plugin, index))
    AUNotifyParameterEvent(effect, kAudioUnitEvent_BeginParameterChangeGesture, index);
}

extern "C" void Plugin_EndParameterEdit(Plugin* plugin, i32 index) {
  AUMidiEffect* effect = AUEffectOf(plugin);
  if (effect && AUAutomationIndexOk(plugin, index))
    AUNotifyParameterEvent(effect, kAudioUnitEvent_EndParameterChangeGesture, index);
}

// Listeners read the value back from the unit. The listener machinery takes
// locks: off the main thread (a keyswitch on the render thread, a state load
// on a host's worker) the change is marked and sent from the main thread.
extern "C" void Plugin_ParameterChanged(Plugin* plugin, i32 index, f32) {
  AUMidiEffect* effect = AUEffectOf(plugin);
  if (!effect || !AUAutomationIndexOk(plugin, index)) return;
  if (pthread_main_np())
    AUNotifyParameterEvent(effect, kAudioUnitEvent_ParameterValueChange, index);
  else
    effect->MarkParameterChanged(index);
}

extern "C" const char* Plugin_GetHostVendorName(Plugin*) { return "Unknown"; }
extern "C" const char* Plugin_GetHostProductName(Plugin*) { return "Unknown"; }
extern "C" i32 Plugin_GetHostVersion(Plugin*) { return 0; }
