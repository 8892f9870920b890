// The Audio Unit effect: a MIDI processor that harmonises the host's MIDI
// through the core and hands the result to the host's MIDI output callback.
#include "formats/au/au_effect.h"

#include <AudioUnitSDK/AUPlugInDispatch.h>
#include <string.h>

#include "base/ut_sprintf.h"
#include "core/corvane.h"
#include "core/state.h"

namespace {

// SaveState and RestoreState both look the blob up under this key, so changing it would make
// states saved earlier load without their blob.
const char* const AUStateKey = "TallowbrookState";
// About 22 ms between ticks, which bounds how often marked changes are sent.
constexpr CFTimeInterval AUNotifyInterval = 1.0 / 45.0;

// The info pointer is the effect that the constructor put into the timer's context.
void AUNotifyTimerFired(CFRunLoopTimerRef, void* info) { ((AUMidiEffect*)info)->SendMarkedParameterChanges(); }

bool AUIsGlobal(AudioUnitScope scope) { return scope == kAudioUnitScope_Global; }

}  // namespace

// Makes the sequence odd while the pair is being written and even again afterwards, for example 4,
// 5, 6. The mutex keeps two writers from interleaving their steps; the reader never takes it.
void AUMidiOutputSlot::Store(AUMidiOutput output) {
  std::lock_guard<std::mutex> hold(writers);
  u32 s = sequence.load(std::memory_order_relaxed);
  sequence.store(s + 1, std::memory_order_relaxed);
  // Keeps the odd number ahead of the new pair: a reader that sees either new value will also see
  // that the sequence has moved.
  std::atomic_thread_fence(std::memory_order_release);
  callback.store(output.callback, std::memory_order_relaxed);
  userData.store(output.userData, std::memory_order_relaxed);
  // Release order publishes the finished pair with the even number that Load acquires.
  sequence.store(s + 2, std::memory_order_release);
}

// Accepts a copy only if the sequence was even before it and unchanged after it. Reading 4, then
// the pair, then 6 means a store came between, and the copy is dropped because it could mix an old
// callback with new user data.
AUMidiOutput AUMidiOutputSlot::Load() {
  for (int attempt = 0; attempt < 64; attempt++) {
    u32 before = sequence.load(std::memory_order_acquire);
    if (before & 1) continue;
    AUMidiOutput output = {callback.load(std::memory_order_relaxed), userData.load(std::memory_order_relaxed)};
    std::atomic_thread_fence(std::memory_order_acquire);
    if (sequence.load(std::memory_order_relaxed) == before) {
      lastRead = output;
      return output;
    }
  }
  // The attempts are bounded so the render thread cannot spin without end. Before any successful
  // read this is a pair of nulls.
  return lastRead;
}

// Builds the core plugin, its platform record and the link back to this unit, then sends the
// create message, and starts the timer last. The destructor undoes these steps.
AUMidiEffect::AUMidiEffect(AudioComponentInstance inInstance) : AUMIDIEffectBase(inInstance, false) {
  CreateElements();
  plugin = PluginCallback_Create();
  // Leaves plugin and notifyTimer null, which is why many of the methods below test plugin first.
  if (!plugin) return;
  PlatformInit(&plugin->platform);
  plugin->platform.owner = plugin;
  AULink* link = new AULink{};
  plugin->formatData = link;
  // Set before the create message, so AUEffectOf already finds this unit while the message is
  // handled.
  link->effect = this;
  Globals()->UseIndexedParameters((UInt32)plugin->numParameters);
  plugin->active = 1;
  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);

  // Parameter changes marked on other threads reach the host from the main thread.
  CFRunLoopTimerContext context = {0, this, nullptr, nullptr, nullptr};
  notifyTimer = CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + AUNotifyInterval, AUNotifyInterval, 0, 0,
                                     AUNotifyTimerFired, &context);
  // The common modes let the timer fire during menu and drag tracking as well, when the default
  // mode alone would stall it.
  if (notifyTimer) CFRunLoopAddTimer(CFRunLoopGetMain(), notifyTimer, kCFRunLoopCommonModes);
}

AUMidiEffect::~AUMidiEffect() {
  // Goes first: the timer holds a bare pointer to this object, so a tick after destruction would
  // reach freed memory. Invalidating takes it off the run loop, and the release balances the
  // create.
  if (notifyTimer) {
    CFRunLoopTimerInvalidate(notifyTimer);
    CFRelease(notifyTimer);
    notifyTimer = nullptr;
  }
  if (!plugin) return;
  // The host may keep the view after closing the unit: it must no longer
  // reach the records freed below, whether or not the editor counts as open.
  AUDetachView(&plugin->platform);
  plugin->active = 0;
  PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
  PlatformShutdown(&plugin->platform);
  // The link outlives the destroy message and the platform shutdown, so AUEffectOf keeps working
  // during both.
  delete AULinkOf(plugin);
  plugin->formatData = nullptr;
  PluginCallback_Destroy(plugin);
  plugin = nullptr;
}

