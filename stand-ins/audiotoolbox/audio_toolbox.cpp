// AudioToolbox stand-in: registered components, the instance registry that
// routes every Audio Unit call to its unit's selector table, and a recorder
// of the parameter events the units send.
#include <AudioToolbox/AudioToolbox.h>
#include <AudioToolbox/AudioToolboxStandIn.h>
#include <pthread.h>

#include <mutex>
#include <set>
#include <vector>

// Made by AudioComponentRegister and not freed in this file, so a component pointer stays valid
// for the life of the process.
struct OpaqueAudioComponent {
  AudioComponentDescription description;
  CFStringRef name;
  UInt32 version;
  AudioComponentFactoryFunction factory;
};

// The handle a host holds: the unit's plug-in interface block and its component.
struct ComponentInstanceRecord {
  // Belongs to the plug-in, whose Close frees it; this record only points to it.
  AudioComponentPlugInInterface* plugIn;
  AudioComponent component;
};

namespace {

// Guards both the component list and the instance set. It is not recursive, so it must not be held
// while a unit's own code runs, since that code may call back into these functions.
std::mutex registryLock;
// Allocated on first use and left undestroyed, so registration from a static initialiser works and
// a call during process exit still finds the list.
std::vector<AudioComponent>& Components() {
  static std::vector<AudioComponent>* components = new std::vector<AudioComponent>();  // lives as long as the process
  return *components;
}
// The set of live handles. Membership is tested by address, without reading the record behind the
// pointer.
std::set<AudioComponentInstance>& Instances() {
  static std::set<AudioComponentInstance>* instances = new std::set<AudioComponentInstance>();  // lives as long as the process
  return *instances;
}

// Separate from the registry lock, so recording an event does not wait for instance calls.
std::mutex eventsLock;
std::vector<StandInAUEventRecord>& Events() {
  static std::vector<StandInAUEventRecord>* events = new std::vector<StandInAUEventRecord>();  // lives as long as the process
  return *events;
}

// A zero field in the wanted description is a wildcard. With only the type set to 'aufx', effects
// of any subtype and manufacturer match; the flags and mask are not compared.
bool Matches(const AudioComponentDescription& have, const AudioComponentDescription& want) {
  return (want.componentType == 0 || want.componentType == have.componentType) &&
         (want.componentSubType == 0 || want.componentSubType == have.componentSubType) &&
         (want.componentManufacturer == 0 || want.componentManufacturer == have.componentManufacturer);
}

// The method of a selector for a live instance, or null with the error to report.
AudioComponentMethod MethodFor(AudioComponentInstance unit, SInt16 selector, void** self, OSStatus* error) {
  {
    // Held for the membership test only and released before the unit's Lookup runs. The caller
    // must therefore keep the handle from being disposed of until its call has returned.
    std::lock_guard<std::mutex> hold(registryLock);
    // The test comes before any read through the handle, so a disposed one is refused without
    // touching its freed record.
    if (!unit || Instances().count(unit) == 0) {
      *error = badComponentInstance;
      return nullptr;
    }
  }
  AudioComponentMethod method = unit->plugIn->Lookup ? unit->plugIn->Lookup(selector) : nullptr;
  // The error is written only on failure, so callers start it at noErr and decide by the null
  // method.
  if (!method) *error = badComponentSelector;
  *self = unit->plugIn;
  return method;
}

}  // namespace

extern "C" AudioComponent AudioComponentRegister(const AudioComponentDescription* inDesc, CFStringRef inName,
                                                 UInt32 inVersion, AudioComponentFactoryFunction inFactory) {
  if (!inDesc || !inFactory) return nullptr;
  // The name pointer is stored as given, and the retain on the next line keeps it alive with the
  // component.
  AudioComponent component = new OpaqueAudioComponent{*inDesc, inName, inVersion, inFactory};
  if (inName) CFRetain(inName);
  std::lock_guard<std::mutex> hold(registryLock);
  // Appending keeps the registration order, which is the search order. Nothing looks for
  // duplicates, so registering the same description twice gives two components.
  Components().push_back(component);
  return component;
}

extern "C" AudioComponent AudioComponentFindNext(AudioComponent inComponent, const AudioComponentDescription* inDesc) {
  std::lock_guard<std::mutex> hold(registryLock);
  std::vector<AudioComponent>& all = Components();
  size_t start = 0;
  // Continues after the given component. If it is not in the list, start ends one past the size:
  // with three components it becomes 4, the search loop does not run and the result is null.
  if (inComponent) {
    while (start < all.size() && all[start] != inComponent) start++;
    start++;
  }
  for (size_t i = start; i < all.size(); i++)
    if (!inDesc || Matches(all[i]->description, *inDesc)) return all[i];
  return nullptr;
}

