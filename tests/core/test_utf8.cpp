/*
 * Tests conversion between UTF-8 bytes and zero-terminated i32 arrays whose elements are UTF-16
 * code units, so characters above U+FFFF take two elements. Both directions give null for
 * malformed input or when the result and its terminator do not fit. The helpers surround the
 * output with guard values to show writes outside it.
 */
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/ut_utf8.h"

namespace {

// Decodes into a buffer of n elements guarded by sentinels on both sides;
// checks nothing is written outside it.
bool Decode(const char* text, i32 n, std::vector<i32>* out) {
  // One extra element on each side holds a guard value, so the room passed to the converter is
  // exactly n.
  std::vector<i32> storage((size_t)n + 2, 0x5A5A);
  i32* result = utUTF8ToWChar(storage.data() + 1, text, n);
  EXPECT_EQ(storage.front(), 0x5A5A);
  EXPECT_EQ(storage.back(), 0x5A5A);
  if (!result) return false;
  // On success the result is the caller's own buffer, not a new allocation.
  EXPECT_EQ(result, storage.data() + 1);
  out->clear();
  for (i32* p = result; *p; ++p) out->push_back(*p);
  return true;
}

// The input must end with a 0 element, because no length is passed to the converter.
bool Encode(const std::vector<i32>& elements, i32 n, std::string* out) {
  std::vector<char> storage((size_t)n + 2, '#');
  i32* text = (i32*)elements.data();
  char* result = utWCharToUTF8(storage.data() + 1, text, n);
  EXPECT_EQ(storage.front(), '#');
  EXPECT_EQ(storage.back(), '#');
  if (!result) return false;
  *out = result;
  return true;
}

}  // namespace

