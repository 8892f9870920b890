// The unit driven as a host drives it: registration, properties with odd
// sizes, scopes and elements, MIDI in and out, parameters and their events,
// saved state and hostile state, and many open/close cycles.
#include <AudioToolbox/AUCocoaUIView.h>
#include <AudioToolbox/AudioToolboxStandIn.h>
#include <math.h>
#include <pthread.h>
#include <string.h>

#include "au_host_support.h"

static const AudioUnitPropertyID PluginPointerProperty = 0x1A45FFE9;
static const char* StateKey = "TallowbrookState";

static int CFStringIs(CFStringRef string, const char* text) {
  char buffer[256];
  return string && CFGetTypeID(string) == CFStringGetTypeID() &&
         CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8) && strcmp(buffer, text) == 0;
}

static int HasNoteMessages(const Byte status, const int* notes, int n, MIDITimeStamp time) {
  if (gCapture.count != (UInt32)n) return 0;
  for (int i = 0; i < n; i++) {
    const CapturedMessage* m = &gCapture.messages[i];
    if (m->length != 3 || m->bytes[0] != status || m->bytes[1] != notes[i] || m->time != time) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------

static void CaseRegistration(void) {
  NSDictionary* r = HostRegistration();
  CHECK([[r objectForKey:@"type"] isEqual:@"aumi"]);
  CHECK([[r objectForKey:@"factoryFunction"] isEqual:@"BrasswickFactory"]);
  CHECK_EQ([[r objectForKey:@"version"] unsignedIntValue], 0x00010104);
  CHECK_EQ(HostDescription()->componentType, kAudioUnitType_MIDIProcessor);
  AudioUnit unit = OpenUnit();
  CHECK(unit != NULL);
  if (!unit) return;
  CHECK_EQ(StandInAudioUnitCallVersion(unit), 0x00010104);
  AudioComponentInstanceDispose(unit);
}

// Sizes and write access the unit reports for its own properties, and what
// it answers in other scopes.
static void CasePropertyInfo(void) {
  static const struct {
    AudioUnitPropertyID id;
    AudioUnitScope scope;
    OSStatus status;
    UInt32 size;
    Boolean writable;
  } table[] = {
      {kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, noErr, 16, 1},
      {kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, noErr, 24, 0},
      {kAudioUnitProperty_ParameterValueFromString, kAudioUnitScope_Global, noErr, 24, 0},
      {kAudioUnitProperty_MIDIOutputCallbackInfo, kAudioUnitScope_Global, noErr, 8, 0},
      {kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, noErr, 16, 1},
      {0x1A45FFE9, kAudioUnitScope_Global, noErr, 8, 0},
      {kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, noErr, 8, 1},
      {kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, noErr, 23 * 4, 0},
      {kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, noErr, 40, 1},
      {kAudioUnitProperty_CocoaUI, kAudioUnitScope_Input, kAudioUnitErr_InvalidProperty, 0, 0},
      {kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Output, kAudioUnitErr_InvalidProperty, 0, 0},
      {0x1A45FFE9, kAudioUnitScope_Group, kAudioUnitErr_InvalidProperty, 0, 0},
      {kAudioUnitProperty_ClassInfo, kAudioUnitScope_Input, kAudioUnitErr_InvalidScope, 0, 0},
      {kAudioUnitProperty_StreamFormat, kAudioUnitScope_Global, kAudioUnitErr_InvalidScope, 0, 0},
      {kAudioUnitProperty_CocoaUI, 9, kAudioUnitErr_InvalidScope, 0, 0},
      {9999, kAudioUnitScope_Global, kAudioUnitErr_InvalidProperty, 0, 0},
  };
  AudioUnit unit = OpenUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  for (size_t i = 0; i < sizeof table / sizeof table[0]; i++) {
    UInt32 size = 0xDEAD;
    Boolean writable = 7;
    OSStatus status = AudioUnitGetPropertyInfo(unit, table[i].id, table[i].scope, 0, &size, &writable);
    CHECK_EQ(status, table[i].status);
    if (status == noErr) {
      CHECK_EQ(size, table[i].size);
      CHECK_EQ(writable, table[i].writable);
    } else {
      CHECK_EQ(size, 0xDEAD);
    }
    CHECK_EQ(AudioUnitGetPropertyInfo(unit, table[i].id, table[i].scope, 0, NULL, NULL), table[i].status);
  }
  UInt32 size = 0;
  CHECK_EQ(AudioUnitGetPropertyInfo(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 5, &size, NULL),
           kAudioUnitErr_InvalidElement);
  AudioComponentInstanceDispose(unit);
}

// A buffer too small for a value gets nothing; the right size gets all of it.
static void CasePropertyBuffers(void) {
  static const struct {
    AudioUnitPropertyID id;
    AudioUnitScope scope;
    UInt32 size;
    OSStatus status;
  } table[] = {
      {kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 8, kAudio_ParamError},
      {kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 15, kAudio_ParamError},
      {kAudioUnitProperty_MIDIOutputCallbackInfo, kAudioUnitScope_Global, 4, kAudio_ParamError},
      {0x1A45FFE9, kAudioUnitScope_Global, 7, kAudio_ParamError},
      {kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 8, kAudio_ParamError},
      {kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 4, kAudio_ParamError},
      {kAudioUnitProperty_ParameterValueFromString, kAudioUnitScope_Global, 24, kAudioUnitErr_InvalidProperty},
      {0x1A45FFE9, kAudioUnitScope_Output, 8, kAudioUnitErr_InvalidProperty},
  };
  AudioUnit unit = OpenUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  for (size_t i = 0; i < sizeof table / sizeof table[0]; i++) {
    unsigned char buffer[256];
    memset(buffer, 0xA5, sizeof buffer);
    UInt32 size = table[i].size;
    CHECK_EQ(AudioUnitGetProperty(unit, table[i].id, table[i].scope, 0, buffer, &size), table[i].status);
    CHECK_EQ(size, table[i].size);
    int untouched = 1;
    for (size_t b = 0; b < sizeof buffer; b++) untouched &= buffer[b] == 0xA5;
    CHECK(untouched);
  }
  // No size pointer is an error; no data pointer asks for the size.
  void* plugin = NULL;
  CHECK_EQ(AudioUnitGetProperty(unit, PluginPointerProperty, kAudioUnitScope_Global, 0, &plugin, NULL),
           kAudio_ParamError);
  UInt32 size = 0;
  CHECK_EQ(AudioUnitGetProperty(unit, PluginPointerProperty, kAudioUnitScope_Global, 0, NULL, &size), noErr);
  CHECK_EQ(size, 8);
  size = 64;  // larger than needed: the value and its real size come back
  CHECK_EQ(AudioUnitGetProperty(unit, PluginPointerProperty, kAudioUnitScope_Global, 0, &plugin, &size), noErr);
  CHECK_EQ(size, 8);
  CHECK(plugin != NULL);
  AudioComponentInstanceDispose(unit);
}

static void CaseCocoaUIAndOutputs(void) {
  AudioUnit unit = OpenUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  AudioUnitCocoaViewInfo info = {NULL, {NULL}};
  UInt32 size = sizeof info;
  CHECK_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &info, &size), noErr);
  CHECK(info.mCocoaAUViewBundleLocation != NULL && info.mCocoaAUViewClass[0] != NULL);
  if (info.mCocoaAUViewBundleLocation && info.mCocoaAUViewClass[0]) {
    CFStringRef path = CFURLCopyFileSystemPath(info.mCocoaAUViewBundleLocation, kCFURLPOSIXPathStyle);
    NSString* bundlePath = [(NSString*)path stringByStandardizingPath];
    CHECK([bundlePath isEqual:[HostBundlePath() stringByStandardizingPath]]);
    CFRelease(path);
    // The class the property names is the factory: found by that name, it
    // speaks the view protocol.
    NSString* className = (NSString*)info.mCocoaAUViewClass[0];
    CHECK([className isEqual:@"CorvaneAU_1_1_4_AudioUnitViewFactory"]);
    // The view and the timer owner carry the deliverable's names too; the plain names stay free.
    CHECK(NSClassFromString(@"CorvaneAU_1_1_4_MyView") != Nil);
    CHECK(NSClassFromString(@"CorvaneAU_1_1_4_TimerController") != Nil);
    CHECK(NSClassFromString(@"MyView") == Nil && NSClassFromString(@"TimerController") == Nil &&
          NSClassFromString(@"AudioUnitViewFactory") == Nil);
    Class factoryClass = NSClassFromString(className);
    CHECK(factoryClass != Nil);
    id<AUCocoaUIBase> factory = [[factoryClass alloc] init];
    CHECK([(id)factory respondsToSelector:@selector(uiViewForAudioUnit:withSize:)]);
    CHECK([factoryClass conformsToProtocol:@protocol(AUCocoaUIBase)]);
    CHECK_EQ([factory interfaceVersion], 0);
    CHECK([[(id)factory description] isEqual:@"Brasswick View"]);
    [(id)factory release];
    CFRelease(info.mCocoaAUViewBundleLocation);
    CFRelease(info.mCocoaAUViewClass[0]);
  }

  CFArrayRef outputs = NULL;
  size = sizeof outputs;
  CHECK_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_MIDIOutputCallbackInfo, kAudioUnitScope_Global, 0, &outputs,
                                &size),
           noErr);
  CHECK(outputs && CFArrayGetCount(outputs) == 1 && CFStringIs(CFArrayGetValueAtIndex(outputs, 0), "midiOut"));
  if (outputs) CFRelease(outputs);

  UInt32 count = 0;
  size = sizeof count;
  CHECK_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ElementCount, kAudioUnitScope_Output, 0, &count, &size),
           noErr);
  CHECK_EQ(count, 1);
  AudioComponentInstanceDispose(unit);
}

