// Loading and saving preset files, and the factory presets by name.
#include "editor/preset_files.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "base/ut_array.h"
#include "base/ut_file.h"
#include "base/ut_memory.h"
#include "base/ut_path.h"
#include "base/ut_sprintf.h"
#include "core/corvane.h"
#include "core/state.h"
#include "resources/factory_presets.h"

namespace CvnPresets {

// Paths and system texts can be long: the message is cut to errorText.
static void SetError(Corvane* cv, const char* format, ...) {
  va_list args;
  va_start(args, format);
  stbsp_vsnprintf(cv->errorText, (int)sizeof cv->errorText, format, args);
  va_end(args);
  cv->errorFlag = true;
}

static const char* const ReadErrorText = "Load failed: file could not be read\n%s\n\n%s";
static const char* const WriteErrorText = "Save failed: file could not be written\n%s\n\n%s";

static u32 GetU32(const u8* p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }

// The whole file into a heap block of *size bytes; null with the error set.
// Read to its end rather than sized with ftell, which answers nonsense for
// folders and devices and -1 on failure.
static u8* ReadWholeFile(Corvane* cv, const char* path, u32* size) {
  FILE* file = utOpenFile(path, "rb");
  if (!file) {
    SetError(cv, "Load failed: file could not be opened\n%s\n\n%s", path, strerror(errno));
    return nullptr;
  }
  Array<u8> bytes{};
  u8 block[16384];
  bool failed = false;
  for (;;) {
    errno = 0;
    size_t got = fread(block, 1, sizeof block, file);
    if (got > 0) {
      if ((i64)bytes.size + (i64)got > PresetFileSizeLimit) {
        SetError(cv, "Load failed: file is too large to be a preset\n%s", path);
        failed = true;
        break;
      }
      i32 at = bytes.size;
      if (!bytes.Resize(at + (i32)got)) {
        SetError(cv, ReadErrorText, path, strerror(ENOMEM));
        failed = true;
        break;
      }
      memcpy(bytes.data + at, block, got);
    }
    if (got < sizeof block) {
      if (ferror(file)) {
        SetError(cv, ReadErrorText, path, strerror(errno ? errno : EIO));
        failed = true;
      }
      break;
    }
  }
  fclose(file);
  if (!failed && bytes.size == 0) {
    SetError(cv, "Load failed: file was empty\n%s", path);
    failed = true;
  }
  if (failed) {
    bytes.Free();
    return nullptr;
  }
  *size = (u32)bytes.size;
  return bytes.data;  // the caller frees it with utFree
}

// Writes and closes the blob into an open file; false with errno set.
static bool WriteBlob(FILE* file, const u8* data, size_t size) {
  errno = 0;
  bool written = fwrite(data, 1, size, file) == size && fflush(file) == 0;
  int error = errno;
  bool closed = fclose(file) == 0;
  if (written && !closed) error = errno;
  errno = error ? error : EIO;
  return written && closed;
}

// Every chunk the header counts lies inside the file, as the loader walks
// them; a walk that would end early leaves a half-loaded preset.
static bool ChunksLieInside(const u8* data, u32 size) {
  u32 chunks = GetU32(data + 12);
  u32 at = StateHeaderSize;
  for (u32 c = 0; c < chunks; c++) {
    if (size - at < ChunkHeaderSize) return false;
    u32 dataSize = GetU32(data + at + 16);
    if (dataSize > size - at - ChunkHeaderSize) return false;
    at += ChunkHeaderSize + dataSize;
  }
  return true;
}

static bool EndsWithPresetExtension(const char* path) {
  const char* extension = utGetFileExtension(path);
  if (!extension) return false;
  for (const char *a = extension, *b = PresetExtension;; a++, b++) {
    char ca = *a >= 'A' && *a <= 'Z' ? (char)(*a - 'A' + 'a') : *a;
    if (ca != *b) return false;
    if (!ca) return true;
  }
}

}  // namespace CvnPresets

bool LoadPresetFile(Corvane* cv, const char* path) {
  using namespace CvnPresets;
  if (!cv || !path) return false;
  u32 size = 0;
  u8* data = ReadWholeFile(cv, path, &size);
  if (!data) return false;
  // A file with the magic number that ends before the blob it starts, or
  // before the chunks it counts, was cut short or damaged: applying its first
  // chunks would leave a half-loaded preset. A wrong magic number is the
  // loader's own error.
  bool magic = size >= 4 && GetU32(data) == StateMagic;
  if (magic && (size < StateHeaderSize || GetU32(data + 8) > size || !ChunksLieInside(data, size))) {
    SetError(cv, ReadErrorText, path, "unexpected end of file");
    utFree(data);
    return false;
  }
  bool loaded = LoadPluginState(cv, data, size);
  utFree(data);
  return loaded;
}

bool SavePresetFile(Corvane* cv, const char* path) {
  using namespace CvnPresets;
  if (!cv || !path) return false;
  // A private copy of the blob, taken under the state lock: the file is
  // written without holding it, while the host may ask for the state again.
  u8* blob = nullptr;
  size_t size = 0;
  {
    InstanceStateLock lock(cv);
    if (SavePluginState(cv) && cv->stateBuffer.size > 0) {
      size = (size_t)cv->stateBuffer.size;
      blob = (u8*)utMalloc(size);
      if (blob) memcpy(blob, cv->stateBuffer.data, size);
    }
  }
  if (!blob) {
    SetError(cv, WriteErrorText, path, strerror(ENOMEM));
    return false;
  }

  size_t pathLength = strlen(path);
  char* temporary = (char*)utMalloc(pathLength + 5);
  if (!temporary) {
    utFree(blob);
    SetError(cv, WriteErrorText, path, strerror(ENOMEM));
    return false;
  }
  memcpy(temporary, path, pathLength);
  memcpy(temporary + pathLength, ".tmp", 5);

  bool saved = false;
  FILE* file = utOpenFile(temporary, "wb");
  if (!file) {
    SetError(cv, "Save failed: file could not be opened\n%s\n\n%s", path, strerror(errno));
  } else if (!WriteBlob(file, blob, size) || !utReplaceFile(temporary, path)) {
    SetError(cv, WriteErrorText, path, strerror(errno));
    utRemoveFile(temporary);
  } else {
    saved = true;
  }
  utFree(temporary);
  utFree(blob);
  return saved;
}

char* PresetSaveName(const char* path) {
  if (!path) return nullptr;
  size_t length = strlen(path);
  bool keep = CvnPresets::EndsWithPresetExtension(path);
  // Room for "." + the extension and the terminator.
  char* name = (char*)utCalloc(1, length + strlen(PresetExtension) + 2);
  if (!name) return nullptr;
  memcpy(name, path, length);
  if (!keep) {
    name[length] = '.';
    memcpy(name + length + 1, PresetExtension, strlen(PresetExtension));
  }
  return name;
}

bool LoadFactoryPreset(Corvane* cv, const char* name) {
  if (!cv || !name) return false;
  i32 size = 0;
  const unsigned char* blob = binary_data::FactoryPresetByName(name, &size);
  return blob && LoadPluginState(cv, blob, (u32)size);
}
