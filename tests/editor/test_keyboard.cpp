// The on-screen keyboard: which notes its keys have, where they lie, the
// velocity of a press, and the notes a press and its release send.
#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <vector>

#include "editor/keyboard.h"
#include "tests/support/vexil_frame_fixture.h"
#include "vexil/vexil_style.h"

namespace {

std::vector<i32> Notes(const KeyboardLayout& l, bool black) {
  std::vector<i32> out;
  for (i32 i = 0; i < l.count; i++)
    if (l.keys[i].black == black) out.push_back(l.keys[i].note);
  return out;
}

struct RangeCase {
  i32 startOctave;
  i32 firstWhite, lastWhite, whiteCount;
  i32 firstBlack, lastBlack, blackCount;
  f32 stripWhites;  // strip width in white keys
};

TEST(KeyboardLayoutTest, KeyRangesPerStartOctave) {
  const RangeCase cases[] = {
      {3, 36, 119, 49, 37, 118, 35, 49},
      {0, 0, 83, 49, 1, 82, 35, 49},
      {2, 24, 107, 49, 25, 106, 35, 49},
      // Ends at the G of note 127: the strip stops with the white keys.
      {4, 48, 127, 47, 49, 126, 33, 47},
      // Octaves below note 0 are left out; their place stays empty.
      {-1, 0, 71, 42, 1, 70, 30, 49},
      {-40, 0, 0, 0, 0, 0, 0, 49},
      {40, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const RangeCase& c : cases) {
    KeyboardLayout l;
    LayOutKeyboard(&l, 700.0f, 100.0f, 8.0f, 60.0f, 7, c.startOctave);
    std::vector<i32> w = Notes(l, false), b = Notes(l, true);
    SCOPED_TRACE(c.startOctave);
    ASSERT_EQ((i32)w.size(), c.whiteCount);
    ASSERT_EQ((i32)b.size(), c.blackCount);
    if (c.whiteCount) {
      EXPECT_EQ(w.front(), c.firstWhite);
      EXPECT_EQ(w.back(), c.lastWhite);
    }
    if (c.blackCount) {
      EXPECT_EQ(b.front(), c.firstBlack);
      EXPECT_EQ(b.back(), c.lastBlack);
    }
    for (i32 i = 0; i < l.count; i++) {
      EXPECT_GE(l.keys[i].note, 0);
      EXPECT_LE(l.keys[i].note, 127);
    }
    EXPECT_FLOAT_EQ(l.stripWidth, c.stripWhites * 700.0f / 49.0f);
  }
}

TEST(KeyboardLayoutTest, KeyAndBlipPlacesInAnOctave) {
  // One octave 70 wide: white keys 10 wide, C..E slots 6, F..B slots 40/7.
  KeyboardLayout l;
  LayOutKeyboard(&l, 70.0f, 50.0f, 5.0f, 30.0f, 1, 5);
  ASSERT_EQ(l.count, 12);
  const f32 s1 = 6.0f, s2 = 40.0f / 7.0f;
  struct Place { i32 pitch; f32 keyX, keyW, blipX, blipW; };
  const Place places[] = {
      {0, 0, 10, 0, s1},           {2, 10, 10, 2 * s1, s1},        {4, 20, 10, 4 * s1, s1},
      {5, 30, 10, 30, s2},         {7, 40, 10, 30 + 2 * s2, s2},   {9, 50, 10, 30 + 4 * s2, s2},
      {11, 60, 10, 30 + 6 * s2, s2}, {1, s1, s1, s1, s1},          {3, 3 * s1, s1, 3 * s1, s1},
      {6, 30 + s2, s1, 30 + s2, s1}, {8, 30 + 3 * s2, s1, 30 + 3 * s2, s1}, {10, 30 + 5 * s2, s1, 30 + 5 * s2, s1},
  };
  for (const Place& p : places) {
    const KeyboardKey* key = nullptr;
    for (i32 i = 0; i < l.count; i++)
      if (l.keys[i].note == 60 + p.pitch) key = &l.keys[i];
    ASSERT_NE(key, nullptr) << p.pitch;
    SCOPED_TRACE(p.pitch);
    EXPECT_NEAR(key->rect.x, p.keyX, 1e-4);
    EXPECT_NEAR(key->rect.w, p.keyW, 1e-4);
    EXPECT_NEAR(key->blip.x, p.blipX, 1e-4);
    EXPECT_NEAR(key->blip.w, p.blipW, 1e-4);
    EXPECT_FLOAT_EQ(key->rect.y, 5.0f);
    EXPECT_FLOAT_EQ(key->rect.h, key->black ? 30.0f : 45.0f);
    EXPECT_FLOAT_EQ(key->blip.h, 5.0f);
  }
}

TEST(KeyboardLayoutTest, VelocityIsAlwaysANoteOnVelocity) {
  struct { f32 fraction; u8 velocity; } cases[] = {
      {0.0f, 1}, {0.004f, 1}, {-3.0f, 1}, {0.5f, 63}, {0.999f, 126}, {1.0f, 127}, {7.5f, 127}, {NAN, 1},
      {INFINITY, 127}, {-INFINITY, 1},
  };
  for (auto& c : cases) EXPECT_EQ(KeyboardVelocity(c.fraction), c.velocity) << c.fraction;
}

// The keyboard alone in one window of a bare GUI context, 700 x 100 at (0, 0):
// white keys 100 / 7 wide, keys from y = unit.
struct KeyboardFrames : VexilFrameFixture {
  VexilStyle style{};
  bool notesOn[128] = {}, keyswitch[128] = {}, blips[128] = {}, scale[12] = {};
  KeyboardPress press{0, -1, -1};
  i32 octave = 3;
  std::vector<MidiMessage> sent;

  void SetUp() override {
    VexilFrameFixture::SetUp();
    ctx->io.displayWidth = 700;
    ctx->io.displayHeight = 100;
    style.context = ctx;
    style.Resize(700, 100);
  }
  void Step() {
    Frame([&] {
      Vexil::BeginWindow(ctx, TB::Rect{0, 0, 700, 100}, "Keyboard", VexilWindowFlags::NoPadding);
      MidiMessage m[2];
      i32 n = MidiKeyboard(&style, 77, TB::Rect{0, 0, 700, 100}, 7, octave, notesOn, keyswitch, blips, scale, press, m);
      for (i32 i = 0; i < n; i++) sent.push_back(m[i]);
      Vexil::EndWindow(ctx);
    });
  }
  void Button(int b, bool down) { ctx->io.mouseDown[b] = down; }
  f32 KeyTop() const { return style.unit; }
  f32 WhiteX(i32 i) const { return (i + 0.5f) * 100.0f / 7.0f; }
};

TEST_F(KeyboardFrames, PressSendsOneNoteOnAndReleaseEndsThatNote) {
  const f32 height = 100.0f - KeyTop();
  MouseAt(WhiteX(9), KeyTop() + height * 0.75f);  // the E of octave 1: note 52
  Step();
  Button(0, true);
  Step();
  EXPECT_TRUE(sent.empty());  // the key becomes active in the next frame
  Step();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].status, 0x90);
  EXPECT_EQ(sent[0].data1, 52);
  EXPECT_EQ(sent[0].data2, (u8)(0.75f * 127.0f));
  // Held across an octave change and a move to another key: nothing new.
  octave = 4;
  MouseAt(WhiteX(20), KeyTop() + 5);
  Step();
  Step();
  EXPECT_EQ(sent.size(), 1u);
  Button(0, false);
  Step();
  Step();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].status, 0x80);
  EXPECT_EQ(sent[1].data1, 52);  // the note that was sent, not the key's new note
  Step();
  Step();
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_EQ(press.soundingNote, -1);
}

