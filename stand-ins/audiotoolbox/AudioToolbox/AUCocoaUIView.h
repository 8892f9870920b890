#pragma once
// Stand-in for the Audio Unit Cocoa view protocol (Objective-C only).
#import <AppKit/AppKit.h>

#include <AudioToolbox/AudioToolbox.h>

@protocol AUCocoaUIBase
- (unsigned)interfaceVersion;
- (NSView*)uiViewForAudioUnit:(AudioUnit)inAudioUnit withSize:(NSSize)inPreferredSize;
@end