static void CaseParameterInfo(void) {
  AudioUnit unit = OpenUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  static const struct {
    AudioUnitScope scope;
    AudioUnitElement element;  // the parameter
    OSStatus status;
    const char* name;
  } table[] = {
      {kAudioUnitScope_Global, 0, noErr, "Master Bypass"},
      {kAudioUnitScope_Global, 2, noErr, "MIDI Channel"},
      {kAudioUnitScope_Global, 22, noErr, "Slot4: Constrian On"},
      {kAudioUnitScope_Global, 23, kAudioUnitErr_InvalidParameter, NULL},
      {kAudioUnitScope_Global, 0xFFFFFFFF, kAudioUnitErr_InvalidParameter, NULL},
      {kAudioUnitScope_Input, 0, kAudioUnitErr_InvalidScope, NULL},
      {kAudioUnitScope_Output, 22, kAudioUnitErr_InvalidScope, NULL},
  };
  for (size_t i = 0; i < sizeof table / sizeof table[0]; i++) {
    AudioUnitParameterInfo info;
    memset(&info, 0xA5, sizeof info);
    UInt32 size = sizeof info;
    CHECK_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterInfo, table[i].scope, table[i].element, &info,
                                  &size),
             table[i].status);
    if (!table[i].name) continue;
    CHECK_STR(info.name, table[i].name);
    CHECK(CFStringIs(info.cfNameString, table[i].name));
    CHECK(info.minValue == 0.0f && info.maxValue == 1.0f && info.defaultValue == 0.0f);
    CHECK_EQ(info.unit, kAudioUnitParameterUnit_Generic);
    CHECK_EQ(info.flags, kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable |
                             kAudioUnitParameterFlag_ValuesHaveStrings | kAudioUnitParameterFlag_HasCFNameString |
                             kAudioUnitParameterFlag_CFNameRelease);
    // CFNameRelease: the name is the host's to release.
    if (info.cfNameString) CFRelease(info.cfNameString);
  }

  AudioUnitParameterID ids[23];
  UInt32 size = sizeof ids;
  CHECK_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids, &size), noErr);
  CHECK_EQ(size, sizeof ids);
  CHECK(ids[0] == 0 && ids[22] == 22);
  AudioComponentInstanceDispose(unit);
}