TEST(Utf8Test, DecodeTable) {
  struct Case {
    const char* text;
    // Counted in elements, terminator included, so a needs 2. U+1F600 needs 3: 0xF600 is left
    // after subtracting 0x10000, and its upper and lower ten bits give 0xD83D and 0xDE00.
    i32 n;
    bool ok;
    std::vector<i32> elements;
  } cases[] = {
      {"", 1, true, {}},
      {"a", 1, false, {}},
      {"a", 2, true, {0x61}},
      {"abc", 3, false, {}},
      {"abc", 4, true, {0x61, 0x62, 0x63}},
      {"\xC3\xA9", 2, true, {0xE9}},                     // é
      {"\xE2\x82\xAC", 2, true, {0x20AC}},               // €
      {"\xF0\x9F\x98\x80", 2, false, {}},                // U+1F600 needs two elements
      {"\xF0\x9F\x98\x80", 3, true, {0xD83D, 0xDE00}},
      {"x\xF0\x90\x80\x80", 4, true, {0x78, 0xD800, 0xDC00}},  // U+10000
      {"\xF4\x8F\xBF\xBF", 3, true, {0xDBFF, 0xDFFF}},   // U+10FFFF
      {"\xEF\xBF\xBF", 2, true, {0xFFFF}},
      {"\xC2\x80", 2, true, {0x80}},
      {"\xDF\xBF", 2, true, {0x7FF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " n=" + std::to_string(c.n));
    std::vector<i32> out;
    EXPECT_EQ(Decode(c.text, c.n, &out), c.ok);
    // On failure only the null result matters; the buffer's content is not checked.
    if (c.ok) {
      EXPECT_EQ(out, c.elements);
    }
  }
}

TEST(Utf8Test, InvalidUtf8GivesNull) {
  const char* bad[] = {
      "\x80",              // stray continuation
      "\xC0\xAF",          // overlong lead
      "\xC1\xBF",
      "\xC3",              // cut at the terminator
      "\xC3\x41",          // continuation missing
      "\xE0\x80\xAF",      // overlong three-byte
      "\xED\xA0\x80",      // a surrogate code point
      "\xE2\x82",          // cut
      "\xF0\x8F\xBF\xBF",  // overlong four-byte
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF5\x80\x80\x80",
      "\xFF",
      "\xF0\x9F\x98",      // cut before the last byte
      "ok\xE2\x28\xA1",
  };
  for (const char* text : bad) {
    std::vector<i32> out;
    // Room for 16 elements is ample, so null can only come from the bytes themselves. The address
    // is printed because the text is not valid UTF-8.
    EXPECT_FALSE(Decode(text, 16, &out)) << (const void*)text;
  }
}

TEST(Utf8Test, DecodeWithNoRoomWritesNothing) {
  i32 sentinel = 0x5A5A;
  // Even an empty string needs one element for its terminator, so no room means null rather than
  // an empty result.
  EXPECT_EQ(utUTF8ToWChar(&sentinel, "", 0), nullptr);
  EXPECT_EQ(utUTF8ToWChar(&sentinel, "abc", 0), nullptr);
  EXPECT_EQ(utUTF8ToWChar(&sentinel, "abc", -3), nullptr);
  EXPECT_EQ(sentinel, 0x5A5A);
  EXPECT_EQ(utUTF8ToWChar(nullptr, "a", 4), nullptr);
  EXPECT_EQ(utUTF8ToWChar(&sentinel, nullptr, 1), nullptr);
}

TEST(Utf8Test, EncodeTable) {
  struct Case {
    std::vector<i32> elements;
    // Counted in bytes, terminator included: 0xE9 becomes two bytes and needs 3, and a surrogate
    // pair becomes four bytes and needs 5.
    i32 n;
    bool ok;
    const char* bytes;
  } cases[] = {
      {{0}, 1, true, ""},
      {{0x61, 0}, 1, false, ""},
      {{0x61, 0}, 2, true, "a"},
      {{0xE9, 0}, 3, true, "\xC3\xA9"},
      {{0xE9, 0}, 2, false, ""},
      {{0x20AC, 0}, 4, true, "\xE2\x82\xAC"},
      {{0x20AC, 0}, 3, false, ""},
      {{0xD83D, 0xDE00, 0}, 5, true, "\xF0\x9F\x98\x80"},
      {{0xD83D, 0xDE00, 0}, 4, false, ""},
      {{0x41, 0xD800, 0xDC00, 0x42, 0}, 8, true, "A\xF0\x90\x80\x80" "B"},
      {{0xDBFF, 0xDFFF, 0}, 5, true, "\xF4\x8F\xBF\xBF"},
      {{0xDE00, 0}, 8, false, ""},          // unpaired low surrogate
      {{0xD83D, 0}, 8, false, ""},          // high surrogate at the terminator
      {{0xD83D, 0x41, 0}, 8, false, ""},    // high surrogate before a plain character
      {{0xD83D, 0xD83D, 0xDE00, 0}, 8, false, ""},
      {{0x1F600, 0}, 8, false, ""},         // not a UTF-16 code unit
      {{-1, 0}, 8, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::string out;
    EXPECT_EQ(Encode(c.elements, c.n, &out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.bytes);
    }
  }
}

TEST(Utf8Test, EncodeWithNoRoomWritesNothing) {
  // Valid input, so the null results below come from the missing room or buffer.
  i32 text[] = {0x61, 0};
  char sentinel = '#';
  EXPECT_EQ(utWCharToUTF8(&sentinel, text, 0), nullptr);
  EXPECT_EQ(sentinel, '#');
  EXPECT_EQ(utWCharToUTF8(nullptr, text, 4), nullptr);
}

TEST(Utf8Test, RoundTripThroughTheStaticBuffers) {
  // The last text mixes characters of one, two, three and four bytes, so both directions handle
  // each length and surrogate pairs.
  const char* texts[] = {"", "Channel 1", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9 \xF0\x9D\x84\x9E end"};
  for (const char* text : texts) {
    i32* wide = utUTF8ToWCharBuffer(text);
    ASSERT_NE(wide, nullptr);
    char* back = utWCharToUTF8Buffer(wide);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, text);
  }
  std::string longText(5000, 'a');
  EXPECT_EQ(utUTF8ToWCharBuffer(longText.c_str()), nullptr);
  // 4095 letters and the terminator make 4096 elements, which must still fit.
  std::string fits(4095, 'a');
  EXPECT_NE(utUTF8ToWCharBuffer(fits.c_str()), nullptr);
}
