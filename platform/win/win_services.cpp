// Windows platform services: preferences folder, debug output, URLs, clocks,
// single-fire timers, mapped files, mutexes and the module's folder.
#include "platform/win/win_os_layer.h"

#include <shlobj.h>
#include <shellapi.h>
#include <knownfolders.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/timeb.h>

#include "base/ut_memory.h"

Array<PlatformSingleFireTimerEntry> globalSingleFireTimers;

namespace {
constexpr size_t WinSubPathMax = 127;
}

extern "C" char* PlatformGetPrefsFilePath(const char* subPath) {
  PWSTR wide = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &wide)) || !wide) {
    if (wide) CoTaskMemFree(wide);
    return nullptr;
  }
  int needed = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) {
    CoTaskMemFree(wide);
    return nullptr;
  }
  char copy[WinSubPathMax + 1] = {};
  if (subPath) {
    size_t n = strnlen(subPath, WinSubPathMax);
    memcpy(copy, subPath, n);
  }
  // Room for the folder, every piece of the sub-path with its "/" and the final "/".
  size_t size = (size_t)needed + strlen(copy) + (subPath ? 3 : 2);
  char* path = (char*)utCalloc(1, size);
  if (!path) {
    CoTaskMemFree(wide);
    return nullptr;
  }
  WideCharToMultiByte(CP_ACP, 0, wide, -1, path, needed, nullptr, nullptr);
  CoTaskMemFree(wide);

  size_t used = strlen(path);
  for (char* piece = copy; *piece;) {
    char* end = piece;
    while (*end && *end != '/') end++;
    size_t length = (size_t)(end - piece);
    if (length > 0 && used + 1 + length < size) {
      path[used++] = '/';
      memcpy(path + used, piece, length);
      used += length;
      path[used] = 0;
      CreateDirectoryA(path, nullptr);
    }
    piece = *end ? end + 1 : end;
  }
  for (char* c = path; *c; c++)
    if (*c == '\\') *c = '/';
  if (used == 0 || path[used - 1] != '/') {
    if (used + 1 < size) {
      path[used++] = '/';
      path[used] = 0;
    }
  }
  return path;
}

extern "C" void PlatformMsg(const char* format, ...) {
  static char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  OutputDebugStringA(text);
}

extern "C" void PlatformAbortMsg(const char*, ...) {}
extern "C" void PlatformSetCursor(Platform*, i32) {}

extern "C" void PlatformOpenURL(Platform*, const char* url) {
  if (!url) return;
  int needed = MultiByteToWideChar(CP_UTF8, 0, url, -1, nullptr, 0);
  if (needed <= 0) return;
  wchar_t* wide = (wchar_t*)utCalloc((size_t)needed, sizeof(wchar_t));
  if (!wide) return;
  MultiByteToWideChar(CP_UTF8, 0, url, -1, wide, needed);
  ShellExecuteW(nullptr, nullptr, wide, nullptr, nullptr, SW_SHOW);
  utFree(wide);
}

extern "C" u64 PlatformPrecisionTimeCounter(void) {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return (u64)counter.QuadPart;
}

// Whole seconds and the rest apart, so that no product overflows: ticks times a
// million would pass the i64 range after about ten days at 10 MHz.
u64 WinTicksToMicroseconds(u64 ticks, u64 frequency) {
  if (frequency == 0) return 0;
  return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
}

extern "C" i64 PlatformPrecisionTimeDifference(u64 earlier) {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  u64 now = (u64)counter.QuadPart;
  // A counter from the future (a caller's stale value) counts as now, as on macOS.
  if (frequency.QuadPart <= 0 || now < earlier) return 0;
  return (i64)WinTicksToMicroseconds(now - earlier, (u64)frequency.QuadPart);
}

extern "C" i64 PlatformWallClockMs(void) {
  struct __timeb64 now;
  _ftime64_s(&now);
  return (i64)now.time * 1000 + now.millitm;
}

extern "C" f32 PlatformGetIdleTimeSecs(void) {
  LASTINPUTINFO info = {sizeof(LASTINPUTINFO), 0};
  if (!GetLastInputInfo(&info)) return 0;
  return (f32)(DWORD)(GetTickCount() - info.dwTime) / 1000.0f;
}

