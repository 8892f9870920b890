#pragma once
// UTF-8 and UTF-16 texts for the Windows calls that take wide characters
// (paths, file dialogs).
#include <wchar.h>

// A heap copy in UTF-16 (free with utFree), or null for invalid UTF-8 or
// when the heap refuses.
wchar_t* WinWideFromUTF8(const char* text);
// A heap copy in UTF-8 (free with utFree), or null for an unpaired surrogate
// or when the heap refuses.
char* WinUTF8FromWide(const wchar_t* text);
