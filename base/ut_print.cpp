/*
 * Formats into one static buffer, then writes it to standard output; utPrint packs its arguments
 * and hands them to utPrintV.
 */
#include "base/ut_print.h"

#include <stdio.h>

#include "base/ut_sprintf.h"

static char utPrintBuffer[512];

void utPrintV(const char* format, va_list args) {
  stbsp_vsnprintf(utPrintBuffer, (int)sizeof(utPrintBuffer), format ? format : "", args);
  fputs(utPrintBuffer, stdout);
}

void utPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  utPrintV(format, args);
  va_end(args);
}