TEST_F(KeyboardFrames, PressesAtTheTopEdgeOrBelowTheKeyStayNoteOns) {
  struct { f32 y; f32 yNext; u8 velocity; } cases[] = {
      {0.0f, 0.0f, 1},      // the key's very top edge
      {30.0f, 400.0f, 127},  // the pointer left the key below before the note went out
      {30.0f, -50.0f, 1},   // ...or above
  };
  for (auto& c : cases) {
    sent.clear();
    MouseAt(WhiteX(3), KeyTop() + c.y);
    Step();
    Button(0, true);
    Step();
    MouseAt(WhiteX(3), KeyTop() + c.yNext);
    Step();
    Button(0, false);
    Step();
    Step();
    ASSERT_EQ(sent.size(), 2u) << c.y;
    EXPECT_EQ(sent[0].status, 0x90);
    EXPECT_EQ(sent[0].data2, c.velocity) << c.y << " then " << c.yNext;
    EXPECT_EQ(sent[1].status, 0x80);
    EXPECT_EQ(sent[1].data1, sent[0].data1);
  }
}

TEST_F(KeyboardFrames, ABlackKeyWinsOverTheWhiteKeyBeneath) {
  // C# of octave 0 lies over C and D near the top of the keys.
  const f32 wk = 100.0f / 7.0f, s1 = wk * 3.0f / 5.0f;
  MouseAt(s1 * 1.5f, KeyTop() + 2.0f);
  Step();
  Button(0, true);
  Step();
  Step();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data1, 37);
}

