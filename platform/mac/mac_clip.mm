// UTF-8 text on the general pasteboard.
#import <Cocoa/Cocoa.h>

#include "platform/mac/mac_clip.h"

namespace clip {

bool get_text(std::string& value) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSPasteboard* board = [NSPasteboard generalPasteboard];
  NSString* text = board ? [board stringForType:NSStringPboardType] : nil;
  const char* utf8 = text ? [text UTF8String] : nullptr;
  if (utf8) value = utf8;
  [pool release];
  return utf8 != nullptr;
}

bool set_text(const std::string& value) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSPasteboard* board = [NSPasteboard generalPasteboard];
  NSString* text = [NSString stringWithUTF8String:value.c_str()];
  bool done = false;
  if (board && text) {
    [board declareTypes:[NSArray arrayWithObject:NSStringPboardType] owner:nil];
    done = [board setString:text forType:NSStringPboardType];
  }
  [pool release];
  return done;
}

}  // namespace clip
