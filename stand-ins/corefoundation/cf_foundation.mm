// CoreFoundation stand-in on Foundation: CF references are Foundation objects.
#import <Foundation/Foundation.h>

#include <CoreFoundation/CoreFoundation.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>

namespace {

enum : CFTypeID {
  CFStandInTypeOther = 1,
  CFStandInTypeString = 7,
  CFStandInTypeDictionary = 18,
  CFStandInTypeArray = 19,
  CFStandInTypeData = 20,
  CFStandInTypeNumber = 22,
  CFStandInTypeURL = 29,
};

id CFObject(CFTypeRef cf) { return (id)cf; }

// Apple's CF traps on a null reference; so does the stand-in, loudly.
void CFCheck(CFTypeRef cf, const char* function) {
  if (cf) return;
  fprintf(stderr, "CoreFoundation: %s called with NULL\n", function);
  abort();
}

pthread_mutex_t constantStringsLock = PTHREAD_MUTEX_INITIALIZER;

// CoreFoundation needs no autorelease pool; Foundation's objects behind it
// may autorelease, on threads that have none: each call brings its own.
struct CFStandInPool {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  ~CFStandInPool() { [pool release]; }
};

}  // namespace

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0};
const CFArrayCallBacks kCFTypeArrayCallBacks = {0};

extern "C" CFTypeRef CFRetain(CFTypeRef cf) {
  CFCheck(cf, "CFRetain");
  [CFObject(cf) retain];
  return cf;
}

extern "C" void CFRelease(CFTypeRef cf) {
  CFCheck(cf, "CFRelease");
  [CFObject(cf) release];
}

extern "C" CFIndex CFGetRetainCount(CFTypeRef cf) {
  CFCheck(cf, "CFGetRetainCount");
  return (CFIndex)[CFObject(cf) retainCount];
}

extern "C" CFTypeID CFGetTypeID(CFTypeRef cf) {
  CFStandInPool pool;
  CFCheck(cf, "CFGetTypeID");
  id object = CFObject(cf);
  if ([object isKindOfClass:[NSString class]]) return CFStandInTypeString;
  if ([object isKindOfClass:[NSDictionary class]]) return CFStandInTypeDictionary;
  if ([object isKindOfClass:[NSArray class]]) return CFStandInTypeArray;
  if ([object isKindOfClass:[NSData class]]) return CFStandInTypeData;
  if ([object isKindOfClass:[NSNumber class]]) return CFStandInTypeNumber;
  if ([object isKindOfClass:[NSURL class]]) return CFStandInTypeURL;
  return CFStandInTypeOther;
}

extern "C" Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
  CFStandInPool pool;
  CFCheck(a, "CFEqual");
  CFCheck(b, "CFEqual");
  return [CFObject(a) isEqual:CFObject(b)] ? 1 : 0;
}

extern "C" CFTypeID CFStringGetTypeID(void) { return CFStandInTypeString; }
extern "C" CFTypeID CFDataGetTypeID(void) { return CFStandInTypeData; }
extern "C" CFTypeID CFDictionaryGetTypeID(void) { return CFStandInTypeDictionary; }
extern "C" CFTypeID CFArrayGetTypeID(void) { return CFStandInTypeArray; }
extern "C" CFTypeID CFNumberGetTypeID(void) { return CFStandInTypeNumber; }
extern "C" CFTypeID CFURLGetTypeID(void) { return CFStandInTypeURL; }

extern "C" CFStringRef __CFStringMakeConstantString(const char* text) {
  static std::map<std::string, NSString*>* strings;
  pthread_mutex_lock(&constantStringsLock);
  if (!strings) strings = new std::map<std::string, NSString*>();
  NSString*& string = (*strings)[text];
  if (!string) string = [[NSString alloc] initWithUTF8String:text];
  CFStringRef result = (CFStringRef)string;
  pthread_mutex_unlock(&constantStringsLock);
  return result;
}

extern "C" CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding) {
  CFStandInPool pool;
  if (!text || encoding != kCFStringEncodingUTF8) return nullptr;
  return (CFStringRef)[[NSString alloc] initWithUTF8String:text];
}