// The value text of a parameter for a value a host offers; the parameter
// itself keeps its value. Wild values give the text of the nearest valid one.
static void CaseValueText(void) {
  AudioUnit unit = OpenUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  static const struct {
    AudioUnitParameterID id;
    float value;
    const char* text;
  } table[] = {
      {2, 1.0f, "16"}, {2, 0.0f, "1"}, {2, 7.5f, "16"}, {2, -2.0f, "1"}, {2, NAN, "1"},
      {2, INFINITY, "16"}, {0, 1.0f, "On"}, {5, 1.0f / 31.0f, "Major"},
  };
  for (size_t i = 0; i < sizeof table / sizeof table[0]; i++) {
    AudioUnitParameterStringFromValue request = {table[i].id, &table[i].value, NULL};
    UInt32 size = sizeof request;
    CHECK_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0,
                                  &request, &size),
             noErr);
    CHECK(CFStringIs(request.outString, table[i].text));
    if (request.outString) CFRelease(request.outString);
  }
  AudioUnitParameterValue value = -1;
  CHECK_EQ(AudioUnitGetParameter(unit, 2, kAudioUnitScope_Global, 0, &value), noErr);
  CHECK(value == 0.0f);

  // An index past the table, or no value, goes to the base, which has no text.
  float one = 1.0f;
  AudioUnitParameterStringFromValue past = {23, &one, NULL};
  AudioUnitParameterStringFromValue noValue = {2, NULL, NULL};
  UInt32 size = sizeof past;
  CHECK_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &past,
                                &size),
           kAudioUnitErr_InvalidProperty);
  CHECK_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0,
                                &noValue, &size),
           kAudioUnitErr_InvalidProperty);
  CHECK(past.outString == NULL && noValue.outString == NULL);
  AudioComponentInstanceDispose(unit);
}

// Set and read back, with values no parameter can hold and places none is.
static void CaseParameters(void) {
  AudioUnit unit = OpenUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  static const struct {
    AudioUnitParameterID id;
    AudioUnitScope scope;
    AudioUnitElement element;
    float set;
    OSStatus status;
    float read;  // the value read back afterwards
  } table[] = {
      {2, kAudioUnitScope_Global, 0, 0.5f, noErr, 0.5f},
      {2, kAudioUnitScope_Global, 0, 7.0f, noErr, 1.0f},
      {2, kAudioUnitScope_Global, 0, -3.0f, noErr, 0.0f},
      {2, kAudioUnitScope_Global, 0, NAN, noErr, 0.0f},        // NaN says nothing: the value stays
      {0, kAudioUnitScope_Global, 0, INFINITY, noErr, 1.0f},
      {0, kAudioUnitScope_Global, 0, -INFINITY, noErr, 0.0f},
      {22, kAudioUnitScope_Global, 0, 0.0f, noErr, 0.0f},
      {23, kAudioUnitScope_Global, 0, 0.5f, kAudioUnitErr_InvalidParameter, 0.0f},
      {0xFFFFFFFF, kAudioUnitScope_Global, 0, 0.5f, kAudioUnitErr_InvalidParameter, 0.0f},
      {2, kAudioUnitScope_Input, 0, 0.5f, kAudioUnitErr_InvalidParameter, 0.0f},
      {2, 12, 0, 0.5f, kAudioUnitErr_InvalidScope, 0.0f},
  };
  for (size_t i = 0; i < sizeof table / sizeof table[0]; i++) {
    CHECK_EQ(AudioUnitSetParameter(unit, table[i].id, table[i].scope, table[i].element, table[i].set, 0),
             table[i].status);
    AudioUnitParameterValue value = -1;
    OSStatus status = AudioUnitGetParameter(unit, table[i].id, table[i].scope, table[i].element, &value);
    CHECK_EQ(status, table[i].status);
    if (status == noErr) CHECK(value == table[i].read);
  }
  CHECK_EQ(AudioUnitGetParameter(unit, 2, kAudioUnitScope_Global, 0, NULL), kAudio_ParamError);
  // A host's own changes are not reported back to it.
  CHECK_EQ(StandInAUEventsCopy(NULL, 0), 0);
  AudioComponentInstanceDispose(unit);
}

