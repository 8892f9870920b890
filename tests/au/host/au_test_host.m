// A small Audio Unit host of the project's own, in plain Objective-C (so it
// can catch Objective-C exceptions). It loads a unit's bundle as macOS does:
// the bundle's component registration names the factory, which is
// registered with AudioToolbox; then it opens units and drives them.
//
//   au_test_host BUNDLE          run every case, print "N passed, N failed"
//   au_test_host BUNDLE --play   play one note and print the chord that comes back
//   au_test_host BUNDLE --view FOLDER
//                                the editor view's cases in a real window (needs an
//                                X display), screenshots into FOLDER
#import <Foundation/Foundation.h>

#include <AudioToolbox/AudioToolbox.h>
#include <AudioToolbox/AudioToolboxStandIn.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <math.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "au_host_support.h"

// GNUstep's runtime keeps its class tables until the process ends, and its
// X back end's font and OpenGL libraries keep their caches.
const char* __lsan_default_suppressions(void) {
  return "leak:libobjc.so\nleak:libgnustep-base.so\nleak:libgnustep-gui.so\nleak:libgnustep-back\n"
         "leak:libfontconfig.so\nleak:libcairo.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\n"
         "leak:libgallium\n";
}

int gChecksFailed;
static int gCasesRun;
const char* gCaseName;

void HostFail(const char* file, int line, const char* fmt, ...) {
  gChecksFailed++;
  char text[512];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  printf("  FAIL %s (%s:%d): %s\n", gCaseName, file, line, text);
}

// ---------------------------------------------------------------------------
// Loading: the bundle's registration, then the component.

static AudioComponentDescription gDescription;
static NSString* gBundlePath;
static NSDictionary* gRegistration;

static OSType FourCharCodeOf(NSString* text) {
  const char* s = [text UTF8String];
  if (!s || strlen(s) != 4) return 0;
  return (OSType)(unsigned char)s[0] << 24 | (OSType)(unsigned char)s[1] << 16 | (OSType)(unsigned char)s[2] << 8 |
         (OSType)(unsigned char)s[3];
}

static BOOL LoadComponent(const char* path) {
  char absolute[PATH_MAX];
  if (!realpath(path, absolute)) {
    printf("no bundle at %s\n", path);
    return NO;
  }
  gBundlePath = [[NSString stringWithUTF8String:absolute] retain];
  NSBundle* bundle = [NSBundle bundleWithPath:gBundlePath];
  if (!bundle || ![bundle load]) {
    printf("cannot load the bundle %s\n", path);
    return NO;
  }
  NSArray* components = [[bundle infoDictionary] objectForKey:@"AudioComponents"];
  if (![components isKindOfClass:[NSArray class]] || [components count] != 1) {
    printf("the bundle registers no single component\n");
    return NO;
  }
  gRegistration = [[components objectAtIndex:0] retain];
  gDescription.componentType = FourCharCodeOf([gRegistration objectForKey:@"type"]);
  gDescription.componentSubType = FourCharCodeOf([gRegistration objectForKey:@"subtype"]);
  gDescription.componentManufacturer = FourCharCodeOf([gRegistration objectForKey:@"manufacturer"]);
  NSString* factoryName = [gRegistration objectForKey:@"factoryFunction"];
  void* module = dlopen([[bundle executablePath] fileSystemRepresentation], RTLD_NOW | RTLD_NOLOAD);
  AudioComponentFactoryFunction factory =
      module && factoryName ? (AudioComponentFactoryFunction)dlsym(module, [factoryName UTF8String]) : NULL;
  if (!factory) {
    printf("the bundle exports no factory %s\n", factoryName ? [factoryName UTF8String] : "(none)");
    return NO;
  }
  CFStringRef name = CFStringCreateWithCString(NULL, [[gRegistration objectForKey:@"name"] UTF8String],
                                               kCFStringEncodingUTF8);
  AudioComponentRegister(&gDescription, name, (UInt32)[[gRegistration objectForKey:@"version"] unsignedIntValue],
                         factory);
  CFRelease(name);
  return YES;
}

AudioUnit OpenUnit(void) {
  AudioComponentDescription want = {kAudioUnitType_MIDIProcessor, 0, 0, 0, 0};
  AudioComponent component = AudioComponentFindNext(NULL, &want);
  AudioUnit unit = NULL;
  if (!component || AudioComponentInstanceNew(component, &unit) != noErr) return NULL;
  return unit;
}

// ---------------------------------------------------------------------------
// The host's MIDI output callback: every message of every list, in order.

MidiCapture gCapture;

// A packet's bytes hold whole messages; each status says how long it is.
static UInt32 MessageLength(Byte status) {
  if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;
  if (status == 0xF1 || status == 0xF3) return 2;
  if (status == 0xF2) return 3;
  return 1;
}

