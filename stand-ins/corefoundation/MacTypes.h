#pragma once
// Stand-in for the basic Mac types the Apple headers build on (LP64 sizes).
#include <stddef.h>
#include <stdint.h>

typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef uint64_t UInt64;
typedef int64_t SInt64;
typedef float Float32;
typedef double Float64;
typedef unsigned char Boolean;
typedef UInt8 Byte;
typedef int16_t OSErr;
typedef SInt32 OSStatus;
typedef UInt32 FourCharCode;
typedef FourCharCode OSType;
typedef unsigned long ByteCount;
typedef unsigned long ItemCount;

#ifndef STANDIN_MACTYPES_ERRORS
#define STANDIN_MACTYPES_ERRORS
enum { noErr = 0, unimpErr = -4, paramErr = -50, memFullErr = -108 };
#endif