// ---------------------------------------------------------------------------
// MIDI

static void CaseChord(void) {
  AudioUnit unit = OpenPlayingUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  static const int chord[] = {60, 63, 67};

  CaptureReset();
  CHECK_EQ(RenderBlock(unit, 0, 512), noErr);
  CHECK_EQ(gCapture.lists, 0);  // nothing pending: no call

  // Note-on on MIDI channel 5 at offset 17: the chord on channel 1 at 17.
  CHECK_EQ(MusicDeviceMIDIEvent(unit, 0x94, 60, 100, 17), noErr);
  CHECK_EQ(RenderBlock(unit, 512, 512), noErr);
  CHECK(HasNoteMessages(0x90, chord, 3, 17));
  CHECK_EQ(gCapture.lists, 1);
  CHECK(gCapture.lastSampleTime == 512);
  CHECK(gCapture.messages[0].bytes[2] == 100 && gCapture.messages[2].bytes[2] == 100);
  CHECK(!gCapture.badList);

  CaptureReset();
  CHECK_EQ(MusicDeviceMIDIEvent(unit, 0x84, 60, 0x40, 0), noErr);
  CHECK_EQ(RenderBlock(unit, 1024, 512), noErr);
  CHECK(HasNoteMessages(0x80, chord, 3, 0));
  CHECK(gCapture.messages[1].bytes[2] == 0x40);

  // Without a callback the output is still taken and dropped.
  AUMIDIOutputCallbackStruct none = {NULL, NULL};
  CHECK_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, &none,
                                sizeof none),
           noErr);
  CaptureReset();
  MusicDeviceMIDIEvent(unit, 0x90, 60, 100, 0);
  CHECK_EQ(RenderBlock(unit, 1536, 512), noErr);
  SetCapture(unit);
  CHECK_EQ(RenderBlock(unit, 2048, 512), noErr);
  CHECK_EQ(gCapture.lists, 0);
  AudioComponentInstanceDispose(unit);
}

// Each message leaves with as many bytes as its status says; system messages
// keep their status byte; system exclusive and stray data bytes do not leave.
static void CaseMessageSizes(void) {
  static const struct {
    UInt32 status, data1, data2;
    UInt32 length;  // 0: nothing comes out
    Byte out[3];
  } table[] = {
      {0xC3, 5, 0, 2, {0xC0, 5}},          // program change
      {0xD7, 99, 0, 2, {0xD0, 99}},        // channel pressure
      {0xB2, 7, 64, 3, {0xB0, 7, 64}},     // control change
      {0xE1, 0, 64, 3, {0xE0, 0, 64}},     // pitch bend
      {0xF8, 0, 0, 1, {0xF8}},             // clock
      {0xFA, 0, 0, 1, {0xFA}},             // start
      {0xFC, 0, 0, 1, {0xFC}},             // stop
      {0xF2, 1, 2, 3, {0xF2, 1, 2}},       // song position
      {0xF3, 4, 0, 2, {0xF3, 4}},          // song select
      {0xF0, 0x7E, 0x7F, 0, {0}},          // system exclusive start
      {0xF7, 0, 0, 0, {0}},                // its end
      {0x3C, 100, 0, 0, {0}},              // a data byte as status
  };
  AudioUnit unit = OpenPlayingUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  for (size_t i = 0; i < sizeof table / sizeof table[0]; i++) {
    CaptureReset();
    CHECK_EQ(MusicDeviceMIDIEvent(unit, table[i].status, table[i].data1, table[i].data2, 3), noErr);
    CHECK_EQ(RenderBlock(unit, 0, 512), noErr);
    CHECK(!gCapture.badList);
    CHECK_EQ(gCapture.count, table[i].length ? 1 : 0);
    if (gCapture.count == 1 && table[i].length) {
      CHECK_EQ(gCapture.messages[0].length, table[i].length);
      CHECK(memcmp(gCapture.messages[0].bytes, table[i].out, table[i].length) == 0);
    }
  }
  const UInt8 sysex[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
  CaptureReset();
  CHECK_EQ(MusicDeviceSysEx(unit, sysex, sizeof sysex), noErr);
  CHECK_EQ(MusicDeviceSysEx(unit, NULL, 4), kAudio_ParamError);
  CHECK_EQ(RenderBlock(unit, 0, 512), noErr);
  CHECK_EQ(gCapture.count, 0);
  AudioComponentInstanceDispose(unit);
}

// Offsets past 31 bits stay positive; the chord keeps its order in time.
static void CaseSampleOffsets(void) {
  AudioUnit unit = OpenPlayingUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  static const struct {
    UInt32 offset;
    MIDITimeStamp time;
  } table[] = {{0, 0}, {511, 511}, {0x7FFFFFFF, 0x7FFFFFFF}, {0x80000000u, 0x7FFFFFFF}, {0xFFFFFFF0u, 0x7FFFFFFF}};
  static const int chord[] = {60, 63, 67};
  for (size_t i = 0; i < sizeof table / sizeof table[0]; i++) {
    CaptureReset();
    MusicDeviceMIDIEvent(unit, 0x90, 60, 90, table[i].offset);
    RenderBlock(unit, 0, 512);
    CHECK(HasNoteMessages(0x90, chord, 3, table[i].time));
    CaptureReset();
    MusicDeviceMIDIEvent(unit, 0x80, 60, 0, table[i].offset);
    RenderBlock(unit, 0, 512);
    CHECK(HasNoteMessages(0x80, chord, 3, table[i].time));
  }
  AudioComponentInstanceDispose(unit);
}

// Far more output than one list holds, in one render: every message reaches
// the host, across several lists, and every note that starts also ends.
static void CaseNothingDropped(void) {
  AudioUnit unit = OpenPlayingUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  static unsigned char sounding[16][128];
  memset(sounding, 0, sizeof sounding);
  int ons = 0, offs = 0;
  for (int pass = 0; pass < 2; pass++) {
    CaptureReset();
    // Notes between controller moves, each message at its own offset.
    UInt32 offset = 0;
    for (int note = 10; note < 120; note++) {
      MusicDeviceMIDIEvent(unit, pass == 0 ? 0x90 : 0x80, (UInt32)note, 100, offset++);
      for (int cc = 0; cc < 4; cc++) MusicDeviceMIDIEvent(unit, 0xB0, 1, (UInt32)(note + cc) & 0x7F, offset++);
    }
    CHECK_EQ(RenderBlock(unit, 0, 1024), noErr);
    if (gCapture.lists < 2) HostFail(__FILE__, __LINE__, "%u messages in %u lists", gCapture.count, gCapture.lists);
    CHECK(!gCapture.badList);
    MIDITimeStamp last = 0;
    for (UInt32 i = 0; i < gCapture.count; i++) {
      const CapturedMessage* m = &gCapture.messages[i];
      CHECK(m->time >= last);
      last = m->time;
      int channel = m->bytes[0] & 0x0F;
      if ((m->bytes[0] & 0xF0) == 0x90 && m->bytes[2] > 0) {
        sounding[channel][m->bytes[1]] = 1;
        ons++;
      } else if ((m->bytes[0] & 0xF0) == 0x80 || (m->bytes[0] & 0xF0) == 0x90) {
        sounding[channel][m->bytes[1]] = 0;
        offs++;
      }
    }
    CHECK(gCapture.count > 63 * 4);
  }
  int hanging = 0;
  for (int c = 0; c < 16; c++)
    for (int n = 0; n < 128; n++) hanging += sounding[c][n];
  CHECK_EQ(hanging, 0);
  CHECK(ons > 63 && offs > 63);
  AudioComponentInstanceDispose(unit);
}

static void CaseOutputCallbackProperty(void) {
  AudioUnit unit = OpenPlayingUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  AUMIDIOutputCallbackStruct bogus = {(AUMIDIOutputCallback)(void*)0x10, (void*)0x20};
  // A value of the wrong size is refused and the callback stays as it was.
  CHECK_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, &bogus, 8),
           kAudioUnitErr_InvalidPropertyValue);
  CHECK_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, &bogus, 32),
           kAudioUnitErr_InvalidPropertyValue);
  CHECK_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, NULL, 16),
           kAudioUnitErr_InvalidPropertyValue);
  CaptureReset();
  MusicDeviceMIDIEvent(unit, 0x90, 62, 100, 0);
  RenderBlock(unit, 0, 512);
  CHECK_EQ(gCapture.lists, 1);
  AudioComponentInstanceDispose(unit);
}

