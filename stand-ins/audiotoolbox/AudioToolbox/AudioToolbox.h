/*
 * Declares the C interface between a host and its audio units. A plug-in registers a description
 * with a factory; the host finds the component, makes an instance and passes that handle to the
 * calls below. Each such call is turned into a selector, looked up in the unit's plug-in interface
 * and run with that interface as self. The declarations have C linkage so that C, Objective-C and
 * C++ callers link to the same functions.
 */
#pragma once
// Stand-in for the part of AudioToolbox an Audio Unit and its host use:
// components and instances, the Audio Unit calls, properties, parameters,
// errors and the parameter-event notification. Published names and numbers.
#include <CoreFoundation/CoreFoundation.h>
#include <CoreMIDI/CoreMIDI.h>

#include "../CoreAudioTypes/CoreAudioTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---------------------------------------------------------------------------
// Components

typedef struct OpaqueAudioComponent* AudioComponent;
// Opaque to hosts: the record is defined beside the functions that use it, so a handle can only be
// passed back to them.
typedef struct ComponentInstanceRecord* AudioComponentInstance;
// The same handle under another name, so a result of AudioComponentInstanceNew goes straight into
// the Audio Unit calls.
typedef AudioComponentInstance AudioUnit;

#pragma pack(push, 4)
// Five four-byte fields make 20 bytes. In a search, a zero type, subtype or manufacturer matches
// anything.
typedef struct AudioComponentDescription {
  OSType componentType;
  OSType componentSubType;
  OSType componentManufacturer;
  UInt32 componentFlags;
  UInt32 componentFlagsMask;
} AudioComponentDescription;
#pragma pack(pop)

// A common type for methods with different arguments. Cast it to the selector's real signature
// before calling.
typedef OSStatus (*AudioComponentMethod)(void* self, ...);
// The unit's side of the contract. The pointer to this struct is itself passed as self, so a
// plug-in can put private data after it and reach that data by casting, as AUPlugInBlock does.
typedef struct AudioComponentPlugInInterface {
  OSStatus (*Open)(void* self, AudioComponentInstance mInstance);
  OSStatus (*Close)(void* self);
  // Returns null for a selector the unit does not support.
  AudioComponentMethod (*Lookup)(SInt16 selector);
  void* reserved;
} AudioComponentPlugInInterface;
typedef AudioComponentPlugInInterface* (*AudioComponentFactoryFunction)(const AudioComponentDescription* inDesc);

// Each flag is a separate bit, so they can be combined with a bitwise or.
enum {
  kAudioComponentFlag_Unsearchable = 1,
  kAudioComponentFlag_SandboxSafe = 2,
  kAudioComponentFlag_IsV3AudioUnit = 4,
  kAudioComponentFlag_RequiresAsyncInstantiation = 8,
  kAudioComponentFlag_CanLoadInProcess = 0x10,
};

// Each number is four ASCII characters, first character in the highest byte: 0x61, 0x75, 0x66,
// 0x78 spell 'aufx'.
enum {
  kAudioUnitType_Output = 0x61756F75,           // 'auou'
  kAudioUnitType_MusicDevice = 0x61756D75,      // 'aumu'
  kAudioUnitType_MusicEffect = 0x61756D66,      // 'aumf'
  kAudioUnitType_FormatConverter = 0x61756663,  // 'aufc'
  kAudioUnitType_Effect = 0x61756678,           // 'aufx'
  kAudioUnitType_Generator = 0x6175676E,        // 'augn'
  kAudioUnitType_MIDIProcessor = 0x61756D69,    // 'aumi'
  kAudioUnitManufacturer_Apple = 0x6170706C,    // 'appl'
};

// Copies the description and retains the name, so the caller may let go of both afterwards.
// Returns null without a description or factory.
AudioComponent AudioComponentRegister(const AudioComponentDescription* inDesc, CFStringRef inName, UInt32 inVersion,
                                      AudioComponentFactoryFunction inFactory);
