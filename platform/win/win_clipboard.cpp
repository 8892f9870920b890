// The clipboard bridge between the GUI framework and the Win32 clipboard:
// UTF-8 on the GUI side, CF_UNICODETEXT on the system's.
#include "platform/win/win_os_layer.h"

#include <string.h>

#include "base/ut_memory.h"
#include "core/corvane.h"

namespace {

// Text longer than this is cut (at a character boundary) when pasted.
constexpr int kClipboardTextBytes = 1024;

// The clipboard needs an owner window for SetClipboardData to succeed: the
// editor window of the instance (the GUI's user data), or else a hidden
// message-only window of this process.
HWND ClipboardOwner(void* userData) {
  Corvane* instance = (Corvane*)userData;
  Plugin* plugin = instance ? instance->plugin : nullptr;
  if (plugin && plugin->platform.os && plugin->platform.os->window) return plugin->platform.os->window;
  static HWND fallback = nullptr;
  if (!fallback || !IsWindow(fallback))
    fallback = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  return fallback;
}

bool OpenClipboardFor(void* userData) {
  HWND owner = ClipboardOwner(userData);
  // Another program may hold the clipboard for a moment.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(2);
  }
  return false;
}

// Copies UTF-8 into out (size bytes), cut before a partial character.
void CopyWhole(char* out, int size, const char* text, int length) {
  int n = length < size - 1 ? length : size - 1;
  if (n < length)
    while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) --n;
  memcpy(out, text, (size_t)n);
  out[n] = 0;
}

}  // namespace

extern "C" const char* PlatformToVexilGetClipboard(void* userData) {
  static char text[kClipboardTextBytes];
  text[0] = 0;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboardFor(userData)) return text;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const wchar_t* wide = data ? (const wchar_t*)GlobalLock(data) : nullptr;
  if (wide) {
    // The block's size bounds the text even when its terminator is missing.
    const SIZE_T units = GlobalSize(data) / sizeof(wchar_t);
    int length = 0;
    while ((SIZE_T)length < units && wide[length] && length < 0x100000) ++length;
    int bytes = length > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr) : 0;
    char* utf8 = bytes > 0 ? (char*)utMalloc((size_t)bytes) : nullptr;
    if (utf8 && WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8, bytes, nullptr, nullptr) == bytes)
      CopyWhole(text, (int)sizeof text, utf8, bytes);
    utFree(utf8);
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

extern "C" void PlatformToVexilSetClipboard(void* userData, const char* text) {
  if (!text) return;
  const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);  // with the terminator
  if (units <= 0) return;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)units * sizeof(wchar_t));
  if (!block) return;
  wchar_t* wide = (wchar_t*)GlobalLock(block);
  const bool converted = wide && MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, units) == units;
  if (wide) GlobalUnlock(block);
  if (!converted || !OpenClipboardFor(userData)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  // The system owns the block once it is on the clipboard.
  if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
  CloseClipboard();
}
