#pragma once
// Stand-in for the Audio Unit SDK's component base: the component instance
// handle and the hooks the factory calls around construction.
#include <AudioToolbox/AudioToolbox.h>

class ComponentBase {
 public:
  explicit ComponentBase(AudioComponentInstance inInstance) : mComponentInstance(inInstance) {}
  virtual ~ComponentBase() = default;
  ComponentBase(const ComponentBase&) = delete;
  ComponentBase& operator=(const ComponentBase&) = delete;

  // Called by the factory right after construction and right before destruction.
  virtual void PostConstructor() {}
  virtual void PreDestructor() {}
  virtual OSStatus Version() { return kAudio_UnimplementedError; }

  AudioComponentInstance GetComponentInstance() const { return mComponentInstance; }
  AudioComponentDescription GetComponentDescription() const;

 private:
  AudioComponentInstance mComponentInstance;
};

// The old Component Manager's version request, still answered by the dispatch.
enum { kComponentVersionSelect = -2 };
