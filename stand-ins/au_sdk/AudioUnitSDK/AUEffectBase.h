#pragma once
// Stand-in for the SDK's effect base: one input and one output element whose
// channel counts must agree when the unit initialises.
#include "AudioUnitSDK/AUBase.h"

class AUEffectBase : public AUBase {
 public:
  explicit AUEffectBase(AudioComponentInstance inInstance, bool inProcessesInPlace = true)
      : AUBase(inInstance, 1, 1), mProcessesInPlace(inProcessesInPlace) {}
  OSStatus Initialize() override;
  void Cleanup() override {}
  OSStatus Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                  UInt32 inNumberFrames) override {
    return noErr;
  }
  bool ProcessesInPlace() const { return mProcessesInPlace; }

 private:
  bool mProcessesInPlace;
};
