// The macOS layer's file services: preferences folder, bundle folder,
// read-only mapped files and opening URLs.
#include "platform/mac/mac_os_layer.h"

#include <CoreServices/CoreServices.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/ut_memory.h"

namespace {
constexpr size_t MacPrefsPathSize = 1024;
constexpr size_t MacPrefsSubPathMax = 135;

// Appends text to the path block, never past its end; false when it did not fit.
bool MacAppendPath(char* path, const char* text, size_t textLength) {
  size_t used = strlen(path);
  if (used + textLength >= MacPrefsPathSize) return false;
  memcpy(path + used, text, textLength);
  path[used + textLength] = 0;
  return true;
}
}  // namespace

extern "C" char* PlatformGetPrefsFilePath(const char* subPath) {
  char* path = (char*)utCalloc(1, MacPrefsPathSize);
  if (!path) return nullptr;
  FSRef folder;
  if (FSFindFolder(kUserDomain, kApplicationSupportFolderType, kCreateFolder, &folder) == noErr)
    FSRefMakePath(&folder, (UInt8*)path, (UInt32)MacPrefsPathSize);
  if (!subPath) return path;

  // Split the sub-path at "/", skipping empty pieces; create each level.
  size_t subLength = strnlen(subPath, MacPrefsSubPathMax + 1);
  if (subLength > MacPrefsSubPathMax) subLength = MacPrefsSubPathMax;
  if (!MacAppendPath(path, "/", 1)) return path;
  size_t start = 0;
  while (start < subLength) {
    size_t end = start;
    while (end < subLength && subPath[end] != '/') end++;
    if (end > start) {
      if (!MacAppendPath(path, subPath + start, end - start)) break;
      mkdir(path, 0775);
      if (!MacAppendPath(path, "/", 1)) break;
    }
    start = end + 1;
  }
  return path;
}

// The folder that holds a ".vst" bundle (with its separator), else the bundle
// path itself; a heap block the caller frees.
char* MacBundleDirFromPath(const char* bundlePath) {
  if (!bundlePath) bundlePath = "";
  size_t length = strlen(bundlePath);
  size_t lastSeparator = length;
  for (size_t i = 0; i < length; i++)
    if (bundlePath[i] == '/' || bundlePath[i] == '\\') lastSeparator = i;
  const char* fileName = lastSeparator < length ? bundlePath + lastSeparator + 1 : bundlePath;
  const char* dot = strrchr(fileName, '.');
  size_t keep = length;
  if (dot && strcmp(dot + 1, "vst") == 0 && lastSeparator < length) keep = lastSeparator + 1;
  char* result = (char*)utMalloc(keep + 1);
  if (!result) return nullptr;
  memcpy(result, bundlePath, keep);
  result[keep] = 0;
  return result;
}

extern "C" char* PlatformGetBundleDir(void) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSBundle* bundle = [NSBundle bundleForClass:[TimerController class]];
  char* result = MacBundleDirFromPath(bundle ? [[bundle bundlePath] UTF8String] : nullptr);
  [pool release];
  return result;
}

extern "C" PlatformMappedFile PlatformOpenReadOnlyMappedFile(const char* path) {
  PlatformMappedFile file = {0, nullptr};
  if (!path) return file;
  int fd = open(path, O_RDONLY);
  if (fd < 0) return file;
  off_t end = lseek(fd, 0, SEEK_END);
  // Empty files cannot be mapped; 4 GiB and more do not fit the 32-bit size.
  if (end > 0 && (u64)end <= 0xFFFFFFFFull) {
    void* data = mmap(nullptr, (size_t)end, PROT_READ, MAP_SHARED, fd, 0);
    if (data != MAP_FAILED) {
      file.size = (u32)end;
      file.data = data;
    }
  }
  close(fd);
  return file;
}

extern "C" void PlatformCloseReadOnlyMappedFile(PlatformMappedFile* file) {
  if (!file || !file->data) return;
  munmap(file->data, file->size);
  file->data = nullptr;
  file->size = 0;
}

extern "C" void PlatformOpenURL(Platform*, const char* url) {
  if (!url) return;
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSString* text = [NSString stringWithUTF8String:url];
  NSURL* address = text ? [NSURL URLWithString:text] : nil;
  if (address) [[NSWorkspace sharedWorkspace] openURL:address];
  [pool release];
}
