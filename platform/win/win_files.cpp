// Files by UTF-8 path on Windows (the bodies of base/ut_file.h) and the
// UTF-8 / UTF-16 conversions of the Windows layer.
#include "platform/win/win_files.h"

#include "platform/win/win_os_layer.h"

#include <errno.h>
#include <stdio.h>

#include "base/ut_file.h"
#include "base/ut_memory.h"

// Converts text in two passes, one to measure and one to fill a zeroed heap block, and builds the
// path-based file calls on that. Each file call widens its UTF-8 arguments, passes them to the
// wide Windows or C runtime function and frees the copies before returning. A failed conversion
// becomes an ordinary failure result, so the system never sees a half-converted path.
wchar_t* WinWideFromUTF8(const char* text) {
  if (!text) return nullptr;
  // Length -1 counts the terminator too: "ab" needs 3 units and "" needs 1, so 0 can only mean
  // failure.
  int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (needed <= 0) return nullptr;
  wchar_t* wide = (wchar_t*)utCalloc((size_t)needed, sizeof(wchar_t));
  if (!wide) return nullptr;
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide, needed) != needed) {
    utFree(wide);
    return nullptr;
  }
  return wide;
}

char* WinUTF8FromWide(const wchar_t* text) {
  if (!text) return nullptr;
  // Without WC_ERR_INVALID_CHARS an unpaired surrogate would turn into U+FFFD, and the result
  // would name a different file.
  int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return nullptr;
  char* utf8 = (char*)utCalloc((size_t)needed, 1);
  if (!utf8) return nullptr;
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, utf8, needed, nullptr, nullptr) != needed) {
    utFree(utf8);
    return nullptr;
  }
  return utf8;
}

FILE* utOpenFile(const char* path, const char* mode) {
  wchar_t* widePath = WinWideFromUTF8(path);
  wchar_t* wideMode = WinWideFromUTF8(mode);
  FILE* file = nullptr;
  if (widePath && wideMode)
    file = _wfopen(widePath, wideMode);
  else
    errno = EINVAL;
  utFree(widePath);
  utFree(wideMode);
  return file;
}

// rename() refuses an existing target on Windows; MoveFileExW replaces it.
bool utReplaceFile(const char* from, const char* to) {
  wchar_t* wideFrom = WinWideFromUTF8(from);
  wchar_t* wideTo = WinWideFromUTF8(to);
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails, ending as EIO below.
  bool moved = wideFrom && wideTo && MoveFileExW(wideFrom, wideTo, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!moved) {
    // Read before the frees below, which could overwrite the thread's last error.
    DWORD error = GetLastError();
    errno = !wideFrom || !wideTo ? EINVAL
            : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
            : error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? EACCES
                                                                                : EIO;
  }
  utFree(wideFrom);
  utFree(wideTo);
  return moved;
}

bool utRemoveFile(const char* path) {
  wchar_t* wide = WinWideFromUTF8(path);
  // A file that does not exist also gives false.
  bool removed = wide && _wremove(wide) == 0;
  utFree(wide);
  return removed;
}
