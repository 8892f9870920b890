// The preset dialogs on Windows: the common open and save dialogs, in their
// wide-character forms so that any file name comes back intact (as UTF-8).
#include "editor/file_dialogs.h"

#include "platform/win/win_os_layer.h"

#include <commdlg.h>
#include <string.h>

#include "base/ut_memory.h"
#include "base/ut_string.h"
#include "platform/win/win_files.h"

namespace {

// The answer of the last dialog, owned here (see editor/file_dialogs.h).
String winDialogAnswer{};

constexpr DWORD WinPathUnits = 32768;  // the longest path Windows knows

// The filter: "description\0pattern;pattern\0\0" in UTF-16; a heap block.
wchar_t* WinFilter(i32 count, const char* const* patterns, const char* description) {
  size_t units = 0;
  wchar_t* wideDescription = WinWideFromUTF8(description && description[0] ? description : "Files");
  if (!wideDescription) return nullptr;
  wchar_t* widePatterns[8] = {};
  if (count > 8) count = 8;
  size_t patternUnits = 0;
  for (i32 i = 0; i < count && patterns; i++) {
    widePatterns[i] = WinWideFromUTF8(patterns[i] ? patterns[i] : "");
    if (widePatterns[i]) patternUnits += wcslen(widePatterns[i]) + 1;
  }
  units = wcslen(wideDescription) + 1 + (patternUnits ? patternUnits : 4) + 1;
  wchar_t* filter = (wchar_t*)utCalloc(units, sizeof(wchar_t));
  if (filter) {
    wchar_t* at = filter;
    wcscpy(at, wideDescription);
    at += wcslen(wideDescription) + 1;
    bool any = false;
    for (i32 i = 0; i < count; i++) {
      if (!widePatterns[i] || !widePatterns[i][0]) continue;
      if (any) *at++ = L';';
      wcscpy(at, widePatterns[i]);
      at += wcslen(widePatterns[i]);
      any = true;
    }
    if (!any) {
      wcscpy(at, L"*.*");
      at += 3;
    }
    // The terminator of the pattern and of the list are already zero.
  }
  for (wchar_t* pattern : widePatterns) utFree(pattern);
  utFree(wideDescription);
  return filter;
}

// The extension the save dialog adds when the user types none: the first
// pattern's, without "*.".
wchar_t* WinDefaultExtension(i32 count, const char* const* patterns) {
  if (count < 1 || !patterns || !patterns[0]) return nullptr;
  const char* pattern = patterns[0];
  if (pattern[0] == '*' && pattern[1] == '.') pattern += 2;
  if (!pattern[0] || strchr(pattern, '*') || strchr(pattern, '?')) return nullptr;
  return WinWideFromUTF8(pattern);
}

// The window the dialog belongs to: the top-level window of the active one,
// so that the host window stays behind the dialog while it is open.
HWND WinDialogOwner() {
  HWND active = GetActiveWindow();
  return active ? GetAncestor(active, GA_ROOT) : nullptr;
}

const char* WinRunDialog(bool save, const char* title, const char* defaultPath, i32 patternCount,
                         const char* const* patterns, const char* description) {
  wchar_t* file = (wchar_t*)utCalloc(WinPathUnits, sizeof(wchar_t));
  wchar_t* filter = WinFilter(patternCount, patterns, description);
  wchar_t* wideTitle = WinWideFromUTF8(title ? title : "");
  wchar_t* extension = save ? WinDefaultExtension(patternCount, patterns) : nullptr;
  wchar_t* initialFolder = nullptr;
  const char* answer = nullptr;
  if (file && filter && wideTitle) {
    // A default path ending in a separator names the starting folder, else a file.
    if (defaultPath && defaultPath[0]) {
      size_t length = strlen(defaultPath);
      char last = defaultPath[length - 1];
      wchar_t* wide = WinWideFromUTF8(defaultPath);
      if (wide && (last == '/' || last == '\\'))
        initialFolder = wide;
      else if (wide) {
        if (wcslen(wide) < WinPathUnits) wcscpy(file, wide);
        utFree(wide);
      }
    }
    OPENFILENAMEW dialog;
    memset(&dialog, 0, sizeof dialog);
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = WinDialogOwner();
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = WinPathUnits;
    dialog.lpstrInitialDir = initialFolder;
    dialog.lpstrTitle = wideTitle;
    dialog.lpstrDefExt = extension;
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                   (save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (chosen && file[0]) {
      char* utf8 = WinUTF8FromWide(file);
      if (utf8 && winDialogAnswer.Set(utf8)) answer = winDialogAnswer.CStr();
      utFree(utf8);
    }
  }
  utFree(initialFolder);
  utFree(extension);
  utFree(wideTitle);
  utFree(filter);
  utFree(file);
  return answer;
}

}  // namespace

// One file is loaded at a time: multiple selection is not offered.
const char* OpenFileDialog(const char* title, const char* defaultPath, i32 patternCount, const char* const* patterns,
                           const char* description, bool allowMultiple) {
  return WinRunDialog(false, title, defaultPath, patternCount, patterns, description);
}

const char* SaveFileDialog(const char* title, const char* defaultPath, i32 patternCount, const char* const* patterns,
                           const char* description) {
  return WinRunDialog(true, title, defaultPath, patternCount, patterns, description);
}
