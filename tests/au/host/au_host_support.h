// What the stand-in Audio Unit host's cases share: loading, opening units,
// capturing their MIDI output, and the checks.
#pragma once
#import <Foundation/Foundation.h>

#include <AudioToolbox/AudioToolbox.h>

extern int gChecksFailed;
extern const char* gCaseName;
void HostFail(const char* file, int line, const char* fmt, ...);

#define CHECK(cond) \
  do { if (!(cond)) HostFail(__FILE__, __LINE__, "%s", #cond); } while (0)
#define CHECK_EQ(a, b)                                                                        \
  do {                                                                                        \
    long long va_ = (long long)(a), vb_ = (long long)(b);                                     \
    if (va_ != vb_) HostFail(__FILE__, __LINE__, "%s == %s (%lld vs %lld)", #a, #b, va_, vb_); \
  } while (0)
#define CHECK_STR(a, b)                                                                               \
  do {                                                                                                \
    const char* sa_ = (a);                                                                            \
    const char* sb_ = (b);                                                                            \
    if (!sa_ || strcmp(sa_, sb_) != 0)                                                                \
      HostFail(__FILE__, __LINE__, "%s == \"%s\" (got \"%s\")", #a, sb_, sa_ ? sa_ : "(null)");       \
  } while (0)

typedef void (*CaseFunction)(void);
typedef struct {
  const char* name;
  CaseFunction run;
} HostCase;

const HostCase* UnitCases(int* count);
// The editor view's cases (a display needed); screenshots go to shotFolder.
const HostCase* ViewCases(int* count, const char* shotFolder);

const AudioComponentDescription* HostDescription(void);
NSString* HostBundlePath(void);
NSDictionary* HostRegistration(void);

AudioUnit OpenUnit(void);
// Open, initialised, with the capture as its MIDI output callback.
AudioUnit OpenPlayingUnit(void);
OSStatus SetCapture(AudioUnit unit);
OSStatus RenderBlock(AudioUnit unit, Float64 sampleTime, UInt32 frames);
void PumpMainRunLoop(double seconds);

enum { CaptureCapacity = 4096 };
typedef struct {
  MIDITimeStamp time;
  UInt32 length;
  Byte bytes[3];
} CapturedMessage;

typedef struct {
  CapturedMessage messages[CaptureCapacity];
  UInt32 count;
  UInt32 lists;           // callback calls
  Float64 lastSampleTime; // of the time stamp the last call carried
  int badList;            // a list or packet no receiver could walk
} MidiCapture;

extern MidiCapture gCapture;
void CaptureReset(void);
