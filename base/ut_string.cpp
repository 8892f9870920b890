/*
 * Manages an owned, reusable text block and parses integers that clamp instead of overflowing.
 */
#include "base/ut_string.h"

#include <stdint.h>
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
  // s may point into this same text. Such a tail fits the present capacity, so the block has not
  // moved, and memmove copes with the overlap.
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

i32 utParseIntSaturating(const char* text, const char** end) {
  if (end) *end = text;
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return 0;
  i64 v = 0;
  const i64 limit = negative ? -(i64)INT32_MIN : (i64)INT32_MAX;
  while (*p >= '0' && *p <= '9') {
    // Once at the limit, further digits are consumed but not added: 2147483648 gives 2147483647,
    // and end still passes the whole number.
    if (v < limit) v = v * 10 + (*p - '0');
    if (v > limit) v = limit;
    ++p;
  }
  if (end) *end = p;
  return (i32)(negative ? -v : v);
}
