#pragma once
// Files named by UTF-8 paths on every platform. On Windows the path is
// converted to UTF-16 and the wide-character C runtime and kernel calls are
// used, so names outside the system's ANSI code page work (the Windows
// bodies live in platform/win/win_files.cpp).
#include <stdio.h>

// fopen with a UTF-8 path; null on failure with errno set.
FILE* utOpenFile(const char* path, const char* mode);

// Moves the file from over to, replacing a file already there in one step
// (both in the same folder). False on failure with errno set; to is then
// untouched.
bool utReplaceFile(const char* from, const char* to);

// Deletes a file; false on failure.
bool utRemoveFile(const char* path);