// Stores the callback from another thread while the render thread plays:
// each render sees one whole pair, never one pair's callback with another's data.
static volatile int gSwapping;
static void* SwapCallbacks(void* unitPointer) {
  AudioUnit unit = (AudioUnit)unitPointer;
  int i = 0;
  while (gSwapping) {
    AUMIDIOutputCallbackStruct callback = {NULL, NULL};
    if (i++ & 1) SetCapture(unit);
    else AudioUnitSetProperty(unit, kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, &callback,
                              sizeof callback);
  }
  return NULL;
}

static void CaseCallbackSwappedDuringRender(void) {
  AudioUnit unit = OpenPlayingUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  CaptureReset();
  gSwapping = 1;
  pthread_t swapper;
  pthread_create(&swapper, NULL, SwapCallbacks, unit);
  for (int block = 0; block < 2000; block++) {
    MusicDeviceMIDIEvent(unit, 0x90, 60, 100, 0);
    MusicDeviceMIDIEvent(unit, 0x80, 60, 0, 1);
    RenderBlock(unit, block * 64.0, 64);
    if (gCapture.count > CaptureCapacity - 16) gCapture.count = 0;
  }
  gSwapping = 0;
  pthread_join(swapper, NULL);
  CHECK(!gCapture.badList);
  AudioComponentInstanceDispose(unit);
}

// ---------------------------------------------------------------------------
// Life cycle and parameter events

static void CaseInitialize(void) {
  AudioUnit unit = OpenUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  CHECK_EQ(RenderBlock(unit, 0, 512), kAudioUnitErr_Uninitialized);
  // Channel counts that an effect cannot match: the base's failure is reported.
  AudioStreamBasicDescription format;
  UInt32 size = sizeof format;
  CHECK_EQ(AudioUnitGetProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, &format, &size),
           noErr);
  format.mChannelsPerFrame = 1;
  CHECK_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, &format,
                                sizeof format),
           noErr);
  CHECK_EQ(AudioUnitInitialize(unit), kAudioUnitErr_FormatNotSupported);
  CHECK_EQ(RenderBlock(unit, 0, 512), kAudioUnitErr_Uninitialized);
  format.mChannelsPerFrame = 2;
  AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, &format, sizeof format);
  CHECK_EQ(AudioUnitInitialize(unit), noErr);
  CHECK_EQ(RenderBlock(unit, 0, 512), noErr);
  CHECK_EQ(RenderBlock(unit, 0, 5000), kAudioUnitErr_TooManyFramesToProcess);
  CHECK_EQ(AudioUnitUninitialize(unit), noErr);
  CHECK_EQ(AudioUnitInitialize(unit), noErr);
  AudioComponentInstanceDispose(unit);
}