// Pass null to start, then the previous result to go on; null ends the search. A null description
// matches every component.
AudioComponent AudioComponentFindNext(AudioComponent inComponent, const AudioComponentDescription* inDesc);
OSStatus AudioComponentGetDescription(AudioComponent inComponent, AudioComponentDescription* outDesc);
// Sets the result to null before trying, so after a failed open the caller holds no handle.
OSStatus AudioComponentInstanceNew(AudioComponent inComponent, AudioComponentInstance* outInstance);
// Closes the unit and frees the handle; disposing of a handle that is no longer registered returns
// badComponentInstance.
OSStatus AudioComponentInstanceDispose(AudioComponentInstance inInstance);
AudioComponent AudioComponentInstanceGetComponent(AudioComponentInstance inInstance);

// ---------------------------------------------------------------------------
// Audio Unit types, selectors and errors

typedef UInt32 AudioUnitPropertyID;
typedef UInt32 AudioUnitScope;
typedef UInt32 AudioUnitElement;
typedef UInt32 AudioUnitParameterID;
typedef Float32 AudioUnitParameterValue;
typedef UInt32 AudioUnitRenderActionFlags;

// The music device selectors start from their range value: 0x0100 + 1 is the MIDI event selector.
// These numbers are the agreement between caller and plug-in, so they must not change. Not every
// selector listed has an entry in the unit's lookup tables.
enum {
  kAudioUnitRange = 0x0000,
  kAudioUnitInitializeSelect = 0x0001,
  kAudioUnitUninitializeSelect = 0x0002,
  kAudioUnitGetPropertyInfoSelect = 0x0003,
  kAudioUnitGetPropertySelect = 0x0004,
  kAudioUnitSetPropertySelect = 0x0005,
  kAudioUnitGetParameterSelect = 0x0006,
  kAudioUnitSetParameterSelect = 0x0007,
  kAudioUnitResetSelect = 0x0009,
  kAudioUnitAddPropertyListenerSelect = 0x000A,
  kAudioUnitRemovePropertyListenerSelect = 0x000B,
  kAudioUnitRenderSelect = 0x000E,
  kAudioUnitAddRenderNotifySelect = 0x000F,
  kAudioUnitRemoveRenderNotifySelect = 0x0010,
  kAudioUnitScheduleParametersSelect = 0x0011,
  kAudioUnitRemovePropertyListenerWithUserDataSelect = 0x0012,
  kMusicDeviceRange = 0x0100,
  kMusicDeviceMIDIEventSelect = 0x0101,
  kMusicDeviceSysExSelect = 0x0102,
};

enum {
  kAudioUnitErr_InvalidProperty = -10879,
  kAudioUnitErr_InvalidParameter = -10878,
  kAudioUnitErr_InvalidElement = -10877,
  kAudioUnitErr_NoConnection = -10876,
  kAudioUnitErr_FailedInitialization = -10875,
  kAudioUnitErr_TooManyFramesToProcess = -10874,
  kAudioUnitErr_InvalidFile = -10871,
  kAudioUnitErr_FormatNotSupported = -10868,
  kAudioUnitErr_Uninitialized = -10867,
  kAudioUnitErr_InvalidScope = -10866,
  kAudioUnitErr_PropertyNotWritable = -10865,
  kAudioUnitErr_CannotDoInCurrentContext = -10863,
  kAudioUnitErr_InvalidPropertyValue = -10851,
  kAudioUnitErr_PropertyNotInUse = -10850,
  kAudioUnitErr_Initialized = -10849,
  kAudioUnitErr_MIDIOutputBufferFull = -66753,
  kAudioUnitErr_InvalidParameterValue = -66743,
};
enum {
  // The cast is needed because 0x80008001 does not fit a positive 32-bit signed integer; as
  // OSStatus it is -2147450879.
  badComponentInstance = (OSStatus)0x80008001,
  badComponentSelector = (OSStatus)0x80008002,
};

// AUBase keeps elements for the first four only: global, input, output and group.
enum {
  kAudioUnitScope_Global = 0,
  kAudioUnitScope_Input = 1,
  kAudioUnitScope_Output = 2,
  kAudioUnitScope_Group = 3,
  kAudioUnitScope_Part = 4,
  kAudioUnitScope_Note = 5,
  kAudioUnitScope_Layer = 6,
  kAudioUnitScope_LayerItem = 7,
};

