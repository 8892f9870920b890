/*
 * Converts between UTF-8 bytes and UTF-16 code units held one per 32-bit element. The two text
 * converters loop over the single-character decoder and encoder, adding or joining surrogate pairs
 * themselves. They stop with null at the first invalid character or lack of room, and what was
 * written to the buffer by then has no terminator. The Buffer variants run the same loops on
 * static storage.
 */
#include "base/ut_utf8.h"

i32 utDecodeUTF8Char(const char* text, u32* codePoint) {
  const u8* s = (const u8*)text;
  u8 lead = s[0];
  if (lead == 0) return 0;
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  }
  i32 length;
  u32 value;
  u8 low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // a surrogate code point
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    // Lead bytes 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could start nothing but
    // overlong forms, and those from 0xF5 up would exceed U+10FFFF.
    return -1;
  }
  // A continuation test fails on the terminator, so no read passes it.
  for (i32 k = 1; k < length; ++k) {
    u8 c = s[k];
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return -1;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (c & 0x3F);
  }
  *codePoint = value;
  return length;
}

i32 utEncodeUTF8Char(u32 c, char* out) {
  if (c < 0x80) {
    out[0] = (char)c;
    return 1;
  }
  if (c < 0x800) {
    out[0] = (char)(0xC0 + (c >> 6));
    out[1] = (char)(0x80 + (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = (char)(0xE0 + (c >> 12));
    out[1] = (char)(0x80 + ((c >> 6) & 0x3F));
    out[2] = (char)(0x80 + (c & 0x3F));
    return 3;
  }
  out[0] = (char)(0xF0 + (c >> 18));
  out[1] = (char)(0x80 + ((c >> 12) & 0x3F));
  out[2] = (char)(0x80 + ((c >> 6) & 0x3F));
  out[3] = (char)(0x80 + (c & 0x3F));
  return 4;
}

i32* utUTF8ToWChar(i32* buffer, const char* text, i32 n) {
  if (!buffer || !text || n <= 0) return nullptr;
  // A single element has room for the terminator alone, so just the empty text fits.
  if (n < 2) {
    if (*text) return nullptr;
    buffer[0] = 0;
    return buffer;
  }
  i32 out = 0;
  for (;;) {
    u32 value;
    i32 length = utDecodeUTF8Char(text, &value);
    if (length == 0) break;
    if (length < 0) return nullptr;
    if (value >= 0x10000) {
      if (out + 2 > n - 1) return nullptr;
      u32 v = value - 0x10000;
      // U+1F600 leaves v = 0xF600, which splits into 0xD83D and 0xDE00. The room check above
      // covers both halves, so a pair is not cut in two.
      buffer[out++] = (i32)(0xD800 | ((v >> 10) & 0x3FF));
      buffer[out++] = (i32)(0xDC00 | (v & 0x3FF));
    } else {
      if (out + 1 > n - 1) return nullptr;
      buffer[out++] = (i32)value;
    }
    text += length;
  }
  buffer[out] = 0;
  return buffer;
}

char* utWCharToUTF8(char* buffer, const i32* text, i32 n) {
  if (!buffer || !text || n <= 0) return nullptr;
  i32 out = 0;
  for (const i32* p = text; *p; ++p) {
    u32 c = (u32)*p;
    if (c >= 0xD800 && c <= 0xDBFF) {
      u32 low = (u32)p[1];
      // A high surrogate needs a low one next; the terminator is not one.
      if (low < 0xDC00 || low > 0xDFFF) return nullptr;
      c = ((c - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
      ++p;
    } else if ((c >= 0xDC00 && c <= 0xDFFF) || c > 0xFFFF) {
      return nullptr;  // an unpaired low surrogate, or no UTF-16 code unit
    }
    // Encoding into a local array first gives the length to check before anything reaches the
    // buffer.
    char bytes[4];
    i32 length = utEncodeUTF8Char(c, bytes);
    if (out + length > n - 1) return nullptr;
    for (i32 i = 0; i < length; ++i) buffer[out++] = bytes[i];
  }
  buffer[out] = 0;
  return buffer;
}

// Each direction has one buffer, so a result lasts until the next call in that direction, and
// concurrent callers would overwrite each other.
static i32 utUTF8ToWCharStatic[4096];
static char utWCharToUTF8Static[4096];

i32* utUTF8ToWCharBuffer(const char* text) { return utUTF8ToWChar(utUTF8ToWCharStatic, text, 4096); }

char* utWCharToUTF8Buffer(const i32* text) { return utWCharToUTF8(utWCharToUTF8Static, text, 4096); }
