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
