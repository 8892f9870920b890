// Submenus: opening by hover, the hover delay when another item of the menu
// becomes hot, and the safe triangle that keeps the submenu open while the
// mouse heads for it.
#include "gui_fixture.h"

namespace {

const u32 kMenu = 800, kSub = 801, kItemA = 810, kItemB = 811;

struct SubmenuTest : GuiFixture {
  // The menu at (100, 50, 100, 100): content x 104 .. 196. Item A opens the
  // submenu by hover, as a popup button does; item B is a plain item below it.
  const TB::Rect itemA{104, 54, 92, 20};
  const TB::Rect itemB{104, 84, 92, 20};
  const TB::Rect subRect{200, 54, 80, 100};
  VexilWindow* openedByHover = nullptr;
  bool bHot = false;

  void MenuFrame(bool subOpenFails = false) {
    Frame([&] {
      if (!Vexil::BeginPopup(ctx, kMenu, TB::Rect{100, 50, 100, 100}, 0)) return;
      ctx->submenuOpenerId = kItemA;
      Vexil::SetHot(ctx, itemA, kItemA, false, false);
      if (Vexil::IsHot(ctx, kItemA) && !Vexil::IsPopupOpen(ctx, kSub)) {
        openedByHover = Vexil::OpenPopup(ctx, kSub);
      }
      ctx->submenuOpenerId = 0;
      if (Vexil::BeginPopup(ctx, kSub, subRect, 0)) {
        TB::Rect r{0, 0, 40, 40};
        Vexil::RegisterAndConvertRect(ctx, &r);
        Vexil::EndWindow(ctx);
      }
      bHot = Vexil::SetHot(ctx, itemB, kItemB, false, false);
      if (subOpenFails) {
        EXPECT_EQ(Vexil::OpenPopup(ctx, 999), nullptr);
      }
      Vexil::EndWindow(ctx);
    });
  }

  std::vector<u32> StackIds() const {
    std::vector<u32> ids;
    for (VexilWindow* w : ctx->popupStack) ids.push_back(w->id);
    return ids;
  }

  // Opens the menu, hovers item A until the submenu is open and shown, then
  // moves to item B until the delay has started.
  void OpenSubThenHoverB() {
    Frame([&] { Vexil::OpenPopup(ctx, kMenu); });
    MouseAt(150, 60);
    MenuFrame();
    MenuFrame();
    MenuFrame();  // A is hot: the submenu opens
    ASSERT_NE(openedByHover, nullptr);
    EXPECT_EQ(ctx->pendingSubmenuOpenerId, kItemA);
    EXPECT_EQ(ctx->submenuWindow, openedByHover);
    MenuFrame();
    MenuFrame();
    ASSERT_EQ(StackIds(), (std::vector<u32>{kMenu, kSub}));
    MouseAt(150, 90);
    MenuFrame();  // B reports itself hot
    MenuFrame();  // B is hot: the delay starts
    EXPECT_EQ(ctx->popupDelayUntilMs, ctx->nowMs + 350);
    EXPECT_EQ(ctx->pendingSubmenuOpenerId, 0u);
  }
};

TEST_F(SubmenuTest, HoveringAnotherItemStartsTheDelay) {
  OpenSubThenHoverB();
  EXPECT_EQ(ctx->redrawAtMs, ctx->nowMs + 350);  // the frame after the delay is wanted
  // During the delay no popup opens and the submenu stays.
  ctx->nowMs += 200;
  MenuFrame(true);
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu, kSub}));
  EXPECT_TRUE(bHot);
}

TEST_F(SubmenuTest, AfterTheDelayTheSafeTriangleDecides) {
  const struct {
    const char* name;
    f32 toX, toY;  // where the mouse goes, from (150, 90), still on item B
    std::vector<u32> after;
  } cases[] = {
      {"towards the submenu", 170, 85, {kMenu, kSub}},
      {"away from the submenu", 130, 90, {kMenu}},
      {"straight down", 150, 100, {kMenu}},
  };
  for (const auto& c : cases) {
    ctx->popupStack.Clear();
    ctx->popupDelayUntilMs = 0;
    ctx->insideSafeTriangle = false;
    openedByHover = nullptr;
    OpenSubThenHoverB();
    ctx->nowMs += 400;
    MouseAt(c.toX, c.toY);
    MenuFrame();
    EXPECT_EQ(StackIds(), c.after) << c.name;
    EXPECT_EQ(ctx->popupDelayUntilMs, 0) << c.name;
  }
}

TEST_F(SubmenuTest, TheDelayEndsOnceItIsPast) {
  OpenSubThenHoverB();
  ctx->nowMs += 1000;
  Frame();  // no item asks: End clears the delay in the past
  EXPECT_EQ(ctx->popupDelayUntilMs, 0);
  EXPECT_NE(Vexil::OpenPopup(ctx, kSub), nullptr);
}

TEST_F(SubmenuTest, AnActiveItemCancelsTheDelay) {
  OpenSubThenHoverB();
  Button(0, true);
  Vexil::SetActiveID(ctx, 5, VexilActiveItemType::Widget, false);
  MenuFrame();
  EXPECT_EQ(ctx->popupDelayUntilMs, 0);
  // The mouse rests on B, inside the triangle: the submenu stays.
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu, kSub}));
  Button(0, false);
  MenuFrame();
}

TEST_F(SubmenuTest, HoveringTheSubmenuItselfKeepsItOpen) {
  OpenSubThenHoverB();
  ctx->nowMs += 400;
  MouseAt(220, 90);  // inside the submenu
  MenuFrame();
  MenuFrame();
  MenuFrame();
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu, kSub}));
  EXPECT_FALSE(ctx->insideSafeTriangle);
}

}  // namespace
