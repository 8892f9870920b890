#pragma once
// GNUstep fires no timer that was added only for NSRunLoopCommonModes while
// its run loop runs in the default mode (Cocoa's common modes include the
// default one). Adding the timer to the default mode as well gives Cocoa's
// behaviour: the timer fires once, whichever of the modes runs.
#import <Foundation/Foundation.h>

inline void GSShimAddTimerForCommonModes(NSRunLoop* loop, NSTimer* timer) {
  [loop addTimer:timer forMode:NSRunLoopCommonModes];
  [loop addTimer:timer forMode:NSDefaultRunLoopMode];
}
