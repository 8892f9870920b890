#pragma once
// Stand-in for the SDK's plug-in dispatch: the selector tables and the
// factory that builds a unit's plug-in interface block.
#include <new>
#include <type_traits>

#include "AudioUnitSDK/AUBase.h"
#include "AudioUnitSDK/AUMIDIBase.h"

// The block a factory hands the host: the interface first (the host's
// "self"), then the unit once Open has made it.
struct AUPlugInBlock {
  AudioComponentPlugInInterface mPlugInInterface;
  AUBase* mBase;
  AUMIDIBase* mMIDI;
};

inline AUPlugInBlock* AUPlugInBlockOf(void* self) { return static_cast<AUPlugInBlock*>(self); }

// Selectors of every Audio Unit.
struct AUBaseLookup {
  static AudioComponentMethod Lookup(SInt16 selector);
};

// Those plus the MIDI selectors.
struct AUMIDILookup {
  static AudioComponentMethod Lookup(SInt16 selector);
};

template <class Lookup, class Implementor>
class APFactory {
 public:
  static AudioComponentPlugInInterface* Factory(const AudioComponentDescription*) {
    AUPlugInBlock* block = new (std::nothrow) AUPlugInBlock{};
    if (!block) return nullptr;
    block->mPlugInInterface.Open = Open;
    block->mPlugInInterface.Close = Close;
    block->mPlugInInterface.Lookup = Lookup::Lookup;
    block->mPlugInInterface.reserved = nullptr;
    return &block->mPlugInInterface;
  }

 private:
  static OSStatus Open(void* self, AudioComponentInstance inInstance) {
    AUPlugInBlock* block = AUPlugInBlockOf(self);
    if (block->mBase) return kAudio_ParamError;
    try {
      Implementor* unit = new Implementor(inInstance);
      block->mBase = unit;
      if constexpr (std::is_base_of<AUMIDIBase, Implementor>::value) block->mMIDI = unit;
      unit->PostConstructor();
    } catch (...) {
      return kAudio_MemFullError;
    }
    return noErr;
  }

  static OSStatus Close(void* self) {
    AUPlugInBlock* block = AUPlugInBlockOf(self);
    if (block->mBase) {
      block->mBase->PreDestructor();
      delete block->mBase;
    }
    delete block;
    return noErr;
  }
};
