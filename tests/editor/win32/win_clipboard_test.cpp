// The Windows clipboard bridge under wine: UTF-8 from the GUI becomes
// CF_UNICODETEXT and back, long text is cut at a character boundary, and it
// works without an editor window. Prints a line per case; non-zero on a failure.
#include "platform/win/win_os_layer.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "tests/support/case_checks.h"

static std::wstring SystemText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return L"<not opened>";
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (const wchar_t* w = data ? (const wchar_t*)GlobalLock(data) : nullptr) {
    text = w;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

static void PutSystemText(const wchar_t* text) {
  const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  memcpy(GlobalLock(block), text, bytes);
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  // A null owner is enough for this side: the test reads the text back itself.
  if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
  CloseClipboard();
}

// The GUI's UTF-8 reaches the system as UTF-16, without an editor window.
static void TextFromTheGuiReachesTheSystem() {
  PlatformToVexilSetClipboard(nullptr, "Cm7 \xE2\x99\xAD" "5 caf\xC3\xA9");
  CHECK(SystemText() == L"Cm7 \u266D5 caf\u00E9");
  CHECK(strcmp(PlatformToVexilGetClipboard(nullptr), "Cm7 \xE2\x99\xAD" "5 caf\xC3\xA9") == 0);
}

// Text another program put there comes back as UTF-8.
static void TextFromAnotherProgramComesBack() {
  PutSystemText(L"D\u266F4");
  CHECK(strcmp(PlatformToVexilGetClipboard(nullptr), "D\xE2\x99\xAF" "4") == 0);
}

// Too long for the GUI's buffer: cut before a character that would not fit whole.
static void LongTextIsCutAtACharacterBoundary() {
  std::wstring longText(1022, L'a');
  longText += L"\u00E9\u00E9";
  PutSystemText(longText.c_str());
  const char* got = PlatformToVexilGetClipboard(nullptr);
  CHECK(strlen(got) == 1022);
  CHECK(got[1021] == 'a');
}

// Nothing to set is ignored; an empty text empties the clipboard's text.
static void NothingIsIgnoredAndEmptyEmpties() {
  PutSystemText(L"Am");
  const std::string before = PlatformToVexilGetClipboard(nullptr);
  PlatformToVexilSetClipboard(nullptr, nullptr);
  CHECK(PlatformToVexilGetClipboard(nullptr) == before);
  CHECK(before == "Am");
  PlatformToVexilSetClipboard(nullptr, "");
  CHECK(strcmp(PlatformToVexilGetClipboard(nullptr), "") == 0);
}

int main() {
  const CheckedCase cases[] = {
      {"TextFromTheGuiReachesTheSystem", TextFromTheGuiReachesTheSystem},
      {"TextFromAnotherProgramComesBack", TextFromAnotherProgramComesBack},
      {"LongTextIsCutAtACharacterBoundary", LongTextIsCutAtACharacterBoundary},
      {"NothingIsIgnoredAndEmptyEmpties", NothingIsIgnoredAndEmptyEmpties},
  };
  return RunCheckedCases(cases);
}
