// Hot, hovered and active items: one frame of latency, activation, release,
// the background press, and the mouse and key queries.
#include "gui_fixture.h"

namespace {

// Item 42 is an ordinary ID: 0 stands for no item and 1 for the background, so tests must not use
// those for a widget.
struct ItemStateTest : GuiFixture {
  const TB::Rect itemRect{100, 100, 50, 20};
  const u32 item = 42;

  // One frame with one item in the application window.
  bool FrameWithItem(bool allowWhileActive = false) {
    // Returns what SetHot answered in this very frame, which can differ from IsHot: that one still
    // reports the frame before.
    bool hotNow = false;
    Frame([&] { hotNow = Vexil::SetHot(ctx, itemRect, item, allowWhileActive, false); });
    return hotNow;
  }
};

TEST_F(ItemStateTest, HotAndHoveredLagOneFrame) {
  MouseAt(110, 105);
  FrameWithItem();  // the application window is hoverable from the next frame
  struct Step {
    bool mouseOnItem;
    bool setHotReturns, isHot, justHot, justUnhot, isHovered, justHovered;
  };
  // Each row is one frame, and the rows depend on each other. In row 0 SetHot already returns
  // true, but IsHot follows only in row 1, together with the one-frame "just" flags. In row 3 the
  // mouse has left and SetHot returns false, while IsHot still holds from row 2. Row 4 reports the
  // change to unhot, and row 5 is at rest.
  const Step steps[] = {
      {true, true, false, false, false, false, false},
      {true, true, true, true, false, true, true},
      {true, true, true, false, false, true, false},
      {false, false, true, false, false, true, false},
      {false, false, false, false, true, false, false},
      {false, false, false, false, false, false, false},
  };
  int n = 0;
  for (const Step& s : steps) {
    if (s.mouseOnItem)
      MouseAt(110, 105);
    else
      MouseAt(10, 10);
    bool returned = false;
    Step seen{};
    Frame([&] {
      // SetHot runs before the queries on purpose: they must still answer from the previous frame,
      // even after this call has recorded a new state.
      returned = Vexil::SetHot(ctx, itemRect, item, false, false);
      seen = {s.mouseOnItem,
              returned,
              Vexil::IsHot(ctx, item),
              Vexil::WasJustMadeHot(ctx, item),
              Vexil::WasJustMadeUnhot(ctx, item),
              Vexil::IsHovered(ctx, item),
              Vexil::WasJustHovered(ctx, item)};
    });
    EXPECT_EQ(seen.setHotReturns, s.setHotReturns) << "step " << n;
    EXPECT_EQ(seen.isHot, s.isHot) << "step " << n;
    EXPECT_EQ(seen.justHot, s.justHot) << "step " << n;
    EXPECT_EQ(seen.justUnhot, s.justUnhot) << "step " << n;
    EXPECT_EQ(seen.isHovered, s.isHovered) << "step " << n;
    EXPECT_EQ(seen.justHovered, s.justHovered) << "step " << n;
    ++n;
  }
}

TEST_F(ItemStateTest, RectEdgesFollowHalfOpenRule) {
  const struct {
    f32 x, y;
    // The rect spans 100 .. 150 by 100 .. 120. Left and top edges belong to it, right and bottom
    // edges do not, so two touching items never both contain the cursor.
    bool inside;
  } cases[] = {{100, 100, true}, {149.9f, 119.9f, true}, {150, 110, false}, {120, 120, false}, {99.9f, 110, false}};
  for (const auto& c : cases) {
    MouseAt(c.x, c.y);
    EXPECT_EQ(Vexil::ContainsCursor(ctx, itemRect), c.inside) << c.x << "," << c.y;
  }
}

TEST_F(ItemStateTest, ActivationShowsNextFrameAndEndsWithTheLeftButton) {
  MouseAt(110, 105);
  Button(0, true);
  Frame([&] {
    // SetActiveID only records the item for the next frame, hence IsActive is still false on the
    // next line. The redraw request makes sure that such a frame comes.
    Vexil::SetActiveID(ctx, item, VexilActiveItemType::Widget, false);
    EXPECT_FALSE(Vexil::IsActive(ctx, item));
    EXPECT_TRUE(ctx->redrawRequested);
  });
  Frame([&] {
    EXPECT_TRUE(Vexil::IsActive(ctx, item));
    EXPECT_TRUE(ctx->activeItem.justActivated);
    EXPECT_TRUE(Vexil::WasJustActivated(ctx, item));
    EXPECT_EQ(ctx->activeItem.type, VexilActiveItemType::Widget);
  });
  // justActivated lasts a single frame; the item itself stays active for as long as the button is
  // held.
  Frame([&] {
    EXPECT_TRUE(Vexil::IsActive(ctx, item));
    EXPECT_FALSE(ctx->activeItem.justActivated);
    EXPECT_FALSE(Vexil::WasJustActivated(ctx, item));
  });
  Button(0, false);
  Frame([&] { EXPECT_TRUE(Vexil::IsActive(ctx, item)); });  // released by this End
  EXPECT_TRUE(ctx->redrawRequested);
  // Deactivation is also reported for one frame only, so code that reacts to it has to ask in
  // every frame.
  Frame([&] {
    EXPECT_FALSE(Vexil::IsActive(ctx, item));
    EXPECT_TRUE(Vexil::WasJustDeactivated(ctx, item));
  });
  Frame([&] { EXPECT_FALSE(Vexil::WasJustDeactivated(ctx, item)); });
}

// An item lasts as long as the buttons that made it active, whichever they
// are, and no longer, even when its own code does not release it.
TEST_F(ItemStateTest, AnActivationEndsWithTheButtonsThatMadeIt) {
  for (int b : {0, 1, 2}) {
    SCOPED_TRACE(b);
    Button(b, true);
    Frame([&] { Vexil::SetActiveID(ctx, item, VexilActiveItemType::Widget, false); });
    // SetActiveID is not called again here; the held button alone keeps the item active over these
    // frames.
    for (int i = 0; i < 3; ++i) Frame([&] { EXPECT_TRUE(Vexil::IsActive(ctx, item)); });
    Button(b, false);
    Frame([&] { EXPECT_TRUE(Vexil::IsActive(ctx, item)) << "released from the next frame on"; });
    Frame([&] { EXPECT_FALSE(Vexil::IsActive(ctx, item)); });
  }
  // Made active with the right button while the left one was held: letting
  // go of the left one alone does not end it.
  Button(0, true);
  Button(1, true);
  Frame([&] { Vexil::SetActiveID(ctx, item, VexilActiveItemType::Widget, false); });
  Button(0, false);
  // Left is up and right still down at the End of this frame. Both were down at activation, and
  // the item lasts until both have been let go.
  Frame();
  Frame([&] { EXPECT_TRUE(Vexil::IsActive(ctx, item)); });
  Button(1, false);
  Frame();
  Frame([&] { EXPECT_FALSE(Vexil::IsActive(ctx, item)); });
}

TEST_F(ItemStateTest, PressOnEmptyAreaActivatesTheBackground) {
  MouseAt(300, 200);
  // A frame without a press comes first, so that the application window is already hoverable when
  // the button goes down.
  Frame();
  Button(0, true);
  // No item claims the press during this frame, so End records the background, ID 1, as the next
  // active item.
  Frame();
  EXPECT_EQ(ctx->nextActiveItem.id, 1u);
  EXPECT_TRUE(ctx->nextActiveItem.closePopups);
  for (int i = 0; i < 3; ++i) {
    // The rect passed to SetHot spans 290 .. 310 by 190 .. 210 and so contains the mouse at (300,
    // 200). Its refusal therefore comes from the active background and not from the position.
    Frame([&] {
      EXPECT_TRUE(Vexil::IsActive(ctx, 1));
      EXPECT_EQ(ctx->activeItem.type, VexilActiveItemType::Background);
      EXPECT_EQ(ctx->activeItem.justActivated, i == 0);
      // An item under the mouse cannot become hot while the background is active.
      EXPECT_FALSE(Vexil::SetHot(ctx, TB::Rect{290, 190, 20, 20}, item, false, false));
    });
  }
  Button(0, false);
  Frame();
  Frame([&] { EXPECT_FALSE(Vexil::IsActive(ctx, 1)); });
}

TEST_F(ItemStateTest, PressOnAnItemDoesNotActivateTheBackground) {
  MouseAt(110, 105);
  FrameWithItem();
  Button(0, true);
  // The item is under the mouse in the frame that sees the press, which keeps End from giving the
  // press to the background; the next active ID stays 0.
  FrameWithItem();
  EXPECT_EQ(ctx->nextActiveItem.id, 0u);
}

TEST_F(ItemStateTest, ActiveItemBlocksHotUnlessAllowed) {
  MouseAt(110, 105);
  FrameWithItem();
  Button(0, true);
  // Item 7 is a different, active item. It stays active for the rest of the test because the left
  // button is never released.
  Frame([&] { Vexil::SetActiveID(ctx, 7, VexilActiveItemType::Widget, false); });
  // Starts as true so that the false expected below can only come from SetHot.
  bool hot = true;
  Frame([&] {
    hot = Vexil::SetHot(ctx, itemRect, item, false, false);
    EXPECT_EQ(ctx->nextHoveredId, item);  // hovered all the same
  });
  EXPECT_FALSE(hot);
  // The same situation with allowWhileActive set: item 42 becomes hot although item 7 is still
  // active.
  EXPECT_TRUE(FrameWithItem(true));
}

TEST_F(ItemStateTest, ReleaseOnMouseUpKeepsTheHotLookInTheReleaseFrame) {
  MouseAt(110, 105);
  FrameWithItem();
  Button(0, true);
  Frame([&] { Vexil::SetActiveID(ctx, item, VexilActiveItemType::Widget, false); });
  Button(0, false);
  // SetHot is called neither in the press frame nor in this one, so the hot and hovered state seen
  // here does not come from it. A widget can thus draw its hot look once more in the frame where
  // the button is already up.
  Frame([&] {
    Vexil::ReleaseActiveIDOnMouseUp(ctx, item);
    EXPECT_TRUE(Vexil::IsHot(ctx, item));
    EXPECT_TRUE(Vexil::IsHovered(ctx, item));
    EXPECT_FALSE(ctx->io.mouseDown[0]);
    // The release is recorded as "no item" for the next frame, which is why IsActive turns false
    // only there.
    EXPECT_EQ(ctx->nextActiveItem.id, 0u);
  });
  Frame([&] { EXPECT_FALSE(Vexil::IsActive(ctx, item)); });
}

TEST_F(ItemStateTest, MouseDeltaIsZeroOnTheFirstFrameBackInside) {
  const struct {
    f32 x, y;
    f32 dx, dy;
  } steps[] = {{-1, -1, 0, 0}, {50, 60, 0, 0}, {55, 58, 5, -2}, {-1, -1, 0, 0}, {10, 10, 0, 0}, {10, 12, 0, 2},
                 // Above and left of the window is a real position; only (-1, -1) is none.
                 {-5, -30, -15, -42}, {-1, -5, 4, 25}, {-1, -1, 0, 0}};
  // Each delta is taken against the row before, so the order of rows matters: (50, 60) to (55, 58)
  // gives (5, -2). Coming back from (-1, -1) to (10, 10) gives zero instead of a jump of 11. The
  // row (-1, -5) shows that a single coordinate of -1 is still a real position.
  for (const auto& s : steps) {
    MouseAt(s.x, s.y);
    Frame();
    EXPECT_EQ(ctx->mouseDelta.X, s.dx) << s.x << "," << s.y;
    EXPECT_EQ(ctx->mouseDelta.Y, s.dy) << s.x << "," << s.y;
  }
}

TEST_F(ItemStateTest, ClickQueriesUseThePressPosition) {
  const struct {
    hmm_vec2 press, release;
    bool downInRegion, upInRegion, clickInRegion;
  } cases[] = {
      {{{110, 105}}, {{120, 110}}, true, true, true},
      {{{10, 10}}, {{120, 110}}, false, true, false},
      {{{110, 105}}, {{10, 10}}, true, false, false},
  };
  // A click needs both ends inside the rect. In the second case the button goes down at (10, 10)
  // and up at (120, 110): the release counts as in the region, the click does not.
  for (const auto& c : cases) {
    ctx->io.mousePos = c.press;
    Button(0, true);
    bool down = false, up = false, click = false;
    Frame([&] {
      down = Vexil::MouseJustWentDownInRegion(ctx, 0, itemRect);
      EXPECT_TRUE(Vexil::MouseJustWentDown(ctx, 0));
    });
    // A held button is no new press, so the query is true for one frame only. The press position
    // has to outlive this frame for the click query below.
    Frame([&] { EXPECT_FALSE(Vexil::MouseJustWentDown(ctx, 0)); });
    ctx->io.mousePos = c.release;
    Button(0, false);
    Frame([&] {
      up = Vexil::MouseJustWentUpInRegion(ctx, 0, itemRect);
      click = Vexil::MouseJustWentDownAndUpInRegion(ctx, 0, itemRect);
    });
    EXPECT_EQ(down, c.downInRegion);
    EXPECT_EQ(up, c.upInRegion);
    EXPECT_EQ(click, c.clickInRegion);
  }
  // Buttons outside 0..2 are no button.
  EXPECT_FALSE(Vexil::MouseJustWentDown(ctx, 3));
  EXPECT_FALSE(Vexil::MouseJustWentUp(ctx, -1));
}

TEST_F(ItemStateTest, PerFrameInputIsConsumedByEnd) {
  // keyMap turns a VexilKey slot into an index of keysPressed; 36 is just a code chosen for this
  // test, set in both places.
  ctx->io.keyMap[VexilKey::Enter] = 36;
  ctx->io.keysPressed[36] = true;
  ctx->io.typedChars[0] = 'a';
  ctx->io.typedChars[1] = 'b';
  ctx->io.mouseWheel = 2;
  ctx->io.mouseDoubleClicked = true;
  Frame([&] { EXPECT_TRUE(Vexil::IsKeyPressed(ctx, VexilKey::Enter)); });
  // Asked after End, so the press is already gone; left in place, the same key, wheel step or
  // double click would act again in the next frame.
  EXPECT_FALSE(Vexil::IsKeyPressed(ctx, VexilKey::Enter));
  for (bool pressed : ctx->io.keysPressed) EXPECT_FALSE(pressed);
  EXPECT_EQ(ctx->io.typedChars[0], 0);
  EXPECT_EQ(ctx->io.mouseWheel, 0);
  EXPECT_FALSE(ctx->io.mouseDoubleClicked);
}

TEST_F(ItemStateTest, WildKeySlotsAndCodesPressNothing) {
  // With every code pressed, a lookup that landed anywhere in the array would answer true, so each
  // false below has to come from a range check.
  for (bool& pressed : ctx->io.keysPressed) pressed = true;
  ctx->io.keyMap[VexilKey::Tab] = -5;
  ctx->io.keyMap[VexilKey::Left] = 512;
  ctx->io.keyMap[VexilKey::Right] = 1 << 30;
  EXPECT_FALSE(Vexil::IsKeyPressed(ctx, VexilKey::Tab));
  EXPECT_FALSE(Vexil::IsKeyPressed(ctx, VexilKey::Left));
  EXPECT_FALSE(Vexil::IsKeyPressed(ctx, VexilKey::Right));
  // The three checks above use valid slots mapped to codes out of range; here and on the next line
  // the slot itself is out of range, -1 below the first and Count past the last.
  EXPECT_FALSE(Vexil::IsKeyPressed(ctx, -1));
  EXPECT_FALSE(Vexil::IsKeyPressed(ctx, VexilKey::Count));
  EXPECT_TRUE(Vexil::IsKeyPressed(ctx, VexilKey::Up));  // slot left at code 0
}

}  // namespace