extern "C" Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
  CFStandInPool pool;
  CFCheck(string, "CFStringGetCString");
  if (!buffer || bufferSize <= 0 || encoding != kCFStringEncodingUTF8) return 0;
  const char* text = [(NSString*)CFObject(string) UTF8String];
  size_t length = text ? strlen(text) : 0;
  if ((CFIndex)length >= bufferSize) return 0;
  memcpy(buffer, text ? text : "", length + 1);
  return 1;
}

extern "C" CFIndex CFStringGetLength(CFStringRef string) {
  CFCheck(string, "CFStringGetLength");
  return (CFIndex)[(NSString*)CFObject(string) length];
}

extern "C" CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
  if (length < 0 || (length > 0 && !bytes)) return nullptr;
  return (CFDataRef)[[NSData alloc] initWithBytes:bytes length:(NSUInteger)length];
}

extern "C" CFIndex CFDataGetLength(CFDataRef data) {
  CFCheck(data, "CFDataGetLength");
  return (CFIndex)[(NSData*)CFObject(data) length];
}

extern "C" const UInt8* CFDataGetBytePtr(CFDataRef data) {
  CFCheck(data, "CFDataGetBytePtr");
  return (const UInt8*)[(NSData*)CFObject(data) bytes];
}

extern "C" CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex, const CFDictionaryKeyCallBacks*,
                                                            const CFDictionaryValueCallBacks*) {
  return (CFMutableDictionaryRef)[[NSMutableDictionary alloc] init];
}

extern "C" CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex, CFDictionaryRef dictionary) {
  CFStandInPool pool;
  CFCheck(dictionary, "CFDictionaryCreateMutableCopy");
  return (CFMutableDictionaryRef)[(NSDictionary*)CFObject(dictionary) mutableCopy];
}

extern "C" const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key) {
  CFStandInPool pool;
  CFCheck(dictionary, "CFDictionaryGetValue");
  if (!key) return nullptr;
  return (const void*)[(NSDictionary*)CFObject(dictionary) objectForKey:CFObject(key)];
}

extern "C" void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value) {
  CFStandInPool pool;
  CFCheck(dictionary, "CFDictionarySetValue");
  CFCheck(key, "CFDictionarySetValue");
  CFCheck(value, "CFDictionarySetValue");
  [(NSMutableDictionary*)CFObject(dictionary) setObject:CFObject(value) forKey:CFObject(key)];
}

extern "C" void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, const void* key) {
  CFStandInPool pool;
  CFCheck(dictionary, "CFDictionaryRemoveValue");
  if (key) [(NSMutableDictionary*)CFObject(dictionary) removeObjectForKey:CFObject(key)];
}

extern "C" CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary) {
  CFCheck(dictionary, "CFDictionaryGetCount");
  return (CFIndex)[(NSDictionary*)CFObject(dictionary) count];
}

extern "C" CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex count, const CFArrayCallBacks*) {
  if (count < 0 || (count > 0 && !values)) return nullptr;
  for (CFIndex i = 0; i < count; i++) CFCheck(values[i], "CFArrayCreate");
  return (CFArrayRef)[[NSArray alloc] initWithObjects:(id*)values count:(NSUInteger)count];
}

extern "C" CFIndex CFArrayGetCount(CFArrayRef array) {
  CFCheck(array, "CFArrayGetCount");
  return (CFIndex)[(NSArray*)CFObject(array) count];
}

extern "C" const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
  CFCheck(array, "CFArrayGetValueAtIndex");
  NSArray* items = (NSArray*)CFObject(array);
  if (index < 0 || (NSUInteger)index >= [items count]) {
    fprintf(stderr, "CoreFoundation: CFArrayGetValueAtIndex index %ld out of bounds\n", (long)index);
    abort();
  }
  return (const void*)[items objectAtIndex:(NSUInteger)index];
}

extern "C" CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value) {
  if (!value) return nullptr;
  switch (type) {
    case kCFNumberSInt32Type: return (CFNumberRef)[[NSNumber alloc] initWithInt:*(const SInt32*)value];
    case kCFNumberSInt64Type: return (CFNumberRef)[[NSNumber alloc] initWithLongLong:*(const SInt64*)value];
    case kCFNumberFloat32Type: return (CFNumberRef)[[NSNumber alloc] initWithFloat:*(const Float32*)value];
    case kCFNumberFloat64Type: return (CFNumberRef)[[NSNumber alloc] initWithDouble:*(const Float64*)value];
  }
  return nullptr;
}

