// Stand-in for the SDK's Audio Unit base: scopes, standard properties,
// parameters and the ClassInfo dictionary.
#include "AudioUnitSDK/AUBase.h"

#include <string.h>

#include <vector>

// Implements the host-facing core of an audio unit: elements grouped by scope, the standard
// properties, parameter values and saved state. The Dispatch functions check pointers and sizes,
// then hand over to GetPropertyInfo, GetProperty or SetProperty, which pick a scope and then an
// element in it. SaveState and RestoreState mirror each other, writing and reading a CFDictionary
// whose data entry holds parameter records. The initialized flag is shared by all of this:
// DoInitialize sets it, DoRender requires it, and stream format and slice size can change only
// while it is clear.
AudioComponentDescription ComponentBase::GetComponentDescription() const {
  AudioComponentDescription description{};
  AudioComponentGetDescription(AudioComponentInstanceGetComponent(mComponentInstance), &description);
  return description;
}

// Starts each input or output element as 44.1 kHz stereo 32-bit float. Because the format is
// non-interleaved, the byte counts describe one channel's buffer, so a frame is 4 bytes even with
// two channels.
AUIOElement::AUIOElement() {
  memset(&mStreamFormat, 0, sizeof mStreamFormat);
  mStreamFormat.mSampleRate = 44100.0;
  mStreamFormat.mFormatID = kAudioFormatLinearPCM;
  mStreamFormat.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
  mStreamFormat.mBytesPerPacket = 4;
  mStreamFormat.mFramesPerPacket = 1;
  mStreamFormat.mBytesPerFrame = 4;
  mStreamFormat.mChannelsPerFrame = 2;
  mStreamFormat.mBitsPerChannel = 32;
}

// Grows or shrinks the scope to exactly inCount elements. Existing elements below the new count
// stay in place with their values.
void AUScope::SetNumberOfElements(UInt32 inCount) {
  // New slots are filled before the resize, so that the resize only ever trims. Going from 1 to 3
  // adds two elements here and the resize changes nothing; going from 3 to 1 skips the loop and
  // drops the last two. Scopes marked as I/O get elements that carry a stream format.
  while (mElements.size() < inCount)
    mElements.emplace_back(mIO ? static_cast<AUElement*>(new AUIOElement()) : new AUElement());
  mElements.resize(inCount);
}

// The input, output and group counts are only stored here; those scopes get their elements when
// CreateElements runs.
AUBase::AUBase(AudioComponentInstance inInstance, UInt32 numInputElements, UInt32 numOutputElements,
               UInt32 numGroupElements)
    : ComponentBase(inInstance),
      mInitNumInputs(numInputElements),
      mInitNumOutputs(numOutputElements),
      mInitNumGroups(numGroupElements) {
  // The global element exists at once, so parameters can be declared in constructors.
  mGlobal.SetNumberOfElements(1);
}

// Builds the input, output and group elements once. Later calls return at once, so element counts
// or formats changed since the first call are not reset.
void AUBase::CreateElements() {
  if (mElementsCreated) return;
  mInputs.SetNumberOfElements(mInitNumInputs);
  mOutputs.SetNumberOfElements(mInitNumOutputs);
  mGroups.SetNumberOfElements(mInitNumGroups);
  mElementsCreated = true;
}

// Maps a scope number to its member, or null for any scope other than these four. Callers turn the
// null into kAudioUnitErr_InvalidScope.
AUScope* AUBase::GetScope(AudioUnitScope inScope) {
  switch (inScope) {
    case kAudioUnitScope_Global: return &mGlobal;
    case kAudioUnitScope_Input: return &mInputs;
    case kAudioUnitScope_Output: return &mOutputs;
    case kAudioUnitScope_Group: return &mGroups;
  }
  return nullptr;
}

// Null covers both an unknown scope and a failed element lookup; code that must report the two
// differently calls GetScope itself, as ParameterElement does.
AUElement* AUBase::GetElement(AudioUnitScope inScope, AudioUnitElement inElement) {
  AUScope* scope = GetScope(inScope);
  return scope ? scope->GetElement(inElement) : nullptr;
}

