#include "base/ut_file.h"

// POSIX bodies; the Windows ones are in platform/win/win_files.cpp.
#if !defined(_WIN32)
#include <stdio.h>

FILE* utOpenFile(const char* path, const char* mode) { return path && mode ? fopen(path, mode) : nullptr; }

// rename() replaces an existing target atomically.
bool utReplaceFile(const char* from, const char* to) { return from && to && rename(from, to) == 0; }

bool utRemoveFile(const char* path) { return path && remove(path) == 0; }
#endif
