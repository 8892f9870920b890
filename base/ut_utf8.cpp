#include "base/ut_utf8.h"

static bool utUTF8IsContinuation(u8 byte) { return (byte & 0xC0) == 0x80; }

i32* utUTF8ToWChar(i32* buffer, const char* text, i32 n) {
  if (!buffer || !text || n <= 0) return nullptr;
  const u8* s = (const u8*)text;
  if (n < 2) {
    if (*s) return nullptr;
    buffer[0] = 0;
    return buffer;
  }
  i32 out = 0;
  while (*s) {
    u8 lead = s[0];
    u32 value;
    i32 length;
    if (lead < 0x80) {
      value = lead;
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      if (!utUTF8IsContinuation(s[1])) return nullptr;
      value = ((u32)(lead & 0x1F) << 6) | (s[1] & 0x3F);
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      u8 b2 = s[1];
      if (!utUTF8IsContinuation(b2)) return nullptr;
      if (lead == 0xE0 && b2 < 0xA0) return nullptr;  // overlong
      if (lead == 0xED && b2 >= 0xA0) return nullptr; // a surrogate code point
      if (!utUTF8IsContinuation(s[2])) return nullptr;
      value = ((u32)(lead & 0x0F) << 12) | ((u32)(b2 & 0x3F) << 6) | (s[2] & 0x3F);
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      u8 b2 = s[1];
      if (!utUTF8IsContinuation(b2)) return nullptr;
      if (lead == 0xF0 && b2 < 0x90) return nullptr;  // overlong
      if (lead == 0xF4 && b2 >= 0x90) return nullptr; // above U+10FFFF
      if (!utUTF8IsContinuation(s[2]) || !utUTF8IsContinuation(s[3])) return nullptr;
      value = ((u32)(lead & 0x07) << 18) | ((u32)(b2 & 0x3F) << 12) | ((u32)(s[2] & 0x3F) << 6) |
              (s[3] & 0x3F);
      length = 4;
    } else {
      return nullptr;
    }
    // A continuation test fails on the terminator, so no read passes it.
    if (value >= 0x10000) {
      if (out + 2 > n - 1) return nullptr;
      u32 v = value - 0x10000;
      buffer[out++] = (i32)(0xD800 | ((v >> 10) & 0x3FF));
      buffer[out++] = (i32)(0xDC00 | (v & 0x3FF));
    } else {
      if (out + 1 > n - 1) return nullptr;
      buffer[out++] = (i32)value;
    }
    s += length;
  }
  buffer[out] = 0;
  return buffer;
}

char* utWCharToUTF8(char* buffer, const i32* text, i32 n) {
  if (!buffer || !text || n <= 0) return nullptr;
  i32 out = 0;
  for (const i32* p = text; *p; ++p) {
    u32 c = (u32)*p;
    u8 bytes[4];
    i32 length;
    if (c < 0x80) {
      bytes[0] = (u8)c;
      length = 1;
    } else if (c < 0x800) {
      bytes[0] = (u8)(0xC0 + (c >> 6));
      bytes[1] = (u8)(0x80 + (c & 0x3F));
      length = 2;
    } else if (c >= 0xD800 && c <= 0xDBFF) {
      u32 low = (u32)p[1];
      // A high surrogate needs a low one next; the terminator is not one.
      if (low < 0xDC00 || low > 0xDFFF) return nullptr;
      u32 v = ((c - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
      bytes[0] = (u8)(0xF0 + (v >> 18));
      bytes[1] = (u8)(0x80 + ((v >> 12) & 0x3F));
      bytes[2] = (u8)(0x80 + ((v >> 6) & 0x3F));
      bytes[3] = (u8)(0x80 + (v & 0x3F));
      length = 4;
      ++p;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return nullptr;
    } else if (c <= 0xFFFF) {
      bytes[0] = (u8)(0xE0 + (c >> 12));
      bytes[1] = (u8)(0x80 + ((c >> 6) & 0x3F));
      bytes[2] = (u8)(0x80 + (c & 0x3F));
      length = 3;
    } else {
      return nullptr;  // not a UTF-16 code unit
    }
    if (out + length > n - 1) return nullptr;
    for (i32 i = 0; i < length; ++i) buffer[out++] = (char)bytes[i];
  }
  buffer[out] = 0;
  return buffer;
}

static i32 utUTF8ToWCharStatic[4096];
static char utWCharToUTF8Static[4096];

i32* utUTF8ToWCharBuffer(const char* text) { return utUTF8ToWChar(utUTF8ToWCharStatic, text, 4096); }

char* utWCharToUTF8Buffer(const i32* text) { return utWCharToUTF8(utWCharToUTF8Static, text, 4096); }