extern "C" OSStatus AudioComponentGetDescription(AudioComponent inComponent, AudioComponentDescription* outDesc) {
  // Only null is checked here; the component itself is not looked up in the list.
  if (!inComponent || !outDesc) return kAudio_ParamError;
  *outDesc = inComponent->description;
  return noErr;
}

extern "C" OSStatus AudioComponentInstanceNew(AudioComponent inComponent, AudioComponentInstance* outInstance) {
  if (!inComponent || !outInstance) return kAudio_ParamError;
  *outInstance = nullptr;
  // The factory only builds the interface block; the unit is created later, in Open.
  AudioComponentPlugInInterface* plugIn = inComponent->factory(&inComponent->description);
  // Both hooks are required, because a unit without Close could not be taken down again.
  if (!plugIn || !plugIn->Open || !plugIn->Close) return kAudio_MemFullError;
  AudioComponentInstance unit = new ComponentInstanceRecord{plugIn, inComponent};
  {
    std::lock_guard<std::mutex> hold(registryLock);
    // Registered before Open, so the unit's constructor can already use its handle, and so the
    // dispose on failure finds it in the set.
    Instances().insert(unit);
  }
  // Called without the lock, because this runs the unit's constructor.
  OSStatus status = plugIn->Open(plugIn, unit);
  if (status != noErr) {
    // Close copes with a partly opened block: it deletes the unit if one was stored, then the
    // block. The caller gets Open's error, not the result of this cleanup.
    AudioComponentInstanceDispose(unit);
    return status;
  }
  *outInstance = unit;
  return noErr;
}

extern "C" OSStatus AudioComponentInstanceDispose(AudioComponentInstance inInstance) {
  {
    std::lock_guard<std::mutex> hold(registryLock);
    // Erasing and testing in one step under the lock lets just one caller go on. A second dispose
    // of the same handle gets badComponentInstance instead of closing the unit twice.
    if (!inInstance || Instances().erase(inInstance) == 0) return badComponentInstance;
  }
  // The handle has already left the set, so calls the unit makes on itself while closing return
  // badComponentInstance. The plug-in block may be gone after this, so only the status is kept.
  OSStatus status = inInstance->plugIn->Close(inInstance->plugIn);
  // Freed after Close, because the unit holds this handle until its destructor has finished.
  delete inInstance;
  return status;
}

extern "C" AudioComponent AudioComponentInstanceGetComponent(AudioComponentInstance inInstance) {
  // Unlike the description query, this checks the set first and returns null for a disposed
  // handle.
  std::lock_guard<std::mutex> hold(registryLock);
  if (!inInstance || Instances().count(inInstance) == 0) return nullptr;
  return inInstance->component;
}

// Each call goes through the unit's own selector table, as the component
// manager does; an unknown handle or selector is an error, never a crash.
#define STANDIN_AU_CALL(selector, Signature, ...)                        \
  void* self = nullptr;                                                 \
  OSStatus error = noErr;                                               \
  AudioComponentMethod method = MethodFor(inUnit, selector, &self, &error); \
  if (!method) return error;                                            \
  return ((Signature)(void*)method)(self, __VA_ARGS__)

// Written out instead of using the macro, which expects at least one argument after self.
extern "C" OSStatus AudioUnitInitialize(AudioUnit inUnit) {
  void* self = nullptr;
  OSStatus error = noErr;
  AudioComponentMethod method = MethodFor(inUnit, kAudioUnitInitializeSelect, &self, &error);
  if (!method) return error;
  // Restores the method's real signature, which must match the one in the unit's dispatch, as the
  // compiler cannot check it across the cast.
  return ((OSStatus(*)(void*))(void*)method)(self);
}

extern "C" OSStatus AudioUnitUninitialize(AudioUnit inUnit) {
  void* self = nullptr;
  OSStatus error = noErr;
  AudioComponentMethod method = MethodFor(inUnit, kAudioUnitUninitializeSelect, &self, &error);
  if (!method) return error;
  return ((OSStatus(*)(void*))(void*)method)(self);
}

extern "C" OSStatus AudioUnitGetPropertyInfo(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                             AudioUnitElement inElement, UInt32* outDataSize, Boolean* outWritable) {
  // This list must stay the same as the dispatch's GetPropertyInfo; a change on one side alone
  // would pass wrong arguments without a compile error.
  typedef OSStatus (*Proc)(void*, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, UInt32*, Boolean*);
  STANDIN_AU_CALL(kAudioUnitGetPropertyInfoSelect, Proc, inID, inScope, inElement, outDataSize, outWritable);
}

extern "C" OSStatus AudioUnitGetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                         AudioUnitElement inElement, void* outData, UInt32* ioDataSize) {
  typedef OSStatus (*Proc)(void*, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*, UInt32*);
  STANDIN_AU_CALL(kAudioUnitGetPropertySelect, Proc, inID, inScope, inElement, outData, ioDataSize);
}

