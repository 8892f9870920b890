// Stand-in for the SDK's selector dispatch: each selector's method finds the
// unit in the plug-in block and runs its checked entry point. Nothing thrown
// inside a unit crosses into the host.
#include "AudioUnitSDK/AUPlugInDispatch.h"

namespace {

// Returns null for a null self and also for a block whose Open has not run, because the factory
// value-initialises the block and mBase starts null. Callers turn that null into
// badComponentInstance.
AUBase* UnitOf(void* self) { return self ? AUPlugInBlockOf(self)->mBase : nullptr; }
// The MIDI part has its own pointer because AUMIDIBase is a separate base from AUBase. It stays
// null when the unit does not derive from AUMIDIBase.
AUMIDIBase* MIDIOf(void* self) { return self ? AUPlugInBlockOf(self)->mMIDI : nullptr; }

// Returns on both paths, so it must be the last statement of a method. Whatever the exception's
// type, the host sees kAudio_MemFullError.
#define AU_GUARD(expression)        \
  try {                             \
    return expression;              \
  } catch (...) {                   \
    return kAudio_MemFullError;     \
  }

// Goes through DoInitialize rather than the virtual Initialize, so the base class can run its
// checks first.
OSStatus Initialize(void* self) {
  AUBase* unit = UnitOf(self);
  if (!unit) return badComponentInstance;
  AU_GUARD(unit->DoInitialize());
}

OSStatus Uninitialize(void* self) {
  AUBase* unit = UnitOf(self);
  if (!unit) return badComponentInstance;
  AU_GUARD(unit->DoCleanup());
}

// The result pointers go on as they came; here they are not tested for null, unlike outValue in
// GetParameter.
OSStatus GetPropertyInfo(void* self, AudioUnitPropertyID prop, AudioUnitScope scope, AudioUnitElement elem,
                         UInt32* outDataSize, Boolean* outWritable) {
  AUBase* unit = UnitOf(self);
  if (!unit) return badComponentInstance;
  AU_GUARD(unit->DispatchGetPropertyInfo(prop, scope, elem, outDataSize, outWritable));
}

OSStatus GetProperty(void* self, AudioUnitPropertyID prop, AudioUnitScope scope, AudioUnitElement elem,
                     void* outData, UInt32* ioDataSize) {
  AUBase* unit = UnitOf(self);
  if (!unit) return badComponentInstance;
  AU_GUARD(unit->DispatchGetProperty(prop, scope, elem, outData, ioDataSize));
}

OSStatus SetProperty(void* self, AudioUnitPropertyID prop, AudioUnitScope scope, AudioUnitElement elem,
                     const void* inData, UInt32 inDataSize) {
  AUBase* unit = UnitOf(self);
  if (!unit) return badComponentInstance;
  AU_GUARD(unit->DispatchSetProperty(prop, scope, elem, inData, inDataSize));
}

// Calls the virtual method directly, with no Dispatch step in between, so the pointer check has to
// be made here.
OSStatus GetParameter(void* self, AudioUnitParameterID param, AudioUnitScope scope, AudioUnitElement elem,
                      AudioUnitParameterValue* outValue) {
  AUBase* unit = UnitOf(self);
  if (!unit) return badComponentInstance;
  // The unit's method takes a reference, so a null pointer must be refused before it is
  // dereferenced.
  if (!outValue) return kAudio_ParamError;
  AU_GUARD(unit->GetParameter(param, scope, elem, *outValue));
}

// Also reaches the virtual method directly, so an override sees the host's scope, element and
// offset unaltered.
OSStatus SetParameter(void* self, AudioUnitParameterID param, AudioUnitScope scope, AudioUnitElement elem,
                      AudioUnitParameterValue value, UInt32 bufferOffset) {
  AUBase* unit = UnitOf(self);
  if (!unit) return badComponentInstance;
  AU_GUARD(unit->SetParameter(param, scope, elem, value, bufferOffset));
}

OSStatus Reset(void* self, AudioUnitScope scope, AudioUnitElement elem) {
  AUBase* unit = UnitOf(self);
  if (!unit) return badComponentInstance;
  AU_GUARD(unit->Reset(scope, elem));
}

OSStatus Render(void* self, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
                UInt32 inOutputBusNumber, UInt32 inNumberFrames, AudioBufferList* ioData) {
  AUBase* unit = UnitOf(self);
  if (!unit) return badComponentInstance;
  AU_GUARD(unit->DoRender(ioActionFlags, inTimeStamp, inOutputBusNumber, inNumberFrames, ioData));
}

// Answers kAudio_UnimplementedError unless the unit overrides ComponentBase's Version.
OSStatus Version(void* self) {
  AUBase* unit = UnitOf(self);
  if (!unit) return badComponentInstance;
  AU_GUARD(unit->Version());
}

// Needs the MIDI pointer, not the unit pointer: an open unit without a MIDI part still answers
// badComponentInstance.
OSStatus MIDIEvent(void* self, UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffsetSampleFrame) {
  AUMIDIBase* midi = MIDIOf(self);
  if (!midi) return badComponentInstance;
  AU_GUARD(midi->MIDIEvent(inStatus, inData1, inData2, inOffsetSampleFrame));
}

OSStatus SysEx(void* self, const UInt8* inData, UInt32 inLength) {
  AUMIDIBase* midi = MIDIOf(self);
  if (!midi) return badComponentInstance;
  // A null pointer is accepted with length 0, so an empty message still reaches the handler.
  if (!inData && inLength > 0) return kAudio_ParamError;
  AU_GUARD(midi->SysEx(inData, inLength));
}

// Erases a method's real signature so that one table can return them all. The caller must cast
// back to the exact signature before calling, because variadic arguments may be passed differently
// and a Float32 would be promoted to double.
template <class Proc>
AudioComponentMethod Method(Proc proc) {
  return (AudioComponentMethod)(void*)proc;
}

}  // namespace

// The parameter is signed because kComponentVersionSelect is -2.
AudioComponentMethod AUBaseLookup::Lookup(SInt16 selector) {
  switch (selector) {
    case kAudioUnitInitializeSelect: return Method(Initialize);
    case kAudioUnitUninitializeSelect: return Method(Uninitialize);
    case kAudioUnitGetPropertyInfoSelect: return Method(GetPropertyInfo);
    case kAudioUnitGetPropertySelect: return Method(GetProperty);
    case kAudioUnitSetPropertySelect: return Method(SetProperty);
    case kAudioUnitGetParameterSelect: return Method(GetParameter);
    case kAudioUnitSetParameterSelect: return Method(SetParameter);
    case kAudioUnitResetSelect: return Method(Reset);
    case kAudioUnitRenderSelect: return Method(Render);
    case kComponentVersionSelect: return Method(Version);
  }
  // Null means unsupported. For example, kAudioUnitAddRenderNotifySelect has no case here, and the
  // caller's MethodFor reports it as badComponentSelector.
  return nullptr;
}

AudioComponentMethod AUMIDILookup::Lookup(SInt16 selector) {
  switch (selector) {
    case kMusicDeviceMIDIEventSelect: return Method(MIDIEvent);
    case kMusicDeviceSysExSelect: return Method(SysEx);
  }
  // Selectors other than the two MIDI ones fall back to the common table, so a MIDI unit still
  // answers Initialize, Render and the rest.
  return AUBaseLookup::Lookup(selector);
}
