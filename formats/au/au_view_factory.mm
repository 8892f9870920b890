// The Cocoa view factory the host finds through the unit's Cocoa UI property.
#import <Cocoa/Cocoa.h>

#include <AudioToolbox/AUCocoaUIView.h>

#include "core/corvane.h"
#include "formats/au/au_effect.h"
#include "platform/mac/mac_os_layer.h"

// The factory's class name, like the view's, is this deliverable's and
// version's own (mac_objc_names.h).
#define AudioUnitViewFactory CORVANE_OBJC_NAME(AudioUnitViewFactory)

@interface AudioUnitViewFactory : NSObject <AUCocoaUIBase>
@end

@implementation AudioUnitViewFactory

- (unsigned)interfaceVersion {
  return 0;
}

- (NSString*)description {
  return @"Brasswick View";
}

- (NSView*)uiViewForAudioUnit:(AudioUnit)inAudioUnit withSize:(NSSize)inPreferredSize {
  Plugin* plugin = nullptr;
  UInt32 size = sizeof plugin;
  if (AudioUnitGetProperty(inAudioUnit, AUPluginPointerProperty, kAudioUnitScope_Global, 0, &plugin, &size) != noErr ||
      size != sizeof plugin || !plugin)
    return nil;
  Platform* platform = &plugin->platform;
  // The view takes the platform's size and the host places it itself; an
  // earlier view the host still holds is cut off the records first.
  NSView* view = (NSView*)PlatformOpenWindow(platform, 0, nullptr, nullptr);
  if (view && !platform->windowOpen) {
    if (AULink* link = AULinkOf(plugin)) link->viewWithoutInstance = 1;
  }
  return view;
}

@end

CFURLRef AUViewFactoryBundleURL() {
  static NSURL* url;
  if (!url) url = [[[NSBundle bundleForClass:[AudioUnitViewFactory class]] bundleURL] retain];
  return (CFURLRef)url;
}

CFStringRef AUViewFactoryCopyClassName() {
  const char* name = [NSStringFromClass([AudioUnitViewFactory class]) UTF8String];
  return name ? CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8) : nullptr;
}

void AUDetachView(Platform* platform) {
  // The close cuts any view off the records, whether or not the editor is open.
  if (platform && platform->os) PlatformCloseWindow(platform);
}
