#pragma once
// The native open and save dialogs of the preset files. Each platform layer
// implements them (platform/mac/mac_file_dialogs.mm, platform/win/
// win_file_dialogs.cpp); tests link a scripted fake. Both run modally on the
// GUI thread and must not be called while a GUI frame is being built.
//
// patterns: patternCount filter patterns such as "*.corvane", shown under
// description. The answer is the chosen path in UTF-8, in a buffer that the
// dialog code owns and reuses at its next call (not freed by the caller), or
// null when the user cancelled or the dialog could not be shown.
#include "base/ut_types.h"

const char* OpenFileDialog(const char* title, const char* defaultPath, i32 patternCount, const char* const* patterns,
                           const char* description, bool allowMultiple);
const char* SaveFileDialog(const char* title, const char* defaultPath, i32 patternCount, const char* const* patterns,
                           const char* description);