extern "C" PlatformTimerHandle PlatformSetSingleFireTimer(Platform* platform, f32 seconds, void* userData,
                                                          PlatformTimerCallback callback) {
  // ID 0: the system chooses a fresh one. A window-less timer asked for the ID
  // of a live one replaces it, so two timers with one user data would be one.
  UINT milliseconds = seconds > 0 ? (UINT)(seconds * 1000) : 0;
  UINT_PTR id = SetTimer(nullptr, 0, milliseconds, PlatformSingleFireTimerProc);
  globalSingleFireTimers.Push({userData, callback, id, platform});
  return (PlatformTimerHandle)id;
}

namespace {

// Index of the entry of a timer ID, or -1.
i32 WinFindTimerEntry(UINT_PTR timerId) {
  for (i32 i = 0; i < globalSingleFireTimers.size; i++)
    if (globalSingleFireTimers[i].timerId == timerId) return i;
  return -1;
}

// Removes one entry; the later entries move down, keeping their order.
void WinRemoveTimerEntry(i32 index) {
  memmove(&globalSingleFireTimers.data[index], &globalSingleFireTimers.data[index + 1],
          (size_t)(globalSingleFireTimers.size - index - 1) * sizeof(PlatformSingleFireTimerEntry));
  globalSingleFireTimers.size--;
}

}  // namespace

extern "C" void CALLBACK PlatformSingleFireTimerProc(HWND, UINT, UINT_PTR timerId, DWORD) {
  i32 found = WinFindTimerEntry(timerId);
  if (found < 0) return;
  KillTimer(nullptr, timerId);
  PlatformSingleFireTimerEntry entry = globalSingleFireTimers[found];
  if (entry.callback) entry.callback(entry.userData);
  // The callback may have added or cancelled timers: find the entry again.
  found = WinFindTimerEntry(timerId);
  if (found >= 0) WinRemoveTimerEntry(found);
}

// Stops a single-fire timer before it fires and forgets it.
extern "C" void PlatformInvalidateTimer(Platform*, PlatformTimerHandle timer) {
  UINT_PTR id = (UINT_PTR)timer;
  i32 found = id ? WinFindTimerEntry(id) : -1;
  if (found < 0) return;
  KillTimer(nullptr, id);
  WinRemoveTimerEntry(found);
}

// The editor's own frame timer drives it; no repeating timer is made here.
extern "C" PlatformTimerHandle PlatformSetIntervalTimer(Platform*, f32, void*, PlatformTimerCallback) {
  return nullptr;
}

extern "C" PlatformMutex PlatformCreateMutex(void) {
  CRITICAL_SECTION* section = (CRITICAL_SECTION*)utCalloc(1, sizeof(CRITICAL_SECTION));
  if (section) InitializeCriticalSection(section);
  return section;
}
extern "C" void PlatformEnterMutex(PlatformMutex mutex) {
  if (mutex) EnterCriticalSection((CRITICAL_SECTION*)mutex);
}
extern "C" void PlatformLeaveMutex(PlatformMutex mutex) {
  if (mutex) LeaveCriticalSection((CRITICAL_SECTION*)mutex);
}
extern "C" void PlatformDestroyMutex(PlatformMutex mutex) {
  if (!mutex) return;
  DeleteCriticalSection((CRITICAL_SECTION*)mutex);
  utFree(mutex);
}

// The folder that holds the DLL, ending in its separator.
extern "C" char* PlatformGetBundleDir(void) {
  char path[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameA(globalHInstance, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  char* last = strrchr(path, '\\');
  char* slash = strrchr(path, '/');
  if (slash && (!last || slash > last)) last = slash;
  if (last) last[1] = 0;
  size_t length = strlen(path);
  char* result = (char*)utMalloc(length + 1);
  if (result) memcpy(result, path, length + 1);
  return result;
}

extern "C" PlatformMappedFile PlatformOpenReadOnlyMappedFile(const char* path) {
  PlatformMappedFile mapped = {0, nullptr};
  if (!path) return mapped;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return mapped;
  LARGE_INTEGER size;
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= 0xFFFFFFFFll) {
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping) {
      void* data = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      if (data) {
        mapped.size = (u32)size.QuadPart;
        mapped.data = data;
      }
      CloseHandle(mapping);  // the view keeps the mapping alive
    }
  }
  CloseHandle(file);
  return mapped;
}

extern "C" void PlatformCloseReadOnlyMappedFile(PlatformMappedFile* file) {
  if (!file || !file->data) return;
  UnmapViewOfFile(file->data);
  file->data = nullptr;
  file->size = 0;
}
