/*
 * Declares the C calls and opaque handles for strings, data, collections, numbers, URLs and
 * main-loop timers. By Core Foundation's naming rule, a function with Create or Copy in its name
 * hands the caller a reference to end with CFRelease, while a pointer from a Get function is only
 * lent. A timer goes through CFRunLoopTimerCreate and CFRunLoopAddTimer, and ends with
 * CFRunLoopTimerInvalidate and then CFRelease.
 */
#pragma once
// Stand-in for the part of CoreFoundation the Audio Unit code and its host
// use, built on GNUstep's Foundation: every CF object is a Foundation object
// (as toll-free bridging makes them on macOS). Plain C, so plain Objective-C
// hosts can use it too.
#include "../MacTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef const void* CFTypeRef;
typedef const void* CFPropertyListRef;
// The struct tags stay incomplete, so C++ rejects a string where a dictionary is expected. A
// mutable handle lacks only the const: a CFMutableDictionaryRef converts by itself for
// CFDictionaryGetValue, but the way back takes a cast.
typedef const struct __CFString* CFStringRef;
typedef struct __CFString* CFMutableStringRef;
typedef const struct __CFData* CFDataRef;
typedef const struct __CFDictionary* CFDictionaryRef;
typedef struct __CFDictionary* CFMutableDictionaryRef;
typedef const struct __CFArray* CFArrayRef;
typedef const struct __CFNumber* CFNumberRef;
typedef const struct __CFURL* CFURLRef;
typedef const struct __CFAllocator* CFAllocatorRef;
typedef struct __CFRunLoop* CFRunLoopRef;
typedef struct __CFRunLoopTimer* CFRunLoopTimerRef;
typedef CFStringRef CFRunLoopMode;
typedef long CFIndex;
typedef unsigned long CFTypeID;
typedef unsigned long CFOptionFlags;
typedef double CFTimeInterval;
typedef CFTimeInterval CFAbsoluteTime;
typedef UInt32 CFStringEncoding;

#define kCFAllocatorDefault ((CFAllocatorRef)0)
enum { kCFStringEncodingUTF8 = 0x08000100 };
typedef enum { kCFURLPOSIXPathStyle = 0 } CFURLPathStyle;
// The type says how many bytes the untyped value pointer covers: 4 for SInt32 and Float32, 8 for
// SInt64 and Float64. Reading a kCFNumberFloat64Type value into a Float32 variable would write 4
// bytes past it.
typedef enum {
  kCFNumberSInt32Type = 3,
  kCFNumberSInt64Type = 4,
  kCFNumberFloat32Type = 5,
  kCFNumberFloat64Type = 6,
} CFNumberType;

// Callback records: only their addresses are passed; every collection here
// retains its CF objects.
typedef struct { CFIndex version; } CFDictionaryKeyCallBacks;
typedef struct { CFIndex version; } CFDictionaryValueCallBacks;
typedef struct { CFIndex version; } CFArrayCallBacks;
extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;
extern const CFArrayCallBacks kCFTypeArrayCallBacks;

CFTypeRef CFRetain(CFTypeRef cf);
void CFRelease(CFTypeRef cf);
CFIndex CFGetRetainCount(CFTypeRef cf);
CFTypeID CFGetTypeID(CFTypeRef cf);
Boolean CFEqual(CFTypeRef a, CFTypeRef b);
CFTypeID CFStringGetTypeID(void);
CFTypeID CFDataGetTypeID(void);
CFTypeID CFDictionaryGetTypeID(void);
CFTypeID CFArrayGetTypeID(void);
CFTypeID CFNumberGetTypeID(void);
CFTypeID CFURLGetTypeID(void);

// CFSTR gives an immortal string, one per distinct text.
CFStringRef __CFStringMakeConstantString(const char* text);
// The empty literals on both sides let only a string literal compile; a char pointer is a syntax
// error. The result is a function call, so plain C cannot initialise a static variable with it.
#define CFSTR(text) __CFStringMakeConstantString("" text "")
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text, CFStringEncoding encoding);
// bufferSize counts bytes including the closing zero, while CFStringGetLength counts UTF-16 units.
// A unit takes at most 3 bytes in UTF-8, so 10 units need up to 10 * 3 + 1 = 31 bytes.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);
CFIndex CFStringGetLength(CFStringRef string);

CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);
CFIndex CFDataGetLength(CFDataRef data);
const UInt8* CFDataGetBytePtr(CFDataRef data);

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks);
CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef allocator, CFIndex capacity,
                                                     CFDictionaryRef dictionary);
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key);
void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value);
void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, const void* key);
CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);

CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex count,
                         const CFArrayCallBacks* callBacks);
CFIndex CFArrayGetCount(CFArrayRef array);
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);

CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType type, const void* value);
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value);

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style);

// Run-loop timers on the main thread's run loop.
typedef void (*CFRunLoopTimerCallBack)(CFRunLoopTimerRef timer, void* info);
typedef struct {
  CFIndex version;
  void* info;
  const void* (*retain)(const void* info);
  void (*release)(const void* info);
  CFStringRef (*copyDescription)(const void* info);
} CFRunLoopTimerContext;
extern const CFStringRef kCFRunLoopCommonModes;
extern const CFStringRef kCFRunLoopDefaultMode;
CFAbsoluteTime CFAbsoluteTimeGetCurrent(void);
CFRunLoopRef CFRunLoopGetMain(void);
// fireDate is a point in time, not a delay: for half a second from now pass
// CFAbsoluteTimeGetCurrent() + 0.5. An interval of 0 fires once, a positive one repeats.
CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef allocator, CFAbsoluteTime fireDate, CFTimeInterval interval,
                                       CFOptionFlags flags, CFIndex order, CFRunLoopTimerCallBack callout,
                                       CFRunLoopTimerContext* context);
void CFRunLoopAddTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFRunLoopMode mode);
void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer);

#ifdef __cplusplus
}
#endif
