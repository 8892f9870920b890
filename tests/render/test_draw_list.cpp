// The framework's own draw-list geometry and its atlas that never frees
// borrowed font data.
#include <math.h>

#include <cmath>
#include <stdlib.h>
#include <string.h>

#include "render_fixture.h"

using namespace Vexil;

namespace {

// Checks path building, clip rects, box outlines and font pushes directly on an ImDrawList,
// without a renderer or an OpenGL context. The fixture resets the list and pushes the full clip
// rect, giving each test a started frame with one entry on the clip stack. Table-driven tests
// clear the path before each case, because points would otherwise pile up in the shared list. The
// tests outside the fixture build their own atlas or list, since they look at ownership of font
// data and at values straight after construction.
struct DrawListTest : ::testing::Test {
  Vexil::ImDrawList list;
  void SetUp() override {
    list.ResetForNewFrame();
    list._ClipRectStack.push_back(GNullClipRect);
  }
};

// Angles count in twelfths of a full turn, and the circle has two points per twelfth. A normal
// range therefore gives 2 * (max - min) + 1 points, both ends included: 0 to 3 gives 7, and 9 to
// 21 gives 25.
struct ArcCase {
  const char* name;
  int minTwelfth, maxTwelfth;
  float radius;
  int points;
  ImVec2 first, last;  // relative to the centre
};

// Twelfth 0 points along +x and twelfth 3 along +y, so 6 to 9 runs from the left to the top with y
// pointing down. Twelfth -3 must land where 9 does, at (0, -1). An empty range wins over radius 0:
// the last case adds no point, not even the centre.
const ArcCase kArcs[] = {
    {"quarter circle", 0, 3, 10.0f, 7, ImVec2(10, 0), ImVec2(0, 10)},
    {"top-left corner", 6, 9, 2.0f, 7, ImVec2(-2, 0), ImVec2(0, -2)},
    {"full turn wraps the table", 9, 21, 1.0f, 25, ImVec2(0, -1), ImVec2(0, -1)},
    {"one point", 4, 4, 1.0f, 1, ImVec2(-0.5f, 0.8660254f), ImVec2(-0.5f, 0.8660254f)},
    {"negative twelfths wrap", -3, 0, 1.0f, 7, ImVec2(0, -1), ImVec2(1, 0)},
    {"radius 0 is the centre once", 0, 12, 0.0f, 1, ImVec2(0, 0), ImVec2(0, 0)},
    {"maximum below minimum", 3, 2, 10.0f, 0, ImVec2(0, 0), ImVec2(0, 0)},
    {"radius 0 with an empty range", 3, 2, 0.0f, 0, ImVec2(0, 0), ImVec2(0, 0)},
};

TEST_F(DrawListTest, PathArcToFastUsesTheTwentyFourPointCircle) {
  const ImVec2 centre(100, 50);
  for (const ArcCase& c : kArcs) {
    SCOPED_TRACE(c.name);
    list.PathClear();
    list.PathArcToFast(centre, c.radius, c.minTwelfth, c.maxTwelfth);
    ASSERT_EQ(list._Path.Size, c.points);
    // An empty path has no first or last point to read.
    if (c.points == 0) continue;
    EXPECT_NEAR(list._Path[0].x, centre.x + c.first.x, 1e-4);
    EXPECT_NEAR(list._Path[0].y, centre.y + c.first.y, 1e-4);
    EXPECT_NEAR(list._Path.back().x, centre.x + c.last.x, 1e-4);
    EXPECT_NEAR(list._Path.back().y, centre.y + c.last.y, 1e-4);
    // Every point lies on the circle, 15 degrees apart.
    for (int i = 1; i < list._Path.Size; i++) {
      const float dx = list._Path[i].x - list._Path[i - 1].x, dy = list._Path[i].y - list._Path[i - 1].y;
      // The chord between neighbours is 2r times the sine of half the 15 degree step, and half of
      // it is pi / 24. For radius 10 that is about 2.61; for radius 0 the loop has no pair to
      // compare.
      EXPECT_NEAR(sqrtf(dx * dx + dy * dy), 2.0f * c.radius * sinf(3.14159265f / 24.0f), 1e-4);
    }
  }
}

// Both corner masks must give the same square path when the rounding is zero or negative. The path
// holds a point one unit beyond the top-right corner, (11, 0), before the corner itself, which
// makes five points instead of four.
TEST_F(DrawListTest, UnroundedPathRectHasFivePoints) {
  for (int corners : {0, 15}) {
    for (float rounding : {0.0f, -3.0f}) {
      list.PathClear();
      list.PathRect(ImVec2(0, 0), ImVec2(10, 5), rounding, corners);
      const ImVec2 expected[5] = {ImVec2(0, 0), ImVec2(11, 0), ImVec2(10, 0), ImVec2(10, 5), ImVec2(0, 5)};
      ASSERT_EQ(list._Path.Size, 5);
      for (int i = 0; i < 5; i++) {
        EXPECT_EQ(list._Path[i].x, expected[i].x) << i;
        EXPECT_EQ(list._Path[i].y, expected[i].y) << i;
      }
    }
  }
  list.PathClear();
  list.PathRect(ImVec2(0, 0), ImVec2(10, 10), 5.0f, 0);
  EXPECT_EQ(list._Path.Size, 5) << "rounding without corners draws square";
}

// A side shared by two rounded corners offers each of them half its length, otherwise the one
// corner gets all of it; one unit is then taken off, and the smallest of that and the requested
// rounding is the radius. With mask 3 on a 10 by 30 rect the width allows 10 / 2 - 1 = 4 and the
// height 30 - 1 = 29, so the radius is 4.
struct RoundedCase {
  const char* name;
  ImVec2 b;
  float rounding;
  int corners;
  float radius;  // expected corner radius
};

const RoundedCase kRounded[] = {
    {"all corners clamp to half the side minus one", ImVec2(10, 10), 20.0f, 15, 4.0f},
    {"a small rounding stays", ImVec2(10, 10), 2.0f, 15, 2.0f},
    {"one corner may take the whole side minus one", ImVec2(10, 10), 20.0f, 1, 9.0f},
    {"two top corners halve the width", ImVec2(10, 30), 20.0f, 3, 4.0f},
    {"two left corners halve the height", ImVec2(30, 10), 20.0f, 9, 4.0f},
};

TEST_F(DrawListTest, RoundedPathRectRadius) {
  for (const RoundedCase& c : kRounded) {
    SCOPED_TRACE(c.name);
    list.PathClear();
    list.PathRect(ImVec2(0, 0), c.b, c.rounding, c.corners);
    // Four arcs of 7 points; an unrounded corner contributes its point once.
    const int rounded = __builtin_popcount((unsigned)c.corners);
    // Mask 1 gives 7 + 3 = 10 points and mask 15 gives 28.
    ASSERT_EQ(list._Path.Size, rounded * 7 + (4 - rounded));
    // Bit 1 is the top-left corner, where the path starts, so indexes 0 and 6 are the two ends of
    // its arc.
    if (c.corners & 1) {
      // The top-left arc starts at angle 180 degrees of a circle around (r, r).
      EXPECT_NEAR(list._Path[0].x, 0.0f, 1e-4);
      EXPECT_NEAR(list._Path[0].y, c.radius, 1e-4);
      EXPECT_NEAR(list._Path[6].x, c.radius, 1e-4);
      EXPECT_NEAR(list._Path[6].y, 0.0f, 1e-4);
    }
  }
}

TEST_F(DrawListTest, SetClipRectReplacesTheTopWithoutPushing) {
  list._ClipRectStack.push_back(ImVec4(0, 0, 50, 50));
  // The second point lies left of the first, so the rect would have a negative width; it has to
  // become an empty one, 10 to 10, instead.
  list.SetClipRect(ImVec2(10, 10), ImVec2(5, 20));
  ASSERT_EQ(list._ClipRectStack.Size, 2);
  const ImVec4 top = list._ClipRectStack.back();
  EXPECT_EQ(top.x, 10);
  EXPECT_EQ(top.y, 10);
  EXPECT_EQ(top.z, 10) << "max x below min x collapses to min x";
  EXPECT_EQ(top.w, 20);
  // The command header keeps its own copy of the clip rect and must follow the top of the stack,
  // or later commands would be cut by the old one.
  EXPECT_EQ(list._CmdHeader.ClipRect.z, 10);
  list.SetClipRect(ImVec2(-100, -100), ImVec2(9000, 9000));
  EXPECT_EQ(list._ClipRectStack.back().x, -100) << "no intersection with the rect below";
  list.SetClipRectFullscreen();
  EXPECT_EQ(list._ClipRectStack.back().x, GNullClipRect.x);
  EXPECT_EQ(list._ClipRectStack.back().w, GNullClipRect.w);
  EXPECT_EQ(list._ClipRectStack.Size, 2);
}

// Each bar stops one thickness short of the next, so no corner is covered twice: the top bar
// starts at x 12 because the left one fills 10 to 12. The four areas 36 + 56 + 36 + 56 make 184,
// which is the outer 600 minus the inner 416.
TEST_F(DrawListTest, NonAABoxTilesTheOutlineWithFourQuads) {
  list.AddNonAABox(ImVec2(10, 20), ImVec2(30, 50), 0x00FFFFFF, 2.0f);  // alpha 0 is drawn all the same
  ASSERT_EQ(list.VtxBuffer.Size, 16);
  ASSERT_EQ(list.IdxBuffer.Size, 24);
  const ImVec2 expected[16] = {
      ImVec2(12, 20), ImVec2(30, 20), ImVec2(30, 22), ImVec2(12, 22),  // top
      ImVec2(30, 22), ImVec2(30, 50), ImVec2(28, 50), ImVec2(28, 22),  // right
      ImVec2(10, 48), ImVec2(28, 48), ImVec2(28, 50), ImVec2(10, 50),  // bottom
      ImVec2(12, 20), ImVec2(12, 48), ImVec2(10, 48), ImVec2(10, 20),  // left
  };
  for (int i = 0; i < 16; i++) {
    EXPECT_EQ(list.VtxBuffer[i].pos.x, expected[i].x) << i;
    EXPECT_EQ(list.VtxBuffer[i].pos.y, expected[i].y) << i;
    EXPECT_EQ(list.VtxBuffer[i].col, 0x00FFFFFFu);
    // Untextured shapes sample the atlas's white pixel, so the vertex colour comes through
    // unchanged.
    EXPECT_EQ(list.VtxBuffer[i].uv.x, list.WhitePixelUV().x);
  }
  const ImDrawIdx pattern[6] = {0, 1, 2, 0, 2, 3};
  for (int q = 0; q < 4; q++) {
    // Each quad is two triangles sharing the diagonal from corner 0 to corner 2, offset by four
    // vertices per quad; the last one uses 12 to 15.
    for (int k = 0; k < 6; k++) EXPECT_EQ(list.IdxBuffer[q * 6 + k], q * 4 + pattern[k]);
  }
}

TEST_F(DrawListTest, PushFontAndPopFontKeepTheTextureStackBalanced) {
  list.atlas.AddFontInPlace(binary_data::TextMeOneRegular_ttf, binary_data::TextMeOneRegular_ttfSize, 20.0f);
  list.atlas.Build();
  // Any recognisable number will do as the texture, because the list only stores the id and
  // nothing here draws with it.
  list.atlas.TexID = (ImTextureID)(intptr_t)42;
  ImFont* font = list.atlas.Fonts[0];
  const int depth = list._TextureIdStack.Size;
  list.PushFont(font);
  EXPECT_EQ(list._TextureIdStack.Size, depth + 1);
  EXPECT_EQ(list._CmdHeader.TextureId, (ImTextureID)(intptr_t)42);
  EXPECT_EQ(list.CurrentFont(), font);
  EXPECT_EQ(list.CurrentFontSize(), 20.0f);
  EXPECT_EQ(list.WhitePixelUV().x, list.atlas.TexUvWhitePixel.x);
  EXPECT_EQ(list.WhitePixelUV().y, list.atlas.TexUvWhitePixel.y);
  list.PopFont();
  EXPECT_EQ(list._TextureIdStack.Size, depth);
  EXPECT_EQ(list.CurrentFont(), font) << "the current font stays after the pop";
  list.PopFont();  // more pops than pushes are ignored
  EXPECT_EQ(list._TextureIdStack.Size, 0);
}

TEST(FontAtlas, ClearNeverFreesBorrowedFontData) {
  // Heap copies, so a free by the atlas would show up as a double free.
  const int size = binary_data::MontserratBold_ttfSize;
  unsigned char* face = (unsigned char*)malloc((size_t)size);
  memcpy(face, binary_data::MontserratBold_ttf, (size_t)size);
  {
    Vexil::ImFontAtlas atlas;
    ASSERT_NE(atlas.AddFontInPlace(face, size, 13.0f), nullptr);
    EXPECT_EQ(atlas.ConfigData[0].FontData, (void*)face) << "used in place, not copied";
    ASSERT_TRUE(atlas.Build());
    atlas.Clear();
    EXPECT_EQ(atlas.Fonts.Size, 0);
    EXPECT_EQ(atlas.ConfigData.Size, 0);
    EXPECT_EQ(0, memcmp(face, binary_data::MontserratBold_ttf, (size_t)size));
    // Adding the same block again after Clear proves that it is still usable, and gives the
    // destructor a borrowed block to deal with as well.
    ASSERT_NE(atlas.AddFontInPlace(face, size, 13.0f), nullptr);
    ASSERT_TRUE(atlas.Build());
  }  // the destructor hands the data back too
  EXPECT_EQ(0, memcmp(face, binary_data::MontserratBold_ttf, (size_t)size));
  free(face);
}

TEST(FontAtlas, DataTheAtlasAllocatedItselfIsFreed) {
  // The default font is decompressed into memory the atlas owns; under the
  // leak checker this shows that clearing frees it.
  Vexil::ImFontAtlas atlas;
  // No font was added, so Build has to supply the default one, hence the single font afterwards.
  ASSERT_TRUE(atlas.Build());
  EXPECT_EQ(atlas.Fonts.Size, 1);
  atlas.Clear();
  EXPECT_EQ(atlas.ConfigData.Size, 0);
}

TEST(DrawListLifetime, CreationValues) {
  Vexil::ImDrawList list;
  EXPECT_TRUE(list.antiAliasedLines);
  EXPECT_TRUE(list.antiAliasedShapes);
  EXPECT_EQ(list.CurveTessellationTolerance(), 1.25f);
  EXPECT_EQ(list.fillFringeWidth, 1.0f);
  EXPECT_EQ(list.lineFringeWidth, 1.0f);
  EXPECT_EQ(list.CurrentFont(), nullptr);
  EXPECT_EQ(list.owner, nullptr);
  EXPECT_FALSE(list.resized);
  EXPECT_EQ(list.fontTexture, 0u);
  EXPECT_EQ(GNullClipRect.x, -8192.0f);
  EXPECT_EQ(GNullClipRect.w, 8192.0f);
  // Rounded shapes need the circle tessellation tables.
  list.ResetForNewFrame();
  // This test does not use the fixture, so it has to push the frame's clip rect itself before
  // drawing.
  list._ClipRectStack.push_back(GNullClipRect);
  list.AddCircle(ImVec2(50, 50), 20.0f, 0xFFFFFFFF);
  list.AddRectFilled(ImVec2(0, 0), ImVec2(40, 40), 0xFFFFFFFF, 6.0f, 15);
  EXPECT_GT(list.VtxBuffer.Size, 0);
  for (const ImDrawVert& v : list.VtxBuffer) {
    EXPECT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
  }
}

}  // namespace
