// Anchored placement of AutoPosition popups: the four sides, the remembered
// side, the display edges and the fallback.
#include "gui_fixture.h"

namespace {

using namespace VexilWindowFlags;

const u32 kMenu = 700, kSub = 701;
const u32 kAnchored = AutoPosition | AutoWidth | AutoHeight;

using PlacementTest = GuiFixture;

TEST_F(PlacementTest, TopLevelPopupTriesBelowThenTheOtherSides) {
  // Display 400 x 300: the limit is 392 x 292. Content 60 x 40 plus padding
  // makes a 68 x 48 popup.
  const struct {
    const char* name;
    TB::Rect anchor;
    hmm_vec2 content;
    i32 slot;
    TB::Rect placed;
  } cases[] = {
      {"room below", {100, 100, 50, 20}, {{60, 40}}, 1, {100, 120, 68, 48}},
      {"top left corner", {0, 0, 10, 10}, {{60, 40}}, 1, {0, 10, 68, 48}},
      {"near the bottom: right", {100, 260, 50, 20}, {{60, 40}}, 0, {145, 244, 68, 48}},
      {"bottom right corner: above", {340, 260, 50, 20}, {{60, 40}}, 2, {324, 212, 68, 48}},
      // Fits nowhere: the fallback, then cut at the display bottom with room
      // for a scrollbar.
      {"too big", {100, 100, 50, 20}, {{500, 500}}, -1, {140, 0, 528, 299}},
  };
  for (const auto& c : cases) {
    ctx->popupStack.Clear();
    VexilWindow* popup = nullptr;
    Frame([&] {
      Vexil::OpenPopup(ctx, kMenu);
      Vexil::SetNextWindowContentSize(ctx, c.content);
      ASSERT_TRUE(Vexil::BeginPopup(ctx, kMenu, c.anchor, kAnchored));
      popup = Vexil::GetCurrentWindow(ctx);
      Vexil::EndWindow(ctx);
    });
    EXPECT_EQ(popup->placementSlot, c.slot) << c.name;
    EXPECT_EQ(popup->outerRect, c.placed) << c.name;
  }
}

TEST_F(PlacementTest, TooTallPopupScrollsInsteadOfLeavingTheDisplay) {
  VexilWindow* popup = nullptr;
  auto frame = [&] {
    Frame([&] {
      if (!Vexil::BeginPopup(ctx, kMenu, TB::Rect{10, 250, 0, 0}, AutoWidth | AutoHeight)) return;
      popup = Vexil::GetCurrentWindow(ctx);
      TB::Rect r{0, 0, 60, 200};
      Vexil::RegisterAndConvertRect(ctx, &r);
      Vexil::EndWindow(ctx);
    });
  };
  Frame([&] { Vexil::OpenPopup(ctx, kMenu); });
  frame();
  frame();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->outerRect, (TB::Rect{10, 250, 68 + 20, 49}));
  EXPECT_TRUE(popup->needScrollY);
  EXPECT_EQ(popup->visibleRect.w, 60);
  // A popup placed wholly below the display keeps a height of zero.
  Frame([&] {
    ASSERT_TRUE(Vexil::BeginPopup(ctx, kMenu, TB::Rect{10, 500, 50, 50}, 0));
    EXPECT_EQ(Vexil::GetCurrentWindow(ctx)->outerRect.h, 0);
    Vexil::EndWindow(ctx);
  });
}

TEST_F(PlacementTest, SubmenuAtTheRightEdgeOpensLeftAndKeepsThatSide) {
  f32 menuX = 300;
  VexilWindow* sub = nullptr;
  auto frame = [&](bool open) {
    Frame([&] {
      // The menu: a fixed rect, its content column x 304 .. 386.
      if (!Vexil::BeginPopup(ctx, kMenu, TB::Rect{menuX, 50, 90, 100}, 0)) return;
      if (open) Vexil::OpenPopup(ctx, kSub);
      Vexil::SetNextWindowContentSize(ctx, HMM_Vec2(60, 40));
      if (Vexil::BeginPopup(ctx, kSub, TB::Rect{menuX + 4, 60, 82, 20}, kAnchored)) {
        sub = Vexil::GetCurrentWindow(ctx);
        Vexil::EndWindow(ctx);
      }
      Vexil::EndWindow(ctx);
    });
  };
  Frame([&] { Vexil::OpenPopup(ctx, kMenu); });
  frame(true);
  ASSERT_NE(sub, nullptr);
  // Right does not fit; below and above never fit the column's endless height.
  EXPECT_EQ(sub->placementSlot, 3);
  EXPECT_EQ(sub->outerRect, (TB::Rect{304 - 68, 60, 68, 48}));
  // With the menu moved left both sides fit: the remembered left side wins.
  menuX = 150;
  frame(false);
  EXPECT_EQ(sub->placementSlot, 3);
  EXPECT_EQ(sub->outerRect, (TB::Rect{154 - 68, 60, 68, 48}));
  // A fresh submenu tries the right first.
  sub->placementSlot = -1;
  frame(false);
  EXPECT_EQ(sub->placementSlot, 0);
  EXPECT_EQ(sub->outerRect.x, 154 + 82);
}

}  // namespace
