// Item IDs against zlib's crc32, an independent CRC-32 with the same
// polynomial: crc32(seed, bytes) equals Dear ImGui's hash of bytes with seed.
#include <string.h>
#include <zlib.h>

#include "gui_fixture.h"

namespace {

u32 Crc(u32 seed, const void* data, size_t size) {
  return (u32)crc32((uLong)seed, (const Bytef*)data, (uInt)size);
}
u32 CrcText(u32 seed, const char* text) { return Crc(seed, text, strlen(text)); }

using IdTest = GuiFixture;

TEST_F(IdTest, TextIdsFollowTheTripleHashRule) {
  struct Case {
    const char* text;
    const char* hashedPart;  // what the oracle hashes
  };
  const Case cases[] = {
      {"Btn", "Btn"},
      {"", ""},
      {"Save###Btn", "###Btn"},
      {"###Btn", "###Btn"},
      {"a###b###c", "###c"},
      {"one#two##three", "one#two##three"},  // fewer than three # in a row
      {"x##", "x##"},                        // marker cut by the end of the text
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
  };
  for (u32 seed : {0u, 0x12345678u}) {
    Vexil::PushID(ctx, (unsigned int)seed);
    for (const Case& c : cases)
      EXPECT_EQ(Vexil::GetID(ctx, c.text), CrcText(seed, c.hashedPart)) << c.text << " seed " << seed;
    Vexil::PopID(ctx);
  }
  EXPECT_EQ(Vexil::GetID(ctx, "Save###Btn"), Vexil::GetID(ctx, "###Btn"));
  EXPECT_NE(Vexil::GetID(ctx, "Save###Btn"), Vexil::GetID(ctx, "Btn"));
}

TEST_F(IdTest, SizedTextIsHashedByteForByte) {
  // Dear ImGui 1.86 applies the marker to sized text too; the framework must not.
  const char* text = "Save###Btn";
  EXPECT_EQ(Vexil::GetID(ctx, text, text + strlen(text)), CrcText(0, text));
  EXPECT_NE(Vexil::GetID(ctx, text, text + strlen(text)), Vexil::GetID(ctx, "###Btn"));
  EXPECT_EQ(Vexil::GetID(ctx, text, text + 4), CrcText(0, "Save"));
  // No end, or an end not after begin: the zero-terminated text at begin.
  EXPECT_EQ(Vexil::GetID(ctx, text, text), Vexil::GetID(ctx, "###Btn"));
  EXPECT_EQ(Vexil::GetID(ctx, text, nullptr), Vexil::GetID(ctx, "###Btn"));
  EXPECT_EQ(Vexil::GetID(ctx, text + 4, text), Vexil::GetID(ctx, "###Btn"));
}

TEST_F(IdTest, PointerAndIntegerIdsHashPointerWidthBytes) {
  int object = 0;
  const void* p = &object;
  EXPECT_EQ(Vexil::GetID(ctx, p), Crc(0, &p, sizeof p));
  unsigned char ones[sizeof(void*)];
  memset(ones, 0xFF, sizeof ones);
  EXPECT_EQ(Vexil::GetID(ctx, -1), Crc(0, ones, sizeof ones));
  intptr_t five = 5;
  EXPECT_EQ(Vexil::GetID(ctx, 5), Crc(0, &five, sizeof five));
  // The integer and the pointer with the same value agree.
  EXPECT_EQ(Vexil::GetID(ctx, 5), Vexil::GetID(ctx, (const void*)(intptr_t)5));
}

TEST_F(IdTest, StackTopSeedsEveryHash) {
  u32 plain = Vexil::GetID(ctx, "Item");
  Vexil::PushID(ctx, "Panel");
  EXPECT_EQ(ctx->idStack[ctx->idStack.size - 1], CrcText(0, "Panel"));
  u32 inPanel = Vexil::GetID(ctx, "Item");
  EXPECT_EQ(inPanel, CrcText(CrcText(0, "Panel"), "Item"));
  EXPECT_NE(inPanel, plain);
  Vexil::PushID(ctx, 7);
  Vexil::PushID(ctx, &plain);
  EXPECT_EQ(ctx->idStack.size, 4);
  Vexil::PopID(ctx);
  Vexil::PopID(ctx);
  Vexil::PopID(ctx);
  EXPECT_EQ(Vexil::GetID(ctx, "Item"), plain);
}

TEST_F(IdTest, UnhashedPushAndTheBottomSeedStays) {
  Vexil::PushID(ctx, 5u);
  EXPECT_EQ(ctx->idStack[ctx->idStack.size - 1], 5u);
  EXPECT_EQ(Vexil::GetID(ctx, "x"), CrcText(5, "x"));
  Vexil::PopID(ctx);
  // Popping the bottom element is refused.
  Vexil::PopID(ctx);
  Vexil::PopID(ctx);
  ASSERT_EQ(ctx->idStack.size, 1);
  EXPECT_EQ(ctx->idStack[0], 0u);
  EXPECT_EQ(Vexil::GetID(ctx, "x"), CrcText(0, "x"));
}

TEST_F(IdTest, NullTextHashesAsEmpty) {
  EXPECT_EQ(Vexil::GetID(ctx, (const char*)nullptr), Vexil::GetID(ctx, ""));
  EXPECT_EQ(Vexil::GetID(ctx, (const char*)nullptr, (const char*)nullptr), Vexil::GetID(ctx, ""));
}

TEST_F(IdTest, WindowIdSeedsItsItems) {
  // Inside a window the window's own ID tops the stack, unhashed.
  u32 inWindow = 0;
  Frame([&] {
    Vexil::BeginWindow(ctx, 77u, TB::Rect{0, 0, 50, 50}, 0);
    inWindow = Vexil::GetID(ctx, "Vert");
    Vexil::EndWindow(ctx);
  });
  EXPECT_EQ(inWindow, CrcText(77, "Vert"));
}

}  // namespace
