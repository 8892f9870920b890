#pragma once
// Stand-in for the small part of CoreServices' folder manager the macOS layer
// uses: FSFindFolder for the user's Application Support folder and
// FSRefMakePath. On GNUstep the folder comes from Foundation's search paths;
// CORVANE_APPSUPPORT_DIR, when set, replaces it (tests keep their files apart).
#import <Foundation/Foundation.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "../../corefoundation/MacTypes.h"

typedef int16_t FSVolumeRefNum;

enum { fnfErr = -43, bdNamErr = -37 };
enum { kOnSystemDisk = -32768, kUserDomain = -32763 };
enum { kCreateFolder = 1, kDontCreateFolder = 0 };
enum { kApplicationSupportFolderType = 0x61737570 /* 'asup' */ };

// The real FSRef is an opaque 80-byte record; this one carries the path.
struct FSRef {
  char path[1024];
};

inline void CsStandInMakeFolders(const char* path) {
  char partial[1024];
  size_t n = strlen(path);
  if (n >= sizeof partial) return;
  for (size_t i = 1; i <= n; i++) {
    if (path[i] == '/' || path[i] == 0) {
      memcpy(partial, path, i);
      partial[i] = 0;
      mkdir(partial, 0775);
    }
  }
}

inline OSErr FSFindFolder(FSVolumeRefNum domain, OSType folderType, Boolean createFolder, FSRef* ref) {
  if (!ref || folderType != kApplicationSupportFolderType) return fnfErr;
  ref->path[0] = 0;
  const char* overridden = getenv("CORVANE_APPSUPPORT_DIR");
  if (overridden && overridden[0]) {
    strncpy(ref->path, overridden, sizeof ref->path - 1);
    ref->path[sizeof ref->path - 1] = 0;
  } else {
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    NSArray* paths = NSSearchPathForDirectoriesInDomains(NSApplicationSupportDirectory, NSUserDomainMask, YES);
    const char* text = [paths count] ? [(NSString*)[paths objectAtIndex:0] fileSystemRepresentation] : nullptr;
    if (text) {
      strncpy(ref->path, text, sizeof ref->path - 1);
      ref->path[sizeof ref->path - 1] = 0;
    }
    [pool release];
    if (!ref->path[0]) return fnfErr;
  }
  if (createFolder) CsStandInMakeFolders(ref->path);
  return noErr;
}

inline OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
  if (!ref || !path || maxPathSize == 0) return bdNamErr;
  size_t n = strlen(ref->path);
  if (n >= maxPathSize) return bdNamErr;
  memcpy(path, ref->path, n + 1);
  return noErr;
}