// Bit masks rather than a sequence, so several can be set in one flags word: PreRender is 4 and
// OutputIsSilence is 16.
enum {
  kAudioUnitRenderAction_PreRender = 1 << 2,
  kAudioUnitRenderAction_PostRender = 1 << 3,
  kAudioUnitRenderAction_OutputIsSilence = 1 << 4,
  kAudioUnitRenderAction_PostRenderError = 1 << 8,
};

// ---------------------------------------------------------------------------
// Properties

enum {
  // Zero is a real property here, so an ID of 0 cannot stand for "none".
  kAudioUnitProperty_ClassInfo = 0,
  kAudioUnitProperty_MakeConnection = 1,
  kAudioUnitProperty_SampleRate = 2,
  kAudioUnitProperty_ParameterList = 3,
  kAudioUnitProperty_ParameterInfo = 4,
  kAudioUnitProperty_StreamFormat = 8,
  kAudioUnitProperty_ElementCount = 11,
  kAudioUnitProperty_Latency = 12,
  kAudioUnitProperty_MaximumFramesPerSlice = 14,
  kAudioUnitProperty_TailTime = 20,
  kAudioUnitProperty_CocoaUI = 31,
  kAudioUnitProperty_ParameterStringFromValue = 33,
  kAudioUnitProperty_ParameterValueFromString = 38,
  kAudioUnitProperty_MIDIOutputCallbackInfo = 47,
  kAudioUnitProperty_MIDIOutputCallback = 48,
};

// ClassInfo dictionary keys.
#define kAUPresetVersionKey "version"
// The keys are plain C literals, so code that needs a CFString must wrap them, for example with
// CFSTR, which accepts only a literal.
#define kAUPresetTypeKey "type"
#define kAUPresetSubtypeKey "subtype"
#define kAUPresetManufacturerKey "manufacturer"
#define kAUPresetDataKey "data"
#define kAUPresetNameKey "name"
#define kAUPresetPartKey "part"

typedef UInt32 AudioUnitParameterUnit;
enum {
  kAudioUnitParameterUnit_Generic = 0,
  kAudioUnitParameterUnit_Indexed = 1,
  kAudioUnitParameterUnit_Boolean = 2,
};

typedef UInt32 AudioUnitParameterOptions;
// The constants are unsigned because bit 31 would overflow a signed int. A parameter that can be
// read and set carries both of the top two bits.
enum {
  kAudioUnitParameterFlag_CFNameRelease = 1u << 4,
  kAudioUnitParameterFlag_OmitFromPresets = 1u << 13,
  kAudioUnitParameterFlag_MeterReadOnly = 1u << 15,
  kAudioUnitParameterFlag_ValuesHaveStrings = 1u << 21,
  kAudioUnitParameterFlag_HasCFNameString = 1u << 27,
  kAudioUnitParameterFlag_IsReadable = 1u << 30,
  kAudioUnitParameterFlag_IsWritable = 1u << 31,
};

typedef struct AudioUnitParameterInfo {
  // Room for 51 bytes and the terminating zero; a longer name belongs in cfNameString.
  char name[52];
  CFStringRef unitName;
  UInt32 clumpID;
  // Meaningful when flags includes HasCFNameString. With CFNameRelease also set, the receiver has
  // to release the string.
  CFStringRef cfNameString;
  AudioUnitParameterUnit unit;
  AudioUnitParameterValue minValue;
  AudioUnitParameterValue maxValue;
  AudioUnitParameterValue defaultValue;
  AudioUnitParameterOptions flags;
} AudioUnitParameterInfo;

// Carries both the question and the answer: the caller fills in the parameter and value, and the
// unit writes outString in the same struct.
typedef struct AudioUnitParameterStringFromValue {
  AudioUnitParameterID inParamID;
  const AudioUnitParameterValue* inValue;
  CFStringRef outString;
} AudioUnitParameterStringFromValue;