extern "C" OSStatus AudioUnitSetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                         AudioUnitElement inElement, const void* inData, UInt32 inDataSize) {
  typedef OSStatus (*Proc)(void*, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, const void*, UInt32);
  STANDIN_AU_CALL(kAudioUnitSetPropertySelect, Proc, inID, inScope, inElement, inData, inDataSize);
}

extern "C" OSStatus AudioUnitGetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                                          AudioUnitElement inElement, AudioUnitParameterValue* outValue) {
  typedef OSStatus (*Proc)(void*, AudioUnitParameterID, AudioUnitScope, AudioUnitElement, AudioUnitParameterValue*);
  STANDIN_AU_CALL(kAudioUnitGetParameterSelect, Proc, inID, inScope, inElement, outValue);
}

extern "C" OSStatus AudioUnitSetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                                          AudioUnitElement inElement, AudioUnitParameterValue inValue,
                                          UInt32 inBufferOffsetInFrames) {
  // The exact type matters most here: through the variadic type, the Float32 value would be sent
  // as a double.
  typedef OSStatus (*Proc)(void*, AudioUnitParameterID, AudioUnitScope, AudioUnitElement, AudioUnitParameterValue,
                           UInt32);
  STANDIN_AU_CALL(kAudioUnitSetParameterSelect, Proc, inID, inScope, inElement, inValue, inBufferOffsetInFrames);
}

extern "C" OSStatus AudioUnitRender(AudioUnit inUnit, AudioUnitRenderActionFlags* ioActionFlags,
                                    const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber,
                                    UInt32 inNumberFrames, AudioBufferList* ioData) {
  typedef OSStatus (*Proc)(void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32,
                           AudioBufferList*);
  STANDIN_AU_CALL(kAudioUnitRenderSelect, Proc, ioActionFlags, inTimeStamp, inOutputBusNumber, inNumberFrames,
                  ioData);
}

extern "C" OSStatus MusicDeviceMIDIEvent(AudioUnit inUnit, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                                         UInt32 inOffsetSampleFrame) {
  typedef OSStatus (*Proc)(void*, UInt32, UInt32, UInt32, UInt32);
  // For a unit whose table has no MIDI selectors, the lookup gives null and the caller gets
  // badComponentSelector.
  STANDIN_AU_CALL(kMusicDeviceMIDIEventSelect, Proc, inStatus, inData1, inData2, inOffsetSampleFrame);
}

extern "C" OSStatus MusicDeviceSysEx(AudioUnit inUnit, const UInt8* inData, UInt32 inLength) {
  typedef OSStatus (*Proc)(void*, const UInt8*, UInt32);
  STANDIN_AU_CALL(kMusicDeviceSysExSelect, Proc, inData, inLength);
}

extern "C" OSStatus AUEventListenerNotify(AUEventListenerRef, void*, const AudioUnitEvent* inEvent) {
  if (!inEvent) return kAudio_ParamError;
  std::lock_guard<std::mutex> hold(eventsLock);
  // Copies the event, so the sender may reuse its own at once. The thread is read here, as it is
  // the sender's thread only during this call.
  Events().push_back({*inEvent, (Boolean)(pthread_main_np() ? 1 : 0)});
  return noErr;
}

extern "C" UInt32 StandInAUEventsCopy(StandInAUEventRecord* out, UInt32 capacity) {
  std::lock_guard<std::mutex> hold(eventsLock);
  std::vector<StandInAUEventRecord>& events = Events();
  // Bounded by both sizes: with five events and a capacity of 3, three are written and 5 is
  // returned. A capacity of 0 writes nothing, so it can be used just to get the count.
  for (UInt32 i = 0; i < capacity && i < events.size(); i++) out[i] = events[i];
  return (UInt32)events.size();
}

extern "C" void StandInAUEventsClear(void) {
  std::lock_guard<std::mutex> hold(eventsLock);
  // Empties the record but leaves the vector itself in place for later events.
  Events().clear();
}

extern "C" UInt32 StandInAudioUnitInstanceCount(void) {
  std::lock_guard<std::mutex> hold(registryLock);
  // Includes a unit whose Open is still running, since it is registered before that call.
  return (UInt32)Instances().size();
}

extern "C" OSStatus StandInAudioUnitCallVersion(AudioUnit inUnit) {
  void* self = nullptr;
  OSStatus error = noErr;
  // The value of kComponentVersionSelect, written as a number because this file does not include
  // the header that defines it.
  AudioComponentMethod method = MethodFor(inUnit, -2, &self, &error);
  if (!method) return error;
  // Returns either the unit's version or an error code in the same OSStatus.
  return ((OSStatus(*)(void*))(void*)method)(self);
}