OSStatus AUMidiEffect::Version() { return (OSStatus)(plugin ? plugin->version : PluginVersion); }

OSStatus AUMidiEffect::Initialize() { return AUEffectBase::Initialize(); }

void AUMidiEffect::Cleanup() { AUEffectBase::Cleanup(); }

// Announces the size of what GetProperty writes for the same property, so the two must change
// together. Other properties and scopes go to the base class.
OSStatus AUMidiEffect::GetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                       UInt32& outDataSize, bool& outWritable) {
  if (AUIsGlobal(inScope)) {
    switch (inID) {
      case kAudioUnitProperty_CocoaUI:
        outDataSize = sizeof(AudioUnitCocoaViewInfo);
        outWritable = true;
        return noErr;
      case kAudioUnitProperty_ParameterStringFromValue:
        outDataSize = sizeof(AudioUnitParameterStringFromValue);
        outWritable = false;
        return noErr;
      case kAudioUnitProperty_ParameterValueFromString:
        outDataSize = sizeof(AudioUnitParameterValueFromString);
        outWritable = false;
        return noErr;
      case kAudioUnitProperty_MIDIOutputCallbackInfo:
        outDataSize = sizeof(CFArrayRef);
        outWritable = false;
        return noErr;
      case kAudioUnitProperty_MIDIOutputCallback:
        outDataSize = sizeof(AUMIDIOutputCallbackStruct);
        outWritable = true;
        return noErr;
      case AUPluginPointerProperty:
        outDataSize = sizeof(Plugin*);
        outWritable = false;
        return noErr;
    }
  }
  return AUMIDIEffectBase::GetPropertyInfo(inID, inScope, inElement, outDataSize, outWritable);
}

OSStatus AUMidiEffect::GetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                   void* outData) {
  if (AUIsGlobal(inScope)) {
    switch (inID) {
      case kAudioUnitProperty_CocoaUI: {
        CFURLRef bundle = AUViewFactoryBundleURL();
        CFStringRef name = bundle ? AUViewFactoryCopyClassName() : nullptr;
        // The class name is looked up only when the bundle was found, so this one test covers both
        // failures.
        if (!name) return kAudioUnitErr_InvalidProperty;
        // Both belong to the host, which releases them.
        AudioUnitCocoaViewInfo* info = (AudioUnitCocoaViewInfo*)outData;
        // The bundle URL is kept by the view factory and needs an extra reference for the host to
        // release; the name is a fresh string whose only reference is handed over.
        info->mCocoaAUViewBundleLocation = (CFURLRef)CFRetain(bundle);
        info->mCocoaAUViewClass[0] = name;
        return noErr;
      }
      case kAudioUnitProperty_ParameterStringFromValue: {
        AudioUnitParameterStringFromValue* request = (AudioUnitParameterStringFromValue*)outData;
        // A missing instance, an index out of range or a null value pointer leaves the switch, and
        // the base class answers.
        if (!plugin || !plugin->instance || request->inParamID >= (u32)plugin->numParameters || !request->inValue)
          break;
        // Worked out on a copy of the parameter through the core's clamping
        // mapping: any value a host sends gives the text of a valid value.
        char text[64] = {};
        PluginCallback_GetParameterValueDisplayText(plugin, (i32)request->inParamID, text, sizeof text,
                                                    *request->inValue);
        request->outString = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
        return noErr;
      }
      case kAudioUnitProperty_MIDIOutputCallbackInfo: {
        // A single MIDI output is reported. The array is created for the caller, who has to
        // release it.
        const void* names[] = {CFSTR("midiOut")};
        *(CFArrayRef*)outData = CFArrayCreate(nullptr, names, 1, &kCFTypeArrayCallBacks);
        return noErr;
      }
      case AUPluginPointerProperty:
        *(Plugin**)outData = plugin;
        return noErr;
    }
  }
  return AUMIDIEffectBase::GetProperty(inID, inScope, inElement, outData);
}

OSStatus AUMidiEffect::SetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                   const void* inData, UInt32 inDataSize) {
  if (AUIsGlobal(inScope) && inID == kAudioUnitProperty_MIDIOutputCallback) {
    // The exact size is required because the copy below reads the whole structure.
    if (inDataSize != sizeof(AUMIDIOutputCallbackStruct)) return kAudioUnitErr_InvalidPropertyValue;
    AUMIDIOutputCallbackStruct given;
    memcpy(&given, inData, sizeof given);
    // Callback and user data go in as one pair, so a render on another thread cannot combine the
    // old one with the new.
    midiOutput.Store({given.midiOutputCallback, given.userData});
    return noErr;
  }
  return AUMIDIEffectBase::SetProperty(inID, inScope, inElement, inData, inDataSize);
}

