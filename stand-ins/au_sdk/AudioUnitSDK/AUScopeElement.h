/*
 * Stores a unit's parameters and stream formats by scope, element and index. A scope owns its
 * elements and hands out plain pointers, which last only as long as the element does. Looking up
 * an element is range-checked, but reading or writing a parameter is not.
 */
#pragma once
// Stand-in for the SDK's scopes and elements: each element may hold indexed
// parameters; input and output elements also hold a stream format.
#include <AudioToolbox/AudioToolbox.h>

#include <memory>
#include <vector>

class AUElement {
 public:
  AUElement() = default;
  virtual ~AUElement() = default;

  // Sets every value to zero, so a second call also discards the values already set.
  void UseIndexedParameters(UInt32 inNumberOfParameters) { mParameters.assign(inNumberOfParameters, 0.0f); }
  UInt32 GetNumberOfParameters() const { return (UInt32)mParameters.size(); }
  bool HasParameter(AudioUnitParameterID inID) const { return inID < mParameters.size(); }
  // Call HasParameter first: the index is not checked.
  AudioUnitParameterValue GetParameter(AudioUnitParameterID inID) const { return mParameters[inID]; }
  void SetParameter(AudioUnitParameterID inID, AudioUnitParameterValue inValue) { mParameters[inID] = inValue; }

 private:
  std::vector<AudioUnitParameterValue> mParameters;
};

class AUIOElement : public AUElement {
 public:
  AUIOElement();
  const AudioStreamBasicDescription& GetStreamFormat() const { return mStreamFormat; }
  void SetStreamFormat(const AudioStreamBasicDescription& inFormat) { mStreamFormat = inFormat; }

 private:
  AudioStreamBasicDescription mStreamFormat;
};

class AUScope {
 public:
  explicit AUScope(bool inIO = false) : mIO(inIO) {}
  UInt32 GetNumberOfElements() const { return (UInt32)mElements.size(); }
  AUElement* GetElement(AudioUnitElement inElement) const {
    return inElement < mElements.size() ? mElements[inElement].get() : nullptr;
  }
  AUIOElement* GetIOElement(AudioUnitElement inElement) const {
    // The cast relies on an IO scope holding nothing but AUIOElement objects.
    return mIO ? static_cast<AUIOElement*>(GetElement(inElement)) : nullptr;
  }
  void SetNumberOfElements(UInt32 inCount);

 private:
  bool mIO;
  std::vector<std::unique_ptr<AUElement>> mElements;
};
