#pragma once
// Stand-in for the SDK's MIDI part of a unit: parses the host's short
// messages into status nibble, channel and data bytes for HandleMidiEvent.
#include "AudioUnitSDK/AUBase.h"

class AUMIDIBase {
 public:
  explicit AUMIDIBase(AUBase& inBase) : mAUBaseInstance(inBase) {}
  virtual ~AUMIDIBase() = default;
  AUMIDIBase(const AUMIDIBase&) = delete;
  AUMIDIBase& operator=(const AUMIDIBase&) = delete;

  OSStatus MIDIEvent(UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffsetSampleFrame);
  OSStatus SysEx(const UInt8* inData, UInt32 inLength) { return HandleSysEx(inData, inLength); }

 protected:
  // inStatus is the status byte's high nibble, inChannel its low nibble.
  virtual OSStatus HandleMidiEvent(UInt8 inStatus, UInt8 inChannel, UInt8 inData1, UInt8 inData2,
                                   UInt32 inStartFrame) {
    return noErr;
  }
  virtual OSStatus HandleSysEx(const UInt8* inData, UInt32 inLength) { return noErr; }

 private:
  AUBase& mAUBaseInstance;
};