OSStatus AUMidiEffect::GetParameterInfo(AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                                        AudioUnitParameterInfo& outParameterInfo) {
  if (!AUIsGlobal(inScope)) return kAudioUnitErr_InvalidScope;
  // The unsigned comparison guards the cast to i32 in the name lookup: an id such as 0xFFFFFFFF is
  // refused instead of turning into -1.
  if (!plugin || !plugin->instance || inParameterID >= (u32)plugin->numParameters)
    return AUMIDIEffectBase::GetParameterInfo(inScope, inParameterID, outParameterInfo);
  char name[32] = {};
  PluginCallback_GetParameterName(plugin, (i32)inParameterID, name, sizeof name);
  // Ownership passes to the host through the CFNameRelease flag below; without that flag the
  // string would leak on every query.
  outParameterInfo.cfNameString = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
  stbsp_snprintf(outParameterInfo.name, sizeof outParameterInfo.name, "%s", name);
  outParameterInfo.unit = kAudioUnitParameterUnit_Generic;
  // Hosts see every parameter as 0 to 1; the core maps that to real values, and ValuesHaveStrings
  // tells the host that it can ask for their text.
  outParameterInfo.minValue = 0.0f;
  outParameterInfo.maxValue = 1.0f;
  outParameterInfo.defaultValue = 0.0f;
  outParameterInfo.flags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable |
                           kAudioUnitParameterFlag_ValuesHaveStrings | kAudioUnitParameterFlag_HasCFNameString |
                           kAudioUnitParameterFlag_CFNameRelease;
  return noErr;
}

OSStatus AUMidiEffect::GetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                    AudioUnitParameterValue& outValue) {
  if (AUIsGlobal(inScope) && plugin && plugin->instance && inID < (u32)plugin->numParameters) {
    // Values are read from the core, not from the base class's own parameter storage, which serves
    // only the ids and scopes not handled here.
    outValue = PluginCallback_GetParameterValue(plugin, (i32)inID);
    return noErr;
  }
  return AUMIDIEffectBase::GetParameter(inID, inScope, inElement, outValue);
}

OSStatus AUMidiEffect::SetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                    AudioUnitParameterValue inValue, UInt32 inBufferOffsetInFrames) {
  if (AUIsGlobal(inScope) && plugin && plugin->instance && inID < (u32)plugin->numParameters) {
    // The core clamps to 0..1 and ignores NaN; the change applies at once.
    PluginCallback_SetParameterValue(plugin, (i32)inID, inValue);
    return noErr;
  }
  return AUMIDIEffectBase::SetParameter(inID, inScope, inElement, inValue, inBufferOffsetInFrames);
}

// Gives the core a place to put its MIDI for the length of one call. While renderOutput is set,
// CurrentRenderOutput returns it, and whatever is still in the list at the end is flushed to the
// host.
OSStatus AUMidiEffect::Render(AudioUnitRenderActionFlags&, const AudioTimeStamp& inTimeStamp, UInt32) {
  // The callback pair is read once: a change during this render takes effect in the next.
  AURenderOutput out;
  out.output = midiOutput.Load();
  out.timeStamp = &inTimeStamp;
  out.list = (MIDIPacketList*)packetListBuffer;
  // The buffer is reused by each render, so the list has to be emptied before the core adds to it.
  out.packet = MIDIPacketListInit(out.list);
  renderOutput.store(&out, std::memory_order_release);
  PluginCallback_ProcessBlock(plugin);
  // The record lives on this stack frame, so the pointer is withdrawn before the function returns.
  renderOutput.store(nullptr, std::memory_order_release);
  AUFlushPacketList(&out);
  return noErr;
}

// Adds the core's blob to the dictionary made by the base class. When there is no instance or no
// blob, the base's dictionary is returned as it is and the save still succeeds.
OSStatus AUMidiEffect::SaveState(CFPropertyListRef* outData) {
  OSStatus status = AUMIDIEffectBase::SaveState(outData);
  if (status != noErr) return status;
  if (!plugin || !plugin->instance) return noErr;
  i32 size = 0;
  const u8* blob = PluginCallback_GetPluginState(plugin, &size);
  if (!blob || size <= 0) return noErr;
  CFStringRef key = CFStringCreateWithCString(nullptr, AUStateKey, kCFStringEncodingUTF8);
  CFDataRef data = CFDataCreate(nullptr, blob, size);
  // The cast relies on the base class having built a mutable dictionary. The dictionary retains
  // key and data, so the releases below drop only the local references.
  if (key && data) CFDictionarySetValue((CFMutableDictionaryRef)*outData, key, data);
  if (key) CFRelease(key);
  if (data) CFRelease(data);
  return noErr;
}