namespace {

// Upper limit on the channel count that SetProperty accepts in a stream format.
constexpr UInt32 MaxStreamChannels = 8;

// Appends the most significant byte first, whatever the machine's byte order: 0x3F800000, the bits
// of 1.0f, becomes 3F 80 00 00. The shift must be signed, since the loop ends when it reaches -8.
void PutBigEndian(std::vector<UInt8>& out, UInt32 value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((UInt8)(value >> shift));
}

// Reads what PutBigEndian wrote and moves the cursor past it. With fewer than 4 bytes left it
// returns false and changes neither the cursor nor the value.
bool TakeBigEndian(const UInt8*& at, const UInt8* end, UInt32* value) {
  if (end - at < 4) return false;
  *value = (UInt32)at[0] << 24 | (UInt32)at[1] << 16 | (UInt32)at[2] << 8 | (UInt32)at[3];
  at += 4;
  return true;
}

// The number is released after being stored, so the dictionary must retain its values; SaveState
// creates it with the CFType callbacks, which do. The key arrives as a pointer, which CFSTR cannot
// take because it needs a literal.
void SetNumber(CFMutableDictionaryRef dictionary, const char* key, SInt32 value) {
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &value);
  CFDictionarySetValue(dictionary, __CFStringMakeConstantString(key), number);
  CFRelease(number);
}

// An SInt32 entry of the dictionary; false when it is missing or no number.
bool GetNumber(CFDictionaryRef dictionary, const char* key, SInt32* value) {
  CFTypeRef entry = CFDictionaryGetValue(dictionary, __CFStringMakeConstantString(key));
  if (!entry || CFGetTypeID(entry) != CFNumberGetTypeID()) return false;
  return CFNumberGetValue((CFNumberRef)entry, kCFNumberSInt32Type, value);
}

}  // namespace