typedef struct {
  AudioUnit unit;
  UInt32 note;
} RenderThreadJob;

// A host's render thread: MIDI in, then render.
static void* PlayOnRenderThread(void* argument) {
  RenderThreadJob* job = (RenderThreadJob*)argument;
  MusicDeviceMIDIEvent(job->unit, 0x90, job->note, 100, 0);
  RenderBlock(job->unit, 0, 512);
  MusicDeviceMIDIEvent(job->unit, 0x80, job->note, 0, 0);
  RenderBlock(job->unit, 512, 512);
  return NULL;
}

static UInt32 EventsOf(StandInAUEventRecord* events, UInt32 capacity) {
  UInt32 n = StandInAUEventsCopy(events, capacity);
  return n < capacity ? n : capacity;
}

// A keyswitch on the render thread changes parameter 1; the host hears of it
// from the main thread.
static void CaseKeyswitchEvent(void) {
  AudioUnit unit = OpenPlayingUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  StandInAUEventsClear();
  CaptureReset();
  RenderThreadJob job = {unit, 38};  // channel 2's keyswitch
  pthread_t renderThread;
  pthread_create(&renderThread, NULL, PlayOnRenderThread, &job);
  pthread_join(renderThread, NULL);
  CHECK_EQ(gCapture.count, 0);  // a keyswitch sounds nothing
  CHECK_EQ(StandInAUEventsCopy(NULL, 0), 0);
  StandInAUEventRecord events[8];
  for (int i = 0; i < 100 && StandInAUEventsCopy(NULL, 0) == 0; i++) PumpMainRunLoop(0.02);
  UInt32 n = EventsOf(events, 8);
  CHECK_EQ(n, 1);
  if (n >= 1) {
    CHECK_EQ(events[0].event.mEventType, kAudioUnitEvent_ParameterValueChange);
    CHECK(events[0].event.mArgument.mParameter.mAudioUnit == unit);
    CHECK_EQ(events[0].event.mArgument.mParameter.mParameterID, 1);
    CHECK_EQ(events[0].event.mArgument.mParameter.mScope, kAudioUnitScope_Global);
    CHECK_EQ(events[0].event.mArgument.mParameter.mElement, 0);
    CHECK(events[0].onMainThread);
  }
  AudioUnitParameterValue value = 0;
  AudioUnitGetParameter(unit, 1, kAudioUnitScope_Global, 0, &value);
  CHECK(fabsf(value - 1.0f / 3.0f) < 1e-6f);

  // Channel 2 is C major, unison only: note 60 gives 60.
  CaptureReset();
  MusicDeviceMIDIEvent(unit, 0x90, 60, 100, 0);
  RenderBlock(unit, 0, 512);
  static const int unison[] = {60};
  CHECK(HasNoteMessages(0x90, unison, 1, 0));
  AudioComponentInstanceDispose(unit);
}

// ---------------------------------------------------------------------------
// Saved state

static CFDictionaryRef CopyClassInfo(AudioUnit unit) {
  CFPropertyListRef state = NULL;
  UInt32 size = sizeof state;
  if (AudioUnitGetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, &size) != noErr)
    return NULL;
  return (CFDictionaryRef)state;
}

static OSStatus RestoreClassInfo(AudioUnit unit, CFPropertyListRef state) {
  return AudioUnitSetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, sizeof state);
}

static CFDataRef StateOf(CFDictionaryRef info) {
  CFStringRef key = CFStringCreateWithCString(NULL, StateKey, kCFStringEncodingUTF8);
  CFDataRef data = (CFDataRef)CFDictionaryGetValue(info, key);
  CFRelease(key);
  return data;
}

static void SetState(CFMutableDictionaryRef info, CFTypeRef value) {
  CFStringRef key = CFStringCreateWithCString(NULL, StateKey, kCFStringEncodingUTF8);
  if (value) CFDictionarySetValue(info, key, value);
  else CFDictionaryRemoveValue(info, key);
  CFRelease(key);
}

static const float SavedValues[23] = {0,     1.0f, 0.4f, 0,    0.5f, 0.25f, 0.5f, 0,    1, 0.1f, 0.9f, 0.75f,
                                      0,     1,    0.2f, 0.6f, 1,    0,     0,    0.8f, 1, 0.3f, 0};

