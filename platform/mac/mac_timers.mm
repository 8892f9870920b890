// Single-fire timers of the macOS layer, owned per instance by a TimerController.
#include "platform/mac/mac_os_layer.h"

#ifdef GNUSTEP
#include "stand-ins/gnustep/gnustep_runloop.h"
#endif

void MacRunLoopAddTimer(NSTimer* timer) {
#ifdef GNUSTEP
  GSShimAddTimerForCommonModes([NSRunLoop currentRunLoop], timer);
#else
  [[NSRunLoop currentRunLoop] addTimer:timer forMode:NSRunLoopCommonModes];
#endif
}

@implementation TimerController

- (NSTimer*)addOneOffTimer:(f32)seconds userData:(void*)userData callback:(PlatformTimerCallback)callback {
  NSTimer* timer = [[NSTimer timerWithTimeInterval:seconds
                                            target:self
                                          selector:@selector(onTimer:)
                                          userInfo:nil
                                           repeats:NO] retain];
  MacRunLoopAddTimer(timer);
  OSXTimer entry = {timer, userData, callback, 1};
  timers.Push(entry);
  return timer;
}

- (void)onTimer:(NSTimer*)timer {
  i32 found = -1;
  for (i32 i = 0; i < timers.size; i++) {
    if (timers[i].timer == timer) {
      found = i;
      break;
    }
  }
  if (found < 0) return;
  // Copy what the call needs: the callback may add timers and move the array.
  PlatformTimerCallback callback = timers[found].callback;
  void* userData = timers[found].userData;
  if (callback) callback(userData);
  // Read the entry again through the array; only a single-fire entry goes.
  if (found < timers.size && timers[found].timer == timer && timers[found].singleFire) {
    [timers[found].timer release];
    memmove(&timers.data[found], &timers.data[found + 1], (size_t)(timers.size - found - 1) * sizeof(OSXTimer));
    timers.size--;
  }
}

- (void)invalidateTimers {
  for (i32 i = 0; i < timers.size; i++) {
    if (timers[i].timer) {
      [timers[i].timer invalidate];
      [timers[i].timer release];
      timers[i].timer = nil;
    }
  }
}

- (void)dealloc {
  timers.Free();
  [super dealloc];
}

@end

extern "C" PlatformTimerHandle PlatformSetSingleFireTimer(Platform* platform, f32 seconds, void* userData,
                                                          PlatformTimerCallback callback) {
  if (!platform || !platform->os || !platform->os->timerController) return nullptr;
  return [platform->os->timerController addOneOffTimer:seconds userData:userData callback:callback];
}

// A fired single-fire timer is released and gone: when the instance is known,
// only a timer it still holds is touched, so a late call cannot reach a freed one.
extern "C" void PlatformInvalidateTimer(Platform* platform, PlatformTimerHandle timer) {
  if (!timer) return;
  TimerController* owner = platform && platform->os ? platform->os->timerController : nil;
  if (!owner) {
    [(NSTimer*)timer invalidate];
    return;
  }
  for (const OSXTimer& entry : owner->timers) {
    if (entry.timer == (NSTimer*)timer) {
      [entry.timer invalidate];
      return;
    }
  }
}

// No repeating timer is made on macOS: the editor view runs its own frame timer.
extern "C" PlatformTimerHandle PlatformSetIntervalTimer(Platform*, f32, void*, PlatformTimerCallback) {
  return nullptr;
}