OSStatus AUMidiEffect::RestoreState(CFPropertyListRef inData) {
  // A preset from a file or another program may hold anything: refuse what
  // is not a dictionary, or whose state entry is not data, before any of it
  // is applied.
  if (!inData || CFGetTypeID(inData) != CFDictionaryGetTypeID()) return kAudioUnitErr_InvalidPropertyValue;
  CFDictionaryRef dictionary = (CFDictionaryRef)inData;
  CFStringRef key = CFStringCreateWithCString(nullptr, AUStateKey, kCFStringEncodingUTF8);
  // A borrowed reference: it stays valid because inData holds it, and it is not released here.
  CFTypeRef state = key ? CFDictionaryGetValue(dictionary, key) : nullptr;
  if (key) CFRelease(key);
  if (state && CFGetTypeID(state) != CFDataGetTypeID()) return kAudioUnitErr_InvalidPropertyValue;

  // The parameters come from the blob: the base never sees its "data" entry.
  CFMutableDictionaryRef rest = CFDictionaryCreateMutableCopy(nullptr, 0, dictionary);
  // Removed from a copy, because the dictionary passed in belongs to the caller.
  CFDictionaryRemoveValue(rest, CFSTR(kAUPresetDataKey));
  OSStatus status = AUMIDIEffectBase::RestoreState(rest);
  CFRelease(rest);
  if (status != noErr) return status;
  // A dictionary without our entry is accepted with what the base class restored.
  if (!plugin || !plugin->instance || !state) return noErr;
  CFIndex length = CFDataGetLength((CFDataRef)state);
  if (length <= 0) return noErr;
  // Keeps the length within 31 bits before it is narrowed to u32; a longer blob is cut off there.
  if (length > (CFIndex)0x7FFFFFFF) length = 0x7FFFFFFF;
  // A blob that is no preset of ours sets the instance's error for the editor
  // to show; the host is told success, as for every blob.
  PluginCallback_SetPluginState(plugin, CFDataGetBytePtr((CFDataRef)state), (u32)length);
  return noErr;
}

// Status and channel arrive separately. Status 0xF0 with channel 8 is joined again to 0xF8, while
// 0x90 with channel 3 stays 0x90 and the channel is dropped.
OSStatus AUMidiEffect::HandleMidiEvent(UInt8 inStatus, UInt8 inChannel, UInt8 inData1, UInt8 inData2,
                                       UInt32 inStartFrame) {
  MidiMessage message;
  // Offsets beyond the 31 bits of a sample offset are clamped, never negative.
  message.sampleOffset = inStartFrame > 0x7FFFFFFFu ? 0x7FFFFFFF : (i32)inStartFrame;
  // Channel messages go to the output channel anyway; a system message keeps its whole status byte.
  message.status = inStatus >= 0xF0 ? (u8)(inStatus | (inChannel & 0x0F)) : inStatus;
  message.data1 = inData1;
  message.data2 = inData2;
  PluginCallback_ProcessMidi(plugin, &message);
  return noErr;
}

// One bit per parameter, so only indexes 0 to 31 can be marked; others are ignored. Several
// changes to one parameter between two ticks merge into a single notice.
void AUMidiEffect::MarkParameterChanged(i32 index) {
  if (index >= 0 && index < 32) markedParameterChanges.fetch_or(1u << index, std::memory_order_release);
}

void AUMidiEffect::SendMarkedParameterChanges() {
  // Takes and clears the whole set in one atomic step, so a mark made during the loop is kept for
  // the next tick.
  u32 marked = markedParameterChanges.exchange(0, std::memory_order_acquire);
  // Shifts the set down one bit per index and stops once no bits are left: binary 101 notifies
  // parameters 0 and 2.
  for (i32 index = 0; marked != 0; index++, marked >>= 1)
    if (marked & 1) AUNotifyParameterEvent(this, kAudioUnitEvent_ParameterValueChange, index);
}

// The component factory named in the bundle's registration.
extern "C" __attribute__((visibility("default"))) AudioComponentPlugInInterface* BrasswickFactory(
    const AudioComponentDescription* inDesc) {
  // The lookup type decides which host calls are dispatched to the unit; AUMIDILookup includes the
  // MIDI event calls.
  return APFactory<AUMIDILookup, AUMidiEffect>::Factory(inDesc);
}
