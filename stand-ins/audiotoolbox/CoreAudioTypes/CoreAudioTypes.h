/*
 * Defines the plain data that passes between host and unit: error codes, time stamps, audio
 * buffers and stream formats. The structs have no behaviour, so their field order and sizes are
 * the contract.
 */
#pragma once
// Stand-in for the CoreAudio base types the Audio Unit code uses.
#include "../../corefoundation/MacTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  kAudio_UnimplementedError = -4,
  kAudio_ParamError = -50,
  kAudio_MemFullError = -108,
};

typedef struct SMPTETime {
  SInt16 mSubframes;
  SInt16 mSubframeDivisor;
  UInt32 mCounter;
  UInt32 mType;
  UInt32 mFlags;
  SInt16 mHours;
  SInt16 mMinutes;
  SInt16 mSeconds;
  SInt16 mFrames;
} SMPTETime;

typedef UInt32 AudioTimeStampFlags;
enum {
  kAudioTimeStampNothingValid = 0,
  kAudioTimeStampSampleTimeValid = 1,
  kAudioTimeStampHostTimeValid = 2,
  kAudioTimeStampRateScalarValid = 4,
  kAudioTimeStampWordClockTimeValid = 8,
  kAudioTimeStampSMPTETimeValid = 16,
  // Both bits together: 1 | 2 = 3.
  kAudioTimeStampSampleHostTimeValid = 3,
};

typedef struct AudioTimeStamp {
  Float64 mSampleTime;
  UInt64 mHostTime;
  Float64 mRateScalar;
  UInt64 mWordClockTime;
  SMPTETime mSMPTETime;
  // Says which of the fields above hold usable values; test its bit before reading one.
  AudioTimeStampFlags mFlags;
  UInt32 mReserved;
} AudioTimeStamp;

typedef struct AudioBuffer {
  UInt32 mNumberChannels;
  UInt32 mDataByteSize;
  void* mData;
} AudioBuffer;

typedef struct AudioBufferList {
  UInt32 mNumberBuffers;
  // A variable-length tail. For n buffers, allocate the offset of mBuffers plus n times
  // sizeof(AudioBuffer): with 64-bit pointers, two buffers take 8 + 2 * 16 = 40 bytes.
  AudioBuffer mBuffers[1];
} AudioBufferList;

typedef UInt32 AudioFormatID;
typedef UInt32 AudioFormatFlags;
enum {
  kAudioFormatLinearPCM = 0x6C70636D,  // 'lpcm'
  kAudioFormatMIDIStream = 0x6D696469,  // 'midi'
};
// Combined as bits: packed, non-interleaved float is 0x1 | 0x8 | 0x20 = 0x29.
enum {
  kAudioFormatFlagIsFloat = 0x1,
  kAudioFormatFlagIsBigEndian = 0x2,
  kAudioFormatFlagIsPacked = 0x8,
  kAudioFormatFlagIsNonInterleaved = 0x20,
};

typedef struct AudioStreamBasicDescription {
  Float64 mSampleRate;
  AudioFormatID mFormatID;
  AudioFormatFlags mFormatFlags;
  UInt32 mBytesPerPacket;
  UInt32 mFramesPerPacket;
  UInt32 mBytesPerFrame;
  UInt32 mChannelsPerFrame;
  UInt32 mBitsPerChannel;
  UInt32 mReserved;
} AudioStreamBasicDescription;

#ifdef __cplusplus
}
#endif
