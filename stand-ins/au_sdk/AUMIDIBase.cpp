// Stand-in for the SDK's effect and MIDI bases.
#include "AudioUnitSDK/AUEffectBase.h"
#include "AudioUnitSDK/AUMIDIBase.h"

OSStatus AUEffectBase::Initialize() {
  AUIOElement* in = Input(0);
  AUIOElement* out = Output(0);
  if (!in || !out) return kAudioUnitErr_FailedInitialization;
  // An effect without a channel table works only channel for channel.
  if (in->GetStreamFormat().mChannelsPerFrame != out->GetStreamFormat().mChannelsPerFrame)
    return kAudioUnitErr_FormatNotSupported;
  return noErr;
}

OSStatus AUMIDIBase::MIDIEvent(UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffsetSampleFrame) {
  // A data byte in the status position is no message.
  if ((inStatus & 0x80) == 0) return noErr;
  UInt8 status = (UInt8)(inStatus & 0xF0);
  UInt8 channel = (UInt8)(inStatus & 0x0F);
  return HandleMidiEvent(status, channel, (UInt8)inData1, (UInt8)inData2, inOffsetSampleFrame);
}