static OSStatus CaptureMidi(void* userData, const AudioTimeStamp* timeStamp, UInt32 midiOutNum,
                            const MIDIPacketList* list) {
  MidiCapture* capture = (MidiCapture*)userData;
  capture->lists++;
  capture->lastSampleTime = timeStamp ? timeStamp->mSampleTime : -1.0;
  if (midiOutNum != 0) capture->badList = 1;
  const Byte* at = (const Byte*)&list->packet[0];
  const Byte* end = (const Byte*)list + 2048;
  for (UInt32 p = 0; p < list->numPackets; p++) {
    // Packets after the first may be unaligned: read their fields bytewise.
    MIDITimeStamp time;
    UInt16 length;
    memcpy(&time, at, sizeof time);
    memcpy(&length, at + 8, sizeof length);
    const Byte* data = at + 10;
    if (data + length > end || length == 0) {
      capture->badList = 1;
      return noErr;
    }
    for (UInt32 i = 0; i < length;) {
      UInt32 n = MessageLength(data[i]);
      if (data[i] < 0x80 || i + n > length || capture->count >= CaptureCapacity) {
        capture->badList = 1;
        break;
      }
      CapturedMessage* m = &capture->messages[capture->count++];
      m->time = time;
      m->length = n;
      memcpy(m->bytes, data + i, n);
      i += n;
    }
    at = data + length;
  }
  return noErr;
}

void CaptureReset(void) { memset(&gCapture, 0, sizeof gCapture); }

OSStatus SetCapture(AudioUnit unit) {
  AUMIDIOutputCallbackStruct callback = {CaptureMidi, &gCapture};
  return AudioUnitSetProperty(unit, kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, &callback,
                              sizeof callback);
}

OSStatus RenderBlock(AudioUnit unit, Float64 sampleTime, UInt32 frames) {
  AudioTimeStamp stamp;
  memset(&stamp, 0, sizeof stamp);
  stamp.mSampleTime = sampleTime;
  stamp.mFlags = kAudioTimeStampSampleTimeValid;
  AudioUnitRenderActionFlags flags = 0;
  return AudioUnitRender(unit, &flags, &stamp, 0, frames, NULL);
}

// Opens, initialises and captures: the unit as a host sets it up to play.
AudioUnit OpenPlayingUnit(void) {
  AudioUnit unit = OpenUnit();
  if (!unit) return NULL;
  if (AudioUnitInitialize(unit) != noErr || SetCapture(unit) != noErr) {
    AudioComponentInstanceDispose(unit);
    return NULL;
  }
  return unit;
}

void PumpMainRunLoop(double seconds) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  [[NSRunLoop currentRunLoop] runUntilDate:[NSDate dateWithTimeIntervalSinceNow:seconds]];
  [pool release];
}

// ---------------------------------------------------------------------------

static void RunCases(const HostCase* cases, int n, int* failedCases) {
  for (int i = 0; i < n; i++) {
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    gCaseName = cases[i].name;
    int before = gChecksFailed;
    @try {
      cases[i].run();
    } @catch (NSException* e) {
      HostFail(__FILE__, __LINE__, "Objective-C exception %s: %s", [[e name] UTF8String], [[e reason] UTF8String]);
    }
    StandInAUEventsClear();
    gCasesRun++;
    if (gChecksFailed != before) (*failedCases)++;
    [pool release];
  }
}

static const char* NoteName(int note) {
  static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  static char text[8];
  snprintf(text, sizeof text, "%s%d", names[note % 12], note / 12 - 2);
  return text;
}

// The demonstration: C3 in, the chord out.
static int Play(void) {
  AudioUnit unit = OpenPlayingUnit();
  if (!unit) {
    printf("cannot open the unit\n");
    return 1;
  }
  CaptureReset();
  MusicDeviceMIDIEvent(unit, 0x90, 60, 100, 0);
  RenderBlock(unit, 0, 512);
  printf("CorvaneAU (%s): note on %s (60) velocity 100 gives", [[gRegistration objectForKey:@"name"] UTF8String],
         NoteName(60));
  for (UInt32 i = 0; i < gCapture.count; i++) {
    const CapturedMessage* m = &gCapture.messages[i];
    printf(" %s (%d) on channel %d", NoteName(m->bytes[1]), m->bytes[1], (m->bytes[0] & 0x0F) + 1);
    if (i + 1 < gCapture.count) printf(",");
  }
  printf("\n");
  int ok = gCapture.count == 3 && gCapture.messages[0].bytes[1] == 60 && gCapture.messages[1].bytes[1] == 63 &&
           gCapture.messages[2].bytes[1] == 67;
  MusicDeviceMIDIEvent(unit, 0x80, 60, 64, 0);
  RenderBlock(unit, 512, 512);
  AudioComponentInstanceDispose(unit);
  return ok ? 0 : 1;
}

int main(int argc, char** argv) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  if (argc < 2) {
    printf("usage: au_test_host BUNDLE [--play]\n");
    return 2;
  }
  if (!LoadComponent(argv[1])) return 1;
  if (argc > 2 && strcmp(argv[2], "--play") == 0) return Play();

  int failedCases = 0;
  int n = 0;
  const HostCase* cases =
      argc > 3 && strcmp(argv[2], "--view") == 0 ? ViewCases(&n, argv[3]) : UnitCases(&n);
  RunCases(cases, n, &failedCases);
  if (StandInAudioUnitInstanceCount() != 0) {
    printf("  FAIL %u units were never disposed\n", StandInAudioUnitInstanceCount());
    failedCases++;
  }
  printf("%d cases: %d passed, %d failed\n", gCasesRun, gCasesRun - failedCases, failedCases);
  [pool release];
  return failedCases == 0 ? 0 : 1;
}

// What the cases need of the loading.
const AudioComponentDescription* HostDescription(void) { return &gDescription; }
NSString* HostBundlePath(void) { return gBundlePath; }
NSDictionary* HostRegistration(void) { return gRegistration; }