// Gives the size and writability of a property, and decides which scopes and elements are valid
// for it. DispatchGetProperty relies on this running first, because GetProperty repeats few of
// these checks.
OSStatus AUBase::GetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                 UInt32& outDataSize, bool& outWritable) {
  AUScope* scope = GetScope(inScope);
  if (!scope) return kAudioUnitErr_InvalidScope;
  outWritable = false;
  switch (inID) {
    case kAudioUnitProperty_ClassInfo:
      if (inScope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
      // The value is a reference to a property list, so the size is that of a pointer and not of
      // the state it refers to.
      outDataSize = sizeof(CFPropertyListRef);
      outWritable = true;
      return noErr;
    case kAudioUnitProperty_ParameterList: {
      AUElement* element = scope->GetElement(inElement);
      // A missing element reports size 0 and success, matching GetProperty, which then writes no
      // ids. With 3 parameters the size is 3 times that of one id.
      outDataSize = element ? element->GetNumberOfParameters() * (UInt32)sizeof(AudioUnitParameterID) : 0;
      return noErr;
    }
    case kAudioUnitProperty_ParameterInfo:
      outDataSize = sizeof(AudioUnitParameterInfo);
      return noErr;
    case kAudioUnitProperty_StreamFormat:
      if (inScope != kAudioUnitScope_Input && inScope != kAudioUnitScope_Output) return kAudioUnitErr_InvalidScope;
      if (!scope->GetElement(inElement)) return kAudioUnitErr_InvalidElement;
      outDataSize = sizeof(AudioStreamBasicDescription);
      outWritable = true;
      return noErr;
    case kAudioUnitProperty_ElementCount:
      outDataSize = sizeof(UInt32);
      return noErr;
    case kAudioUnitProperty_Latency:
      if (inScope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
      outDataSize = sizeof(Float64);
      return noErr;
    case kAudioUnitProperty_TailTime:
      // A unit without tail support answers as if the property did not exist, and this is tested
      // before the scope.
      if (!SupportsTail()) return kAudioUnitErr_InvalidProperty;
      if (inScope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
      outDataSize = sizeof(Float64);
      return noErr;
    case kAudioUnitProperty_MaximumFramesPerSlice:
      if (inScope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
      outDataSize = sizeof(UInt32);
      outWritable = true;
      return noErr;
  }
  return kAudioUnitErr_InvalidProperty;
}

// Writes the value straight into outData without knowing the buffer's size; DispatchGetProperty
// has already compared it with the size from GetPropertyInfo.
OSStatus AUBase::GetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                             void* outData) {
  AUScope* scope = GetScope(inScope);
  if (!scope) return kAudioUnitErr_InvalidScope;
  switch (inID) {
    case kAudioUnitProperty_ClassInfo:
      return SaveState(static_cast<CFPropertyListRef*>(outData));
    case kAudioUnitProperty_ParameterList: {
      AUElement* element = scope->GetElement(inElement);
      UInt32 n = element ? element->GetNumberOfParameters() : 0;
      AudioUnitParameterID* ids = static_cast<AudioUnitParameterID*>(outData);
      // Ids are taken to run from 0 without gaps, so the list is just the indices. SaveState walks
      // the parameters on the same assumption.
      for (UInt32 i = 0; i < n; i++) ids[i] = i;
      return noErr;
    }
    case kAudioUnitProperty_ParameterInfo: {
      AudioUnitParameterInfo* info = static_cast<AudioUnitParameterInfo*>(outData);
      memset(info, 0, sizeof *info);
      // For this property the element argument carries the parameter id. The struct is zeroed
      // first, so fields that GetParameterInfo leaves alone read as zero.
      return GetParameterInfo(inScope, inElement, *info);
    }
    case kAudioUnitProperty_StreamFormat: {
      AUIOElement* element = scope->GetIOElement(inElement);
      if (!element) return kAudioUnitErr_InvalidElement;
      *static_cast<AudioStreamBasicDescription*>(outData) = element->GetStreamFormat();
      return noErr;
    }
    case kAudioUnitProperty_ElementCount:
      *static_cast<UInt32*>(outData) = scope->GetNumberOfElements();
      return noErr;
    case kAudioUnitProperty_Latency:
    // Latency and tail are both reported as zero seconds here.
    case kAudioUnitProperty_TailTime:
      *static_cast<Float64*>(outData) = 0.0;
      return noErr;
    case kAudioUnitProperty_MaximumFramesPerSlice:
      *static_cast<UInt32*>(outData) = mMaxFramesPerSlice;
      return noErr;
  }
  return kAudioUnitErr_InvalidProperty;
}

// Each writable property checks scope, exact data size and state before anything is stored, so a
// rejected call leaves the old value in place.
OSStatus AUBase::SetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                             const void* inData, UInt32 inDataSize) {
  AUScope* scope = GetScope(inScope);
  if (!scope) return kAudioUnitErr_InvalidScope;
  switch (inID) {
    case kAudioUnitProperty_ClassInfo: {
      if (inScope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
      if (inDataSize != sizeof(CFPropertyListRef)) return kAudioUnitErr_InvalidPropertyValue;
      CFPropertyListRef state = *static_cast<const CFPropertyListRef*>(inData);
      if (!state) return kAudioUnitErr_InvalidPropertyValue;
      return RestoreState(state);
    }
    case kAudioUnitProperty_StreamFormat: {
      if (inScope != kAudioUnitScope_Input && inScope != kAudioUnitScope_Output) return kAudioUnitErr_InvalidScope;
      AUIOElement* element = scope->GetIOElement(inElement);
      if (!element) return kAudioUnitErr_InvalidElement;
      if (inDataSize != sizeof(AudioStreamBasicDescription)) return kAudioUnitErr_InvalidPropertyValue;
      // The format is fixed while the unit is initialized; a host has to clean up, change it and
      // initialize again.
      if (mInitialized) return kAudioUnitErr_Initialized;
      AudioStreamBasicDescription format;
      // Copied out bytewise, so inData needs no particular alignment.
      memcpy(&format, inData, sizeof format);
      // Accepts linear PCM with 1 to 8 channels. The rate test is written as a negated comparison
      // so that NaN is refused along with zero and negative rates.
      if (format.mFormatID != kAudioFormatLinearPCM || format.mChannelsPerFrame == 0 ||
          format.mChannelsPerFrame > MaxStreamChannels || !(format.mSampleRate > 0.0))
        return kAudioUnitErr_FormatNotSupported;
      element->SetStreamFormat(format);
      return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice: {
      if (inScope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
      if (inDataSize != sizeof(UInt32)) return kAudioUnitErr_InvalidPropertyValue;
      // DoRender checks each request against this limit, so it may not move while the unit is
      // initialized.
      if (mInitialized) return kAudioUnitErr_Initialized;
      UInt32 frames;
      memcpy(&frames, inData, sizeof frames);
      if (frames == 0) return kAudioUnitErr_InvalidPropertyValue;
      mMaxFramesPerSlice = frames;
      return noErr;
    }
    case kAudioUnitProperty_ParameterList:
    case kAudioUnitProperty_ParameterInfo:
    case kAudioUnitProperty_ElementCount:
    case kAudioUnitProperty_Latency:
      return kAudioUnitErr_PropertyNotWritable;
  }
  return kAudioUnitErr_InvalidProperty;
}

// Shared lookup for GetParameter and SetParameter. It tests scope, element and id in that order,
// so the error names the first part that is wrong, and outElement is written only on success.
OSStatus AUBase::ParameterElement(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                  AUElement** outElement) {
  AUScope* scope = GetScope(inScope);
  if (!scope) return kAudioUnitErr_InvalidScope;
  AUElement* element = scope->GetElement(inElement);
  if (!element) return kAudioUnitErr_InvalidElement;
  if (!element->HasParameter(inID)) return kAudioUnitErr_InvalidParameter;
  *outElement = element;
  return noErr;
}

// On an error outValue keeps what the caller put there; SaveState depends on this by starting from
// 0.
OSStatus AUBase::GetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                              AudioUnitParameterValue& outValue) {
  AUElement* element = nullptr;
  OSStatus status = ParameterElement(inID, inScope, inElement, &element);
  if (status == noErr) outValue = element->GetParameter(inID);
  return status;
}

// Stores the value as given, without clamping it to a range. The last argument, the buffer offset,
// is ignored, so a change takes effect at once.
OSStatus AUBase::SetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                              AudioUnitParameterValue inValue, UInt32) {
  AUElement* element = nullptr;
  OSStatus status = ParameterElement(inID, inScope, inElement, &element);
  if (status == noErr) element->SetParameter(inID, inValue);
  return status;
}

// Refuses every id, so a ParameterInfo query that reaches this version fails.
OSStatus AUBase::GetParameterInfo(AudioUnitScope, AudioUnitParameterID, AudioUnitParameterInfo&) {
  return kAudioUnitErr_InvalidParameter;
}

// Reports success without producing audio or touching the flags.
OSStatus AUBase::Render(AudioUnitRenderActionFlags&, const AudioTimeStamp&, UInt32) { return noErr; }

// Builds a new dictionary and passes its ownership to the caller, who must release it. The
// identity numbers written here are what RestoreState compares before it accepts a state.
OSStatus AUBase::SaveState(CFPropertyListRef* outData) {
  if (!outData) return kAudio_ParamError;
  AudioComponentDescription description = GetComponentDescription();
  CFMutableDictionaryRef dictionary =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  SetNumber(dictionary, kAUPresetVersionKey, 0);
  SetNumber(dictionary, kAUPresetTypeKey, (SInt32)description.componentType);
  SetNumber(dictionary, kAUPresetSubtypeKey, (SInt32)description.componentSubType);
  SetNumber(dictionary, kAUPresetManufacturerKey, (SInt32)description.componentManufacturer);

  // The global element's parameters as big-endian records: scope, element,
  // count, then id and value bits of each.
  std::vector<UInt8> data;
  AUElement* globals = Globals();
  UInt32 n = globals ? globals->GetNumberOfParameters() : 0;
  // Without parameters the data entry is still stored, but empty, and RestoreState then finds no
  // record to read. With two parameters it is 28 bytes: a 12-byte header and two 8-byte pairs.
  if (n > 0) {
    PutBigEndian(data, kAudioUnitScope_Global);
    PutBigEndian(data, 0);
    PutBigEndian(data, n);
    for (UInt32 id = 0; id < n; id++) {
      AudioUnitParameterValue value = 0;
      GetParameter(id, kAudioUnitScope_Global, 0, value);
      UInt32 bits;
      // The float's bits are copied unchanged, so a value comes back exactly, with no rounding
      // through text.
      memcpy(&bits, &value, sizeof bits);
      PutBigEndian(data, id);
      PutBigEndian(data, bits);
    }
  }
  CFDataRef blob = CFDataCreate(nullptr, data.data(), (CFIndex)data.size());
  CFDictionarySetValue(dictionary, CFSTR(kAUPresetDataKey), blob);
  CFRelease(blob);
  CFDictionarySetValue(dictionary, CFSTR(kAUPresetNameKey), mPresetName ? (CFTypeRef)mPresetName : CFSTR("Untitled"));
  *outData = dictionary;
  return noErr;
}

// Applies a dictionary of the kind SaveState makes. Version, subtype and manufacturer must match
// this component before any parameter is touched, so a state from another unit is refused without
// side effects.
OSStatus AUBase::RestoreState(CFPropertyListRef inData) {
  if (!inData || CFGetTypeID(inData) != CFDictionaryGetTypeID()) return kAudioUnitErr_InvalidPropertyValue;
  CFDictionaryRef dictionary = (CFDictionaryRef)inData;
  AudioComponentDescription description = GetComponentDescription();
  SInt32 version = -1, subtype = 0, manufacturer = 0;
  if (!GetNumber(dictionary, kAUPresetVersionKey, &version) || version != 0) return kAudioUnitErr_InvalidPropertyValue;
  // The codes were stored as signed numbers, so they are cast back to unsigned before the
  // comparison.
  if (!GetNumber(dictionary, kAUPresetSubtypeKey, &subtype) || (UInt32)subtype != description.componentSubType)
    return kAudioUnitErr_InvalidPropertyValue;
  if (!GetNumber(dictionary, kAUPresetManufacturerKey, &manufacturer) ||
      (UInt32)manufacturer != description.componentManufacturer)
    return kAudioUnitErr_InvalidPropertyValue;
  // A state that carries a part key is refused, as only whole-unit state is handled here.
  if (CFDictionaryGetValue(dictionary, CFSTR(kAUPresetPartKey))) return kAudioUnitErr_InvalidPropertyValue;

  CFTypeRef data = CFDictionaryGetValue(dictionary, CFSTR(kAUPresetDataKey));
  // A missing data entry, or one of another type, is not an error: parameters keep their values
  // and only the name is taken over.
  if (data && CFGetTypeID(data) == CFDataGetTypeID()) {
    const UInt8* at = CFDataGetBytePtr((CFDataRef)data);
    const UInt8* end = at + CFDataGetLength((CFDataRef)data);
    UInt32 scope, element, count;
    // Records that do not fit end the walk; what came before stays applied.
    while (TakeBigEndian(at, end, &scope) && TakeBigEndian(at, end, &element) && TakeBigEndian(at, end, &count)) {
      for (UInt32 i = 0; i < count; i++) {
        UInt32 id, bits;
        // The count is not trusted beyond the bytes present. If it says 3 but 20 bytes follow, two
        // pairs are applied, the third has an id but no value, and the walk stops with success.
        if (!TakeBigEndian(at, end, &id) || !TakeBigEndian(at, end, &bits)) return noErr;
        AudioUnitParameterValue value;
        memcpy(&value, &bits, sizeof value);
        // The status is ignored, so a record for a parameter this unit does not have is passed
        // over and the rest still load.
        SetParameter(id, scope, element, value, 0);
      }
    }
  }

  CFTypeRef name = CFDictionaryGetValue(dictionary, CFSTR(kAUPresetNameKey));
  if (name && CFGetTypeID(name) == CFStringGetTypeID()) {
    // Retained before the old name is released, because both may be the same string and releasing
    // first could destroy it.
    CFRetain(name);
    if (mPresetName) CFRelease(mPresetName);
    mPresetName = (CFStringRef)name;
  }
  return noErr;
}

// The flag is set only after Initialize succeeds, so a failed attempt can be repeated. Calling it
// again on an initialized unit does nothing.
OSStatus AUBase::DoInitialize() {
  if (mInitialized) return noErr;
  OSStatus status = Initialize();
  if (status == noErr) mInitialized = true;
  return status;
}

// Cleanup runs only if an initialization succeeded before it, so repeated calls are harmless and
// return noErr.
OSStatus AUBase::DoCleanup() {
  if (mInitialized) Cleanup();
  mInitialized = false;
  return noErr;
}

// Either output pointer may be null if the caller does not want that answer. On an error neither
// is written.
OSStatus AUBase::DispatchGetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope,
                                         AudioUnitElement inElement, UInt32* outDataSize, Boolean* outWritable) {
  UInt32 size = 0;
  bool writable = false;
  OSStatus status = GetPropertyInfo(inID, inScope, inElement, size, writable);
  if (status != noErr) return status;
  if (outDataSize) *outDataSize = size;
  if (outWritable) *outWritable = writable ? 1 : 0;
  return noErr;
}

// A null outData asks only for the size. Otherwise ioDataSize is the buffer's capacity on entry
// and the bytes written on success; a larger buffer is accepted and the size lowered to the real
// one.
OSStatus AUBase::DispatchGetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                     void* outData, UInt32* ioDataSize) {
  if (!ioDataSize) return kAudio_ParamError;
  UInt32 size = 0;
  bool writable = false;
  OSStatus status = GetPropertyInfo(inID, inScope, inElement, size, writable);
  if (status != noErr) return status;
  if (!outData) {
    *ioDataSize = size;
    return noErr;
  }
  // A buffer too small for the whole value gets nothing: a cut value (or a
  // cut object reference) is worse than none.
  if (*ioDataSize < size) return kAudio_ParamError;
  status = GetProperty(inID, inScope, inElement, outData);
  if (status == noErr) *ioDataSize = size;
  return status;
}

OSStatus AUBase::DispatchSetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                     const void* inData, UInt32 inDataSize) {
  if (!inData) return kAudioUnitErr_InvalidPropertyValue;
  return SetProperty(inID, inScope, inElement, inData, inDataSize);
}

// Refuses to render before initialization, without a time stamp, for a bus that does not exist, or
// for too many frames; a request of exactly the maximum is allowed.
OSStatus AUBase::DoRender(AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
                          UInt32 inBusNumber, UInt32 inNumberFrames, AudioBufferList*) {
  if (!mInitialized) return kAudioUnitErr_Uninitialized;
  if (!inTimeStamp) return kAudio_ParamError;
  if (inBusNumber >= mOutputs.GetNumberOfElements()) return kAudioUnitErr_InvalidElement;
  if (inNumberFrames > mMaxFramesPerSlice) return kAudioUnitErr_TooManyFramesToProcess;
  // Render needs a flags variable to refer to, so a local copy stands in when the host passes
  // none, and it is written back only if there is somewhere to put it.
  AudioUnitRenderActionFlags flags = ioActionFlags ? *ioActionFlags : 0;
  OSStatus status = Render(flags, *inTimeStamp, inNumberFrames);
  if (ioActionFlags) *ioActionFlags = flags;
  return status;
}