static void CaseStateRoundTrip(void) {
  AudioUnit a = OpenPlayingUnit();
  AudioUnit b = OpenPlayingUnit();
  if (!a || !b) {
    if (a) AudioComponentInstanceDispose(a);
    if (b) AudioComponentInstanceDispose(b);
    CHECK(a && b);
    return;
  }
  for (UInt32 i = 0; i < 23; i++) AudioUnitSetParameter(a, i, kAudioUnitScope_Global, 0, SavedValues[i], 0);
  float expected[23];
  for (UInt32 i = 0; i < 23; i++) AudioUnitGetParameter(a, i, kAudioUnitScope_Global, 0, &expected[i]);

  CFDictionaryRef info = CopyClassInfo(a);
  CHECK(info != NULL);
  if (!info) goto done;
  // The base's class info and the blob side by side.
  static const char* keys[] = {"version", "type", "subtype", "manufacturer", "data", "name"};
  for (size_t k = 0; k < sizeof keys / sizeof keys[0]; k++) {
    CFStringRef key = CFStringCreateWithCString(NULL, keys[k], kCFStringEncodingUTF8);
    CHECK(CFDictionaryGetValue(info, key) != NULL);
    CFRelease(key);
  }
  CFDataRef blob = StateOf(info);
  CHECK(blob && CFGetTypeID(blob) == CFDataGetTypeID() && CFDataGetLength(blob) == 1471);

  // The SDK's parameter data in the dictionary says bypass on; the blob's
  // value (off) is the one that counts.
  CFMutableDictionaryRef edited = CFDictionaryCreateMutableCopy(NULL, 0, info);
  const UInt8 bypassOn[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x3F, 0x80, 0, 0};
  CFDataRef sdkData = CFDataCreate(NULL, bypassOn, sizeof bypassOn);
  CFDictionarySetValue(edited, CFSTR("data"), sdkData);
  CFRelease(sdkData);

  StandInAUEventsClear();
  CHECK_EQ(RestoreClassInfo(b, edited), noErr);
  CFRelease(edited);
  for (UInt32 i = 0; i < 23; i++) {
    float value = -1;
    AudioUnitGetParameter(b, i, kAudioUnitScope_Global, 0, &value);
    if (fabsf(value - expected[i]) > 1e-5f) HostFail(__FILE__, __LINE__, "parameter %u: %f vs %f", i, value, expected[i]);
  }
  // Restored on the main thread: each parameter reported once, in order.
  StandInAUEventRecord events[32];
  UInt32 n = EventsOf(events, 32);
  CHECK_EQ(n, 23);
  for (UInt32 i = 0; i < n; i++) {
    CHECK_EQ(events[i].event.mEventType, kAudioUnitEvent_ParameterValueChange);
    CHECK_EQ(events[i].event.mArgument.mParameter.mParameterID, i);
    CHECK(events[i].event.mArgument.mParameter.mAudioUnit == b);
  }
  CFRelease(info);
done:
  AudioComponentInstanceDispose(a);
  AudioComponentInstanceDispose(b);
}

typedef struct {
  AudioUnit unit;
  CFPropertyListRef state;
  OSStatus status;
} RestoreJob;

static void* RestoreOnWorker(void* argument) {
  RestoreJob* job = (RestoreJob*)argument;
  job->status = RestoreClassInfo(job->unit, job->state);
  return NULL;
}

// A state restored on a host's worker thread: the parameter events come from
// the main thread, each parameter once.
static void CaseStateOnWorkerThread(void) {
  AudioUnit a = OpenUnit();
  AudioUnit b = OpenUnit();
  CFDictionaryRef info = a ? CopyClassInfo(a) : NULL;
  CHECK(a && b && info);
  if (a && b && info) {
    StandInAUEventsClear();
    RestoreJob job = {b, info, -1};
    pthread_t worker;
    pthread_create(&worker, NULL, RestoreOnWorker, &job);
    pthread_join(worker, NULL);
    CHECK_EQ(job.status, noErr);
    CHECK_EQ(StandInAUEventsCopy(NULL, 0), 0);
    for (int i = 0; i < 100 && StandInAUEventsCopy(NULL, 0) < 23; i++) PumpMainRunLoop(0.02);
    StandInAUEventRecord events[32];
    UInt32 n = EventsOf(events, 32);
    CHECK_EQ(n, 23);
    for (UInt32 i = 0; i < n; i++) {
      CHECK(events[i].onMainThread);
      CHECK_EQ(events[i].event.mArgument.mParameter.mParameterID, i);
    }
  }
  if (info) CFRelease(info);
  if (a) AudioComponentInstanceDispose(a);
  if (b) AudioComponentInstanceDispose(b);
}

