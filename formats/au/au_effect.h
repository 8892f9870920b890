#pragma once
// The Audio Unit adapter: the MIDI-effect unit on the SDK's MIDI effect base,
// its link record in the Plugin, and what the host calls and the view
// factory share with it.
#include <AudioUnitSDK/AUMIDIEffectBase.h>

#include <atomic>
#include <mutex>

#include "core/plugin.h"

// Private property: the unit's Plugin* (8 bytes), for the view factory.
constexpr AudioUnitPropertyID AUPluginPointerProperty = 0x1A45FFE9;
constexpr UInt32 AUPacketListBytes = 2048;

class AUMidiEffect;

// The Plugin's formatData.
struct AULink {
  void* reserved;           // zero; not used
  AUMidiEffect* effect;
  u8 viewWithoutInstance;   // the view factory made a view while there was no instance
};

// The host's MIDI output callback with its user data.
struct AUMidiOutput {
  AUMIDIOutputCallback callback;
  void* userData;
};

// The callback pair as one unit: the host may set it on any thread while the
// render thread reads it (a sequence lock; the reader never waits).
class AUMidiOutputSlot {
 public:
  void Store(AUMidiOutput output);
  // The pair as last stored; while a store is under way, the pair read before.
  AUMidiOutput Load();

 private:
  std::mutex writers;
  std::atomic<u32> sequence{0};
  std::atomic<AUMIDIOutputCallback> callback{nullptr};
  std::atomic<void*> userData{nullptr};
  AUMidiOutput lastRead{};  // render thread only
};

// The output of one render call: packets go into the list; a full list is
// handed to the host and the next one starts.
struct AURenderOutput {
  AUMidiOutput output;
  const AudioTimeStamp* timeStamp;
  MIDIPacketList* list;     // AUPacketListBytes bytes
  MIDIPacket* packet;       // the current packet of the list
};

class AUMidiEffect : public AUMIDIEffectBase {
 public:
  explicit AUMidiEffect(AudioComponentInstance inInstance);
  ~AUMidiEffect() override;

  OSStatus Version() override;
  OSStatus Initialize() override;
  void Cleanup() override;
  OSStatus GetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                           UInt32& outDataSize, bool& outWritable) override;
  OSStatus GetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                       void* outData) override;
  OSStatus SetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                       const void* inData, UInt32 inDataSize) override;
  OSStatus GetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                        AudioUnitParameterValue& outValue) override;
  OSStatus SetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                        AudioUnitParameterValue inValue, UInt32 inBufferOffsetInFrames) override;
  OSStatus Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                  UInt32 inNumberFrames) override;
  OSStatus GetParameterInfo(AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                            AudioUnitParameterInfo& outParameterInfo) override;
  OSStatus SaveState(CFPropertyListRef* outData) override;
  OSStatus RestoreState(CFPropertyListRef inData) override;
  bool SupportsTail() override { return false; }

  Plugin* GetPlugin() const { return plugin; }
  // The output of the render call under way, or null outside one.
  AURenderOutput* CurrentRenderOutput() const { return renderOutput.load(std::memory_order_acquire); }
  // Off the main thread a parameter change is only marked; the main thread
  // tells the host of the marked ones on its next timer tick.
  void MarkParameterChanged(i32 index);
  void SendMarkedParameterChanges();

 protected:
  OSStatus HandleMidiEvent(UInt8 inStatus, UInt8 inChannel, UInt8 inData1, UInt8 inData2,
                           UInt32 inStartFrame) override;

 private:
  AUMidiOutputSlot midiOutput;
  std::atomic<AURenderOutput*> renderOutput{nullptr};
  alignas(8) u8 packetListBuffer[AUPacketListBytes];
  std::atomic<u32> markedParameterChanges{0};
  CFRunLoopTimerRef notifyTimer = nullptr;
  Plugin* plugin = nullptr;
};

inline AULink* AULinkOf(Plugin* plugin) { return plugin ? (AULink*)plugin->formatData : nullptr; }
inline AUMidiEffect* AUEffectOf(Plugin* plugin) {
  AULink* link = AULinkOf(plugin);
  return link ? link->effect : nullptr;
}

// Host calls (au_host_calls.cpp).
// Adds messages to the render's packet lists, handing each full list to the host.
bool AUWriteMidiMessages(AURenderOutput* out, const MidiMessage* messages, i32 count);
// Hands the list to the host when it holds packets, and starts it again.
void AUFlushPacketList(AURenderOutput* out);
void AUNotifyParameterEvent(AUMidiEffect* effect, AudioUnitEventType type, i32 index);

// View factory (au_view_factory.mm).
// The bundle holding the view factory class (kept once found), or null.
CFURLRef AUViewFactoryBundleURL();
// A new string with the view factory's class name.
CFStringRef AUViewFactoryCopyClassName();
// Detaches any view from the instance's platform record (closing the editor
// when it is open), so the host's view can outlive the unit.
void AUDetachView(Platform* platform);
