/*
 * Fixes the byte layout and numbers that let a plug-in and a host built by different compilers
 * call each other. The plug-in fills an AEffect; the host sends AEffectOpcodes to its dispatcher,
 * and the plug-in sends AudioMasterOpcodes back through an audioMasterCallback. Audio runs through
 * processReplacing, and the notes for a block arrive just before it as VstEvents with
 * effProcessEvents. Field order, widths and values are the contract, so a changed one breaks
 * existing binaries without a link error.
 */
#pragma once
// The VST 2.4 binary interface as this project uses it: the records, opcodes,
// flags and constants a plug-in and a host exchange, with their published
// names and numbers. Written for this project; pointer-sized fields follow the
// build, and every callback uses the C calling convention (__cdecl on i686).
#include <stdint.h>

#ifndef __cplusplus
// C and Objective-C hosts name the records without "struct".
#include <assert.h>
typedef struct AEffect AEffect;
typedef struct VstEvent VstEvent;
typedef struct VstMidiEvent VstMidiEvent;
typedef struct VstMidiSysexEvent VstMidiSysexEvent;
typedef struct VstEvents VstEvents;
typedef struct ERect ERect;
typedef struct VstPinProperties VstPinProperties;
typedef struct VstSpeakerProperties VstSpeakerProperties;
typedef struct VstSpeakerArrangement VstSpeakerArrangement;
#endif

#if defined(_WIN32) && !defined(_WIN64)
// _WIN32 is also defined in 64-bit builds, hence the second test. On i686 the convention decides
// who clears the stack, so it must not depend on a compiler switch.
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

typedef int32_t VstInt32;
// Opcode arguments and results may carry an address, which would lose its upper half in a VstInt32
// on 64-bit builds.
typedef intptr_t VstIntPtr;

// The callback types below take an AEffect pointer, and AEffect itself holds those types, so the
// name has to come first.
struct AEffect;

typedef VstIntPtr(VSTCALLBACK* audioMasterCallback)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                     VstIntPtr value, void* ptr, float opt);
typedef VstIntPtr(VSTCALLBACK* AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                       VstIntPtr value, void* ptr, float opt);
typedef void(VSTCALLBACK* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                               VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                                     VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectSetParameterProc)(AEffect* effect, VstInt32 index, float parameter);
typedef float(VSTCALLBACK* AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

// 'VstP'
enum { kEffectMagic = 0x56737450 };
enum { kVstVersion = 2400 };

// On 64-bit builds the compiler adds 4 bytes after magic and 4 after flags to align the 8-byte
// fields that follow. A host must use this natural alignment too; packing the record would move
// every field from dispatcher on.
struct AEffect {
  VstInt32 magic;
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process;  // deprecated accumulating process
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  VstInt32 flags;
  VstIntPtr resvd1;
  VstIntPtr resvd2;
  VstInt32 initialDelay;
  VstInt32 realQualities;  // deprecated
  VstInt32 offQualities;   // deprecated
  float ioRatio;           // deprecated
  void* object;
  void* user;
  VstInt32 uniqueID;
  VstInt32 version;
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  char future[56];
};

// Single bits, combined with OR and tested with AND: a synth with an editor and replacing output
// has 1 + 16 + 256 = 273.
enum VstAEffectFlags {
  effFlagsHasEditor = 1 << 0,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsCanDoubleReplacing = 1 << 12,
};

// Opcodes of the plug-in's dispatcher (host to plug-in).
enum AEffectOpcodes {
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  // value is 1 to switch processing on and 0 to switch it off. Sample rate and block size are set
  // while it is off.
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  // The plug-in stores the address of its own buffer through ptr and returns the size in bytes;
  // effSetChunk passes that size back in value.
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetProgramNameIndexed = 29,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effSetSpeakerArrangement = 42,
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effIdle = 53,
  effGetParameterProperties = 56,
  effGetVstVersion = 58,
  effGetMidiKeyName = 66,
  effGetSpeakerArrangement = 69,
  effStartProcess = 71,
  effStopProcess = 72,
  effSetProcessPrecision = 77,
  effGetNumMidiInputChannels = 78,
  effGetNumMidiOutputChannels = 79,
};

// Opcodes of the host callback (plug-in to host).
enum AudioMasterOpcodes {
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterIOChanged = 13,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterCanDo = 37,
  // Brackets the audioMasterAutomate calls of one user gesture, and audioMasterEndEdit closes it
  // for the same parameter index.
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
};

enum VstEventTypes {
  kVstMidiType = 1,
  kVstSysExType = 6,
};

// The common view of an event: the first four fields match those of the MIDI and sysex records, so
// type is read here before the pointer is cast to the real record.
struct VstEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  char data[16];
};