// What a preset from elsewhere may hold. Refused input leaves the unit as it
// was; a blob that is not ours is taken with success (the editor shows the error).
static void CaseHostileState(void) {
  AudioUnit unit = OpenPlayingUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  CFDictionaryRef good = CopyClassInfo(unit);
  if (!good) {
    AudioComponentInstanceDispose(unit);
    CHECK(good != NULL);
    return;
  }
  CFDataRef blob = StateOf(good);
  const UInt8* bytes = CFDataGetBytePtr(blob);
  CFIndex length = CFDataGetLength(blob);
  UInt8* wrongMagic = (UInt8*)malloc((size_t)length);
  memcpy(wrongMagic, bytes, (size_t)length);
  wrongMagic[0] ^= 0xFF;

  SInt32 one = 1;
  CFNumberRef number = CFNumberCreate(NULL, kCFNumberSInt32Type, &one);
  CFDataRef empty = CFDataCreate(NULL, bytes, 0);
  CFDataRef truncated = CFDataCreate(NULL, bytes, 100);
  CFDataRef tiny = CFDataCreate(NULL, bytes, 3);
  CFDataRef notOurs = CFDataCreate(NULL, wrongMagic, length);
  CFStringRef text = CFStringCreateWithCString(NULL, "not a preset", kCFStringEncodingUTF8);
  struct {
    const char* what;
    CFTypeRef stateEntry;   // replaces the blob; NULL removes it
    int wholeValue;         // the value itself replaces the dictionary
    OSStatus status;
  } table[] = {
      {"root is a string", text, 1, kAudioUnitErr_InvalidPropertyValue},
      {"root is data", blob, 1, kAudioUnitErr_InvalidPropertyValue},
      {"state is a string", text, 0, kAudioUnitErr_InvalidPropertyValue},
      {"state is a number", number, 0, kAudioUnitErr_InvalidPropertyValue},
      {"state is a dictionary", good, 0, kAudioUnitErr_InvalidPropertyValue},
      {"state missing", NULL, 0, noErr},
      {"state empty", empty, 0, noErr},
      {"state of 3 bytes", tiny, 0, noErr},
      {"state truncated", truncated, 0, noErr},
      {"wrong magic", notOurs, 0, noErr},
  };
  AudioUnitSetParameter(unit, 2, kAudioUnitScope_Global, 0, 0.4f, 0);
  for (size_t i = 0; i < sizeof table / sizeof table[0]; i++) {
    gCaseName = table[i].what;
    OSStatus status;
    if (table[i].wholeValue) {
      status = RestoreClassInfo(unit, table[i].stateEntry);
    } else {
      CFMutableDictionaryRef info = CFDictionaryCreateMutableCopy(NULL, 0, good);
      SetState(info, table[i].stateEntry);
      status = RestoreClassInfo(unit, info);
      CFRelease(info);
    }
    CHECK_EQ(status, table[i].status);
    float value = -1;
    AudioUnitGetParameter(unit, 2, kAudioUnitScope_Global, 0, &value);
    CHECK(value == 0.4f);
  }
  gCaseName = "hostile ClassInfo";
  // The base's own checks: its version, the unit's subtype, the value's size.
  CFMutableDictionaryRef info = CFDictionaryCreateMutableCopy(NULL, 0, good);
  CFDictionarySetValue(info, CFSTR("version"), number);
  CHECK_EQ(RestoreClassInfo(unit, info), kAudioUnitErr_InvalidPropertyValue);
  CFDictionarySetValue(info, CFSTR("version"), CFDictionaryGetValue(good, CFSTR("version")));
  CFDictionarySetValue(info, CFSTR("subtype"), number);
  CHECK_EQ(RestoreClassInfo(unit, info), kAudioUnitErr_InvalidPropertyValue);
  CFRelease(info);
  CFPropertyListRef nothing = NULL;
  CHECK_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &nothing,
                                sizeof nothing),
           kAudioUnitErr_InvalidPropertyValue);
  CHECK_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &good, 4),
           kAudioUnitErr_InvalidPropertyValue);

  // Still playing its chord, on the output channel set before (7).
  static const int chord[] = {60, 63, 67};
  CaptureReset();
  MusicDeviceMIDIEvent(unit, 0x90, 60, 100, 0);
  RenderBlock(unit, 0, 512);
  CHECK(HasNoteMessages(0x96, chord, 3, 0));

  CFRelease(number);
  CFRelease(empty);
  CFRelease(truncated);
  CFRelease(tiny);
  CFRelease(notOurs);
  CFRelease(text);
  free(wrongMagic);
  CFRelease(good);
  AudioComponentInstanceDispose(unit);
}

// Open, play and close many times: every unit goes, nothing is left behind
// (the sanitizer build's leak check sees the rest).
static void CaseOpenCloseCycles(void) {
  static const int chord[] = {60, 63, 67};
  for (int i = 0; i < 100; i++) {
    AudioUnit unit = OpenPlayingUnit();
    if (!unit) {
    CHECK(unit != NULL);
    return;
  }
    CaptureReset();
    MusicDeviceMIDIEvent(unit, 0x90, 60, 100, 0);
    RenderBlock(unit, 0, 512);
    if (!HasNoteMessages(0x90, chord, 3, 0)) HostFail(__FILE__, __LINE__, "cycle %d: no chord", i);
    CFDictionaryRef info = CopyClassInfo(unit);
    if (info) CFRelease(info);
    // Closed with its note still sounding and its parameter events pending.
    MusicDeviceMIDIEvent(unit, 0x90, 40, 100, 0);
    AudioComponentInstanceDispose(unit);
  }
  CHECK_EQ(StandInAudioUnitInstanceCount(), 0);
  PumpMainRunLoop(0.05);  // no timer of a closed unit may fire
}

static const HostCase cases[] = {
    {"registration", CaseRegistration},
    {"property info", CasePropertyInfo},
    {"property buffers", CasePropertyBuffers},
    {"Cocoa UI and MIDI outputs", CaseCocoaUIAndOutputs},
    {"parameter info", CaseParameterInfo},
    {"value text", CaseValueText},
    {"parameters", CaseParameters},
    {"chord", CaseChord},
    {"message sizes", CaseMessageSizes},
    {"sample offsets", CaseSampleOffsets},
    {"nothing dropped", CaseNothingDropped},
    {"output callback property", CaseOutputCallbackProperty},
    {"callback swapped during render", CaseCallbackSwappedDuringRender},
    {"initialize", CaseInitialize},
    {"keyswitch event", CaseKeyswitchEvent},
    {"state round trip", CaseStateRoundTrip},
    {"state on a worker thread", CaseStateOnWorkerThread},
    {"hostile state", CaseHostileState},
    {"open/close cycles", CaseOpenCloseCycles},
};

const HostCase* UnitCases(int* count) {
  *count = (int)(sizeof cases / sizeof cases[0]);
  return cases;
}
