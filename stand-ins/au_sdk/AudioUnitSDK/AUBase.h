/*
 * Holds the state and the overridable operations of an audio unit. The host's calls come in
 * through the Do and Dispatch methods, which take raw pointers, while the virtual methods behind
 * them mostly take references and are what a subclass overrides. Parameter access, Reset and
 * Version are called on the virtual methods directly. Elements live in four scopes that are filled
 * after construction, so the factory must call PostConstructor before the unit is used.
 */
#pragma once
// Stand-in for the SDK's Audio Unit base class: scopes and elements, the
// standard properties, indexed parameters, the ClassInfo dictionary, and
// the checks the dispatch makes before a virtual operation runs.
#include <CoreFoundation/CoreFoundation.h>

#include "AudioUnitSDK/AUScopeElement.h"
#include "AudioUnitSDK/ComponentBase.h"

class AUBase : public ComponentBase {
 public:
  // The element counts are given here, but the elements themselves wait for PostConstructor.
  AUBase(AudioComponentInstance inInstance, UInt32 numInputElements, UInt32 numOutputElements,
         UInt32 numGroupElements = 0);
  // The test is needed because CFRelease must not be given null, and the name is null until a
  // state supplies one.
  ~AUBase() override {
    if (mPresetName) CFRelease(mPresetName);
  }

  // Runs once the whole object exists, so a subclass's override of CreateElements is reached; a
  // virtual call from this class's constructor would not get there. An override of this method
  // must still see that the elements are made.
  void PostConstructor() override { CreateElements(); }

  virtual OSStatus Initialize() { return noErr; }
  virtual void Cleanup() {}
  virtual OSStatus Reset(AudioUnitScope inScope, AudioUnitElement inElement) { return noErr; }

  virtual OSStatus GetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                   UInt32& outDataSize, bool& outWritable);
  virtual OSStatus GetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                               void* outData);
  virtual OSStatus SetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                               const void* inData, UInt32 inDataSize);

  virtual OSStatus GetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                AudioUnitParameterValue& outValue);
  virtual OSStatus SetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                AudioUnitParameterValue inValue, UInt32 inBufferOffsetInFrames);
  virtual OSStatus GetParameterInfo(AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                                    AudioUnitParameterInfo& outParameterInfo);

  // Receives neither the bus number nor the buffer list that DoRender takes from the host.
  virtual OSStatus Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                          UInt32 inNumberFrames);

  // outData receives a new dictionary the caller releases.
  virtual OSStatus SaveState(CFPropertyListRef* outData);
  virtual OSStatus RestoreState(CFPropertyListRef inData);
  virtual bool SupportsTail() { return false; }

  // Makes the scopes' elements; later calls do nothing.
  virtual void CreateElements();

  AUScope* GetScope(AudioUnitScope inScope);
  AUElement* GetElement(AudioUnitScope inScope, AudioUnitElement inElement);
  // Null until CreateElements has given the global scope its first element.
  AUElement* Globals() { return mGlobal.GetElement(0); }
  // Null when the index is not below the scope's element count, so callers must test the result.
  AUIOElement* Input(UInt32 inElement) { return mInputs.GetIOElement(inElement); }
  AUIOElement* Output(UInt32 inElement) { return mOutputs.GetIOElement(inElement); }
  bool IsInitialized() const { return mInitialized; }
  UInt32 GetMaxFramesPerSlice() const { return mMaxFramesPerSlice; }

  // The dispatch's entry points, checked before the virtual operations run.
  OSStatus DoInitialize();
  OSStatus DoCleanup();
  OSStatus DispatchGetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                   UInt32* outDataSize, Boolean* outWritable);
  OSStatus DispatchGetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                               void* outData, UInt32* ioDataSize);
  OSStatus DispatchSetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                               const void* inData, UInt32 inDataSize);
  OSStatus DoRender(AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
                    UInt32 inBusNumber, UInt32 inNumberFrames, AudioBufferList* ioData);

 private:
  OSStatus ParameterElement(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                            AUElement** outElement);

  bool mInitialized = false;
  bool mElementsCreated = false;
  UInt32 mInitNumInputs;
  UInt32 mInitNumOutputs;
  UInt32 mInitNumGroups;
  UInt32 mMaxFramesPerSlice = 1156;
  AUScope mGlobal;
  // The true flag marks a scope of input or output elements; without it GetIOElement, and so
  // Input, would return null for each index.
  AUScope mInputs{true};
  AUScope mOutputs{true};
  AUScope mGroups;
  // Whoever replaces this must release the old string, as the destructor releases only the last
  // one.
  CFStringRef mPresetName = nullptr;  // owned, from the last restored state
};