// The reverse conversion, where the value is held directly instead of through a pointer.
typedef struct AudioUnitParameterValueFromString {
  AudioUnitParameterID inParamID;
  CFStringRef inString;
  AudioUnitParameterValue outValue;
} AudioUnitParameterValueFromString;

typedef struct AudioUnitCocoaViewInfo {
  CFURLRef mCocoaAUViewBundleLocation;
  // Declared with one entry but may be followed by more. The count comes from the property's size:
  // subtract the offset of this array and divide by the size of one CFStringRef.
  CFStringRef mCocoaAUViewClass[1];
} AudioUnitCocoaViewInfo;

typedef OSStatus (*AUMIDIOutputCallback)(void* userData, const AudioTimeStamp* timeStamp, UInt32 midiOutNum,
                                         const MIDIPacketList* pktlist);
// Keeps the function with its context pointer, which has to be handed back as the callback's first
// argument.
typedef struct AUMIDIOutputCallbackStruct {
  AUMIDIOutputCallback midiOutputCallback;
  void* userData;
} AUMIDIOutputCallbackStruct;

// ---------------------------------------------------------------------------
// The Audio Unit calls

OSStatus AudioUnitInitialize(AudioUnit inUnit);
OSStatus AudioUnitUninitialize(AudioUnit inUnit);
OSStatus AudioUnitGetPropertyInfo(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                  AudioUnitElement inElement, UInt32* outDataSize, Boolean* outWritable);
OSStatus AudioUnitGetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, void* outData, UInt32* ioDataSize);
OSStatus AudioUnitSetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, const void* inData, UInt32 inDataSize);
// The unit's dispatch refuses a null outValue with kAudio_ParamError.
OSStatus AudioUnitGetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue* outValue);
OSStatus AudioUnitSetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue inValue,
                               UInt32 inBufferOffsetInFrames);
OSStatus AudioUnitRender(AudioUnit inUnit, AudioUnitRenderActionFlags* ioActionFlags,
                         const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber, UInt32 inNumberFrames,
                         AudioBufferList* ioData);
OSStatus MusicDeviceMIDIEvent(AudioUnit inUnit, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                              UInt32 inOffsetSampleFrame);
OSStatus MusicDeviceSysEx(AudioUnit inUnit, const UInt8* inData, UInt32 inLength);

// ---------------------------------------------------------------------------
// Parameter events (AudioUnitUtilities)

typedef UInt32 AudioUnitEventType;
// The type decides which member of AudioUnitEvent's union is in use: 0 to 2 go with mParameter, 3
// with mProperty.
enum {
  kAudioUnitEvent_ParameterValueChange = 0,
  kAudioUnitEvent_BeginParameterChangeGesture = 1,
  kAudioUnitEvent_EndParameterChangeGesture = 2,
  kAudioUnitEvent_PropertyChange = 3,
};
// The largest UInt32, so it must not be used as the ID of a real parameter.
#define kAUParameterListener_AnyParameter 0xFFFFFFFF

// A parameter ID alone is ambiguous; unit, scope and element are needed to name one value.
typedef struct AudioUnitParameter {
  AudioUnit mAudioUnit;
  AudioUnitParameterID mParameterID;
  AudioUnitScope mScope;
  AudioUnitElement mElement;
} AudioUnitParameter;

typedef struct AudioUnitProperty {
  AudioUnit mAudioUnit;
  AudioUnitPropertyID mPropertyID;
  AudioUnitScope mScope;
  AudioUnitElement mElement;
} AudioUnitProperty;

// Set mEventType together with the matching union member, since nothing else tells a reader which
// one was written.
typedef struct AudioUnitEvent {
  AudioUnitEventType mEventType;
  union {
    AudioUnitParameter mParameter;
    AudioUnitProperty mProperty;
  } mArgument;
} AudioUnitEvent;

typedef struct AUListenerBase* AUEventListenerRef;
// Here the event is copied into a record and the first two arguments are ignored; a null event
// gives kAudio_ParamError.
OSStatus AUEventListenerNotify(AUEventListenerRef inSendingListener, void* inSendingObject,
                               const AudioUnitEvent* inEvent);

#ifdef __cplusplus
}
#endif
