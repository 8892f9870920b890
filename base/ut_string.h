#pragma once
// An owned heap text: zero-filled it is empty; its owner calls Free.
#include "base/ut_types.h"

struct String {
  i32 length;    // characters without the terminator
  i32 capacity;  // bytes allocated
  char* text;    // heap, zero-terminated; null while empty and never set

  // Replaces the text with a copy of s (null counts as empty); false when the
  // heap refuses, leaving the old text.
  bool Set(const char* s);
  // The text, or "" when none was ever set.
  const char* CStr() const { return text ? text : ""; }
  void Free();
};

// The decimal integer at the start of text as atoi reads it (leading white
// space, an optional sign, digits; 0 when there are none), but saturated to
// the i32 range instead of overflowing. end, when given, receives the first
// character after the digits (text itself when none were read).
i32 utParseIntSaturating(const char* text, const char** end);
