#pragma once
// Stand-in for the SDK's MIDI effect base: an effect that also takes MIDI.
#include "AudioUnitSDK/AUEffectBase.h"
#include "AudioUnitSDK/AUMIDIBase.h"

class AUMIDIEffectBase : public AUEffectBase, public AUMIDIBase {
 public:
  explicit AUMIDIEffectBase(AudioComponentInstance inInstance, bool inProcessesInPlace = false)
      : AUEffectBase(inInstance, inProcessesInPlace), AUMIDIBase(static_cast<AUBase&>(*this)) {}
};
