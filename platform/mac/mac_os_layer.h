#pragma once
// The macOS layer's own per-instance record behind Platform::os, and the
// timer owner TimerController. Objective-C++ only.
#import <Cocoa/Cocoa.h>

#include "platform/mac/mac_objc_names.h"

#include "base/ut_array.h"
#include "base/ut_types.h"
#include "platform/platform.h"

// One timer made by a TimerController.
struct OSXTimer {
  NSTimer* timer;  // retained
  void* userData;
  PlatformTimerCallback callback;
  u8 singleFire;
};

// Owner of one instance's single-fire timers; their callbacks run on the main thread.
@interface TimerController : NSObject {
 @public
  Array<OSXTimer> timers;
}
- (NSTimer*)addOneOffTimer:(f32)seconds userData:(void*)userData callback:(PlatformTimerCallback)callback;
- (void)onTimer:(NSTimer*)timer;
- (void)invalidateTimers;
@end

@class MyView;

struct OSLayer {
  TimerController* timerController;
  MyView* view;          // the editor view while one exists
  NSView* parentView;    // the host's view, retained while the editor is open
  u8 viewOwned;          // the view is retained here (VST2), not by the host (Audio Unit)
  void (*closeView)(Platform*);  // set with the first view: closes whatever view remains
  u8 pacingStarted;      // set by the first drawRect:
  i32 ready;             // 1 when no frame is being rendered
  u64 lastTickTime;      // host time of the previous paced tick or render
  u64 lastDrawRectTime;  // host time of the previous drawRect:
  u64 lastRenderEnd;     // host time at the end of the previous render
  f32 frameClock;        // accumulated seconds between drawRect: calls
};

// Adds a timer to the current run loop for the common modes.
void MacRunLoopAddTimer(NSTimer* timer);

// The bundle-folder rule of PlatformGetBundleDir for a given bundle path.
char* MacBundleDirFromPath(const char* bundlePath);