extern "C" Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value) {
  CFCheck(number, "CFNumberGetValue");
  if (!value) return 0;
  NSNumber* n = (NSNumber*)CFObject(number);
  switch (type) {
    case kCFNumberSInt32Type: *(SInt32*)value = [n intValue]; return 1;
    case kCFNumberSInt64Type: *(SInt64*)value = [n longLongValue]; return 1;
    case kCFNumberFloat32Type: *(Float32*)value = [n floatValue]; return 1;
    case kCFNumberFloat64Type: *(Float64*)value = [n doubleValue]; return 1;
  }
  return 0;
}

extern "C" CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle) {
  CFStandInPool pool;
  CFCheck(url, "CFURLCopyFileSystemPath");
  NSString* path = [(NSURL*)CFObject(url) path];
  return path ? (CFStringRef)[path copy] : nullptr;
}

// ---------------------------------------------------------------------------
// Run-loop timers: an NSTimer whose target calls the CF callout.

@interface CFStandInTimer : NSObject {
 @public
  NSTimer* timer;
  CFRunLoopTimerCallBack callout;
  void* info;
}
- (void)fire:(NSTimer*)sender;
@end

@implementation CFStandInTimer
- (void)fire:(NSTimer*)sender {
  if (callout) callout((CFRunLoopTimerRef)self, info);
}
- (void)dealloc {
  [timer invalidate];
  [timer release];
  [super dealloc];
}
@end

const CFStringRef kCFRunLoopCommonModes = (CFStringRef)@"kCFRunLoopCommonModes";
const CFStringRef kCFRunLoopDefaultMode = (CFStringRef)@"kCFRunLoopDefaultMode";

extern "C" CFAbsoluteTime CFAbsoluteTimeGetCurrent(void) { return [NSDate timeIntervalSinceReferenceDate]; }

extern "C" CFRunLoopRef CFRunLoopGetMain(void) { return (CFRunLoopRef)[NSRunLoop mainRunLoop]; }

extern "C" CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef, CFAbsoluteTime fireDate, CFTimeInterval interval,
                                                  CFOptionFlags, CFIndex, CFRunLoopTimerCallBack callout,
                                                  CFRunLoopTimerContext* context) {
  CFStandInTimer* wrapper = [[CFStandInTimer alloc] init];
  wrapper->callout = callout;
  wrapper->info = context ? context->info : nullptr;
  NSDate* date = [NSDate dateWithTimeIntervalSinceReferenceDate:fireDate];
  // The NSTimer retains its target until it is invalidated; the wrapper is
  // released by CFRelease after CFRunLoopTimerInvalidate, as CF's owner does.
  wrapper->timer = [[NSTimer alloc] initWithFireDate:date
                                            interval:interval
                                              target:wrapper
                                            selector:@selector(fire:)
                                            userInfo:nil
                                             repeats:interval > 0];
  return (CFRunLoopTimerRef)wrapper;
}

extern "C" void CFRunLoopAddTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFRunLoopMode mode) {
  CFCheck(loop, "CFRunLoopAddTimer");
  CFCheck(timer, "CFRunLoopAddTimer");
  NSRunLoop* runLoop = (NSRunLoop*)CFObject(loop);
  NSTimer* t = ((CFStandInTimer*)CFObject(timer))->timer;
  // GNUstep's common modes do not include the default mode, Cocoa's do.
  if (mode == kCFRunLoopCommonModes) {
    [runLoop addTimer:t forMode:NSRunLoopCommonModes];
    [runLoop addTimer:t forMode:NSDefaultRunLoopMode];
  } else {
    [runLoop addTimer:t forMode:NSDefaultRunLoopMode];
  }
}

extern "C" void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer) {
  CFCheck(timer, "CFRunLoopTimerInvalidate");
  [((CFStandInTimer*)CFObject(timer))->timer invalidate];
}
