#pragma once
// Formatted debug output to standard output, through one static 512-byte
// buffer (text beyond 511 characters is cut). Not for concurrent use.
#include <stdarg.h>

void utPrint(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void utPrintV(const char* format, va_list args);
