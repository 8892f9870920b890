// Long seeded sequences of hostile input against one text field, checking
// after every frame what must always hold: the caller's buffer stays within
// its size and valid UTF-8, the edit buffer never holds half a surrogate
// pair, and the cursor and selection sit on character boundaries.
#include <random>
#include <string>

#include "tests/widgets/widget_fixture.h"

namespace {

// Returns false on a stray continuation byte or a lead byte that starts no sequence. A text cut
// off inside a sequence fails too: the terminating zero is no continuation byte, so the inner loop
// stops there and never reads past the end.
bool ValidUtf8(const char* s) {
  const unsigned char* p = (const unsigned char*)s;
  while (*p) {
    int n = *p < 0x80 ? 1 : (*p >= 0xC2 && *p <= 0xDF) ? 2 : (*p >= 0xE0 && *p <= 0xEF) ? 3 : (*p >= 0xF0 && *p <= 0xF4) ? 4 : 0;
    if (n == 0) return false;
    for (int k = 1; k < n; ++k)
      if ((p[k] & 0xC0) != 0x80) return false;
    p += n;
  }
  return true;
}

bool High(i32 u) { return u >= 0xD800 && u <= 0xDBFF; }
bool Low(i32 u) { return u >= 0xDC00 && u <= 0xDFFF; }

// A clipboard the test can look into. Both callbacks get the Clip back through the context's user
// pointer; Get hands out the string's own storage, so its result holds only until text next
// changes.
struct Clip {
  std::string text;
  static const char* Get(void* u) { return ((Clip*)u)->text.c_str(); }
  static void Set(void* u, const char* t) { ((Clip*)u)->text = t; }
};

class TextInputSequenceTest : public WidgetFixture, public ::testing::WithParamInterface<unsigned> {};

TEST_P(TextInputSequenceTest, InvariantsHoldAfterEveryFrame) {
  UseFont(16.0f);
  // The generator's raw output is reduced with a modulo. The standard fixes what mt19937 yields
  // for a seed, so a failing seed and frame number can be replayed.
  std::mt19937 rng(GetParam());
  auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
  Clip clip;
  ctx->userData = &clip;
  ctx->io.getClipboard = Clip::Get;
  ctx->io.setClipboard = Clip::Set;

  const TB::Rect rect = {10, 10, 300, 24};
  const u32 id = 42;
  char block[256];
  // The pattern marks bytes the field must not touch. The largest size passed is 200, so bytes 200
  // to 255 must still hold 0x5A after each frame.
  memset(block, 0x5A, sizeof block);
  block[0] = 0;
  // The size changes from frame to frame while the block stays, so the text already there can be
  // longer than the size now passed. Size 1 has room for the terminator alone.
  const int sizes[] = {64, 64, 64, 16, 7, 1, 200};
  // 0xD83D and 0xDE00 are the two halves of one emoji, drawn independently, so halves arrive
  // alone, reversed or split across frames. 0x10000 and above do not fit a UTF-16 unit.
  const i32 typedPool[] = {'a', 'Z', '7', ' ', '.', 0xE9, 0x20AC, 0xD83D, 0xDE00, 0xDBFF, 0xDC00, 0xF700,
                           '\n', '\t', 0x7F, 0x10000, 0x10009, -3, 0xFFFF};
  const char* clipPool[] = {"", "abc", "\xf0\x9f\x98\x80", "x\xf0\x9f\x98\x80y\xf0\x9f\x98\x80", "\xff\xfe",
                            "\xed\xa0\x80", "line\nfeed", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"};
  const int keys[] = {VexilKey::Backspace, VexilKey::Delete, VexilKey::Left, VexilKey::Right, VexilKey::Home,
                      VexilKey::End, VexilKey::C, VexilKey::X, VexilKey::V, VexilKey::Z, VexilKey::Y,
                      VexilKey::A, VexilKey::Enter, VexilKey::Tab};
  std::string longClip;
  // 70 emoji make 280 bytes, more than the whole block can hold.
  for (int i = 0; i < 70; ++i) longClip += "\xf0\x9f\x98\x80";

  int writes = 0, focusedFrames = 0;
  for (int frame = 0; frame < 1500; ++frame) {
    const int size = sizes[pick(7)];
    if (pick(4) == 0) clip.text = pick(8) == 0 ? longClip : clipPool[pick(8)];
    ctx->io.keyCommand = pick(3) == 0;
    ctx->io.keyShift = pick(3) == 0;
    if (pick(2)) Press(keys[pick(14)]);
    if (pick(2)) {
      // At most 15 of the 16 entries are filled, so a zero follows the last typed character.
      int n = 1 + pick(15);
      for (int i = 0; i < 16; ++i) ctx->io.typedChars[i] = i < n ? typedPool[pick(19)] : 0;
    }
    Left(pick(3) == 0);
    MouseAt(pick(8) == 0 ? 350.0f : 10.0f + (f32)pick(300), 20.0f);
    ctx->nowMs += 20;

    const std::string before = block;
    Frame([&] { Vexil::SingleLineTextInput(ctx, rect, id, nullptr, block, size, 0, 0x42); });

    // A frame that writes the buffer writes at most this frame's size.
    if (before != block) {
      // Checked only after a write: 50 bytes written at size 64 may rightly remain in a later
      // frame that passes size 7.
      ASSERT_LT(strlen(block), (size_t)size) << "frame " << frame;
      ++writes;
    }
    if (ctx->focusedTextInput == id) ++focusedFrames;
    for (size_t i = 200; i < sizeof block; ++i) ASSERT_EQ(block[i], 0x5A) << "frame " << frame;
    ASSERT_TRUE(ValidUtf8(block)) << "frame " << frame;
    // The two malformed texts can come straight from clipPool; other clipboard contents must pass
    // the check.
    ASSERT_TRUE(ValidUtf8(clip.text.c_str()) || clip.text == "\xff\xfe" || clip.text == "\xed\xa0\x80")
        << "frame " << frame;
    const i32 len = ctx->textEditLength;
    const i32* u = ctx->textEditBuffer.data;
    ASSERT_GE(len, 0);
    ASSERT_LE(len, Vexil::TextInputMaxUnits);
    ASSERT_EQ(u[len], 0);
    for (i32 i = 0; i < len; ++i) {
      if (High(u[i])) {
        ASSERT_TRUE(i + 1 < len && Low(u[i + 1])) << "lone high half, frame " << frame;
      }
      if (Low(u[i])) {
        ASSERT_TRUE(i > 0 && High(u[i - 1])) << "lone low half, frame " << frame;
      }
    }
    const STB_TexteditState& st = ctx->textEditState;
    // Each position is checked by itself, because stb_textedit lets a selection run backwards,
    // with its end before its start.
    for (int pos : {st.cursor, st.select_start, st.select_end}) {
      ASSERT_GE(pos, 0);
      ASSERT_LE(pos, len);
      if (pos > 0 && pos < len) {
        ASSERT_FALSE(High(u[pos - 1]) && Low(u[pos])) << "inside a pair, frame " << frame;
      }
    }
  }
  // The sequence must really have edited: focused most of the time, many writes.
  EXPECT_GT(focusedFrames, 500);
  EXPECT_GT(writes, 100);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TextInputSequenceTest, ::testing::Values(1u, 2u, 3u, 20261221u));

}  // namespace
