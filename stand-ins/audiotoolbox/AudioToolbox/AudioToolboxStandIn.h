#pragma once
// What only the stand-in AudioToolbox offers, for the project's test hosts:
// the parameter events the units sent with AUEventListenerNotify, each with
// whether it came on the main thread.
#include <AudioToolbox/AudioToolbox.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct StandInAUEventRecord {
  AudioUnitEvent event;
  Boolean onMainThread;
} StandInAUEventRecord;

// Copies up to capacity of the recorded events in order; returns how many
// were recorded in all.
UInt32 StandInAUEventsCopy(StandInAUEventRecord* out, UInt32 capacity);
void StandInAUEventsClear(void);
// The unit's answer to the old Component Manager version request.
OSStatus StandInAudioUnitCallVersion(AudioUnit inUnit);
// Live instances in the registry (to check that every one was disposed).
UInt32 StandInAudioUnitInstanceCount(void);

#ifdef __cplusplus
}
#endif