TEST_F(KeyboardFrames, ReleaseOutsideTheKeyStillEndsTheNote) {
  MouseAt(WhiteX(0), 60);
  Step();
  Button(0, true);
  Step();
  Step();
  MouseAt(-1, -1);
  Button(0, false);
  Step();
  Step();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].status, 0x80);
  EXPECT_EQ(sent[1].data1, 36);
}

TEST_F(KeyboardFrames, TwoKeyboardsOnOneThreadKeepTheirOwnPress) {
  // A second instance's keyboard drawn in the same frames, with the same ID,
  // pressed on another key and let go later: each plays and ends its own note.
  std::unique_ptr<VexilContext> other(new VexilContext());
  VexilStyle otherStyle{};
  otherStyle.context = other.get();
  otherStyle.Resize(700, 100);
  other->io.displayWidth = 700;
  other->io.displayHeight = 100;
  other->io.mousePos = HMM_Vec2(WhiteX(9), 60);
  KeyboardPress otherPress{0, -1, -1};
  std::vector<MidiMessage> otherSent;
  auto both = [&] {
    Step();
    Vexil::Begin(other.get());
    Vexil::BeginWindow(other.get(), TB::Rect{0, 0, 700, 100}, "Keyboard", VexilWindowFlags::NoPadding);
    MidiMessage m[2];
    i32 n = MidiKeyboard(&otherStyle, 77, TB::Rect{0, 0, 700, 100}, 7, 3, notesOn, keyswitch, blips, scale,
                         otherPress, m);
    for (i32 i = 0; i < n; i++) otherSent.push_back(m[i]);
    Vexil::EndWindow(other.get());
    Vexil::End(other.get());
  };
  MouseAt(WhiteX(5), 60);
  both();
  Button(0, true);
  other->io.mouseDown[0] = true;
  both();
  both();
  Button(0, false);
  both();
  both();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].status, 0x90);
  EXPECT_EQ(sent[1].status, 0x80);
  EXPECT_EQ(sent[1].data1, sent[0].data1);
  ASSERT_EQ(otherSent.size(), 1u) << "the other key is still held";
  EXPECT_EQ(otherSent[0].status, 0x90);
  EXPECT_NE(otherSent[0].data1, sent[0].data1);
  other->io.mouseDown[0] = false;
  both();
  both();
  ASSERT_EQ(otherSent.size(), 2u);
  EXPECT_EQ(otherSent[1].status, 0x80);
  EXPECT_EQ(otherSent[1].data1, otherSent[0].data1);
  EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