struct VstMidiEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 noteLength;
  VstInt32 noteOffset;
  // char is signed on many compilers, so status byte 0x90 reads as -112; convert to an unsigned
  // byte before comparing.
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

struct VstMidiSysexEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 dumpBytes;
  VstIntPtr resvd1;
  char* sysexDump;
  VstIntPtr resvd2;
};

// A block of events; hosts and plug-ins allocate it with room for numEvents pointers.
struct VstEvents {
  VstInt32 numEvents;
  VstIntPtr reserved;
  // The 2 is only the declared size. A block for n events takes offsetof(VstEvents, events) + n *
  // sizeof(void*) bytes: with 5 events on a 64-bit build, 16 + 40 = 56.
  VstEvent* events[2];
};

struct ERect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

enum VstPinPropertiesFlags {
  kVstPinIsActive = 1 << 0,
  kVstPinIsStereo = 1 << 1,
  kVstPinUseSpeaker = 1 << 2,
};

enum { kVstMaxLabelLen = 64, kVstMaxShortLabelLen = 8 };

struct VstPinProperties {
  char label[kVstMaxLabelLen];
  VstInt32 flags;
  VstInt32 arrangementType;
  char shortLabel[kVstMaxShortLabelLen];
  char future[48];
};

enum VstPlugCategory {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
};

// These are codes, not channel counts: mono is 0 and stereo 1, while numChannels in
// VstSpeakerArrangement holds the count.
enum VstSpeakerArrangementType {
  kSpeakerArrUserDefined = -2,
  kSpeakerArrEmpty = -1,
  kSpeakerArrMono = 0,
  kSpeakerArrStereo = 1,
};

struct VstSpeakerProperties {
  float azimuth;
  float elevation;
  float radius;
  float reserved;
  char name[64];
  VstInt32 type;
  char future[28];
};

struct VstSpeakerArrangement {
  VstInt32 type;
  VstInt32 numChannels;
  VstSpeakerProperties speakers[8];
};

enum VstProcessPrecision {
  kVstProcessPrecision32 = 0,
  kVstProcessPrecision64 = 1,
};

// Layout checks: a host built by anyone else must see the same bytes.
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent is 32 bytes");
static_assert(sizeof(ERect) == 8, "ERect is four 16-bit values");
static_assert(sizeof(VstSpeakerProperties) == 112, "VstSpeakerProperties is 112 bytes");
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties is 128 bytes");
#include <stddef.h>
static_assert(offsetof(VstEvents, events) == 2 * sizeof(void*), "events follow the count and the reserved field");
// With 8-byte pointers, the five leading slots take 40 bytes, five integers plus padding 24, two
// reserved fields 16 and four 4-byte fields 16, which makes 96. With 4-byte pointers the same
// fields take 20 + 20 + 8 + 16 = 64.
static_assert(offsetof(AEffect, object) == (sizeof(void*) == 8 ? 96 : 64), "AEffect object field");
static_assert(offsetof(AEffect, uniqueID) == (sizeof(void*) == 8 ? 112 : 72), "AEffect uniqueID field");
static_assert(sizeof(AEffect) == (sizeof(void*) == 8 ? 192 : 144), "AEffect size");
