#include "base/ut_string.h"

#include <string.h>

#include "base/ut_memory.h"

bool String::Set(const char* s) {
  if (!s) s = "";
  size_t n = strlen(s);
  if (n > 0x7FFFFFF0u) return false;
  if (!text || (size_t)capacity < n + 1) {
    char* block = (char*)utRealloc(text, n + 1);
    if (!block) return false;
    text = block;
    capacity = (i32)(n + 1);
  }
  memmove(text, s, n + 1);
  length = (i32)n;
  return true;
}

void String::Free() {
  utFree(text);
  text = nullptr;
  length = 0;
  capacity = 0;
}
