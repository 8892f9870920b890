// Drawing order (application tree, draw-on-top windows, popups with their
// nested windows) and the hover pick that follows it.
#include "gui_fixture.h"

namespace {

using namespace VexilWindowFlags;

const u32 kPopup = 900;

struct DrawOrderTest : GuiFixture {
  u32 lastFlags = 0;

  // Begins the same tree each time: 10 holding 11, draw-on-top 12 holding 13, then 14, then the
  // popup holding 15 if it is open. dFlags goes to window 14 alone, so a test can change just that
  // one.
  void Tree(u32 dFlags = 0) {
    Frame([&] {
      Vexil::BeginWindow(ctx, 10u, TB::Rect{10, 10, 200, 200}, 0);
      Vexil::BeginWindow(ctx, 11u, TB::Rect{0, 0, 50, 50}, 0);
      Vexil::EndWindow(ctx);
      Vexil::EndWindow(ctx);
      Vexil::BeginWindow(ctx, 12u, TB::Rect{150, 150, 100, 100}, DrawOnTop);
      Vexil::BeginWindow(ctx, 13u, TB::Rect{0, 0, 30, 30}, 0);
      Vexil::EndWindow(ctx);
      Vexil::EndWindow(ctx);
      Vexil::BeginWindow(ctx, 14u, TB::Rect{100, 100, 50, 50}, dFlags);
      Vexil::EndWindow(ctx);
      if (Vexil::BeginPopup(ctx, kPopup, TB::Rect{300, 50, 60, 60}, 0)) {
        Vexil::BeginWindow(ctx, 15u, TB::Rect{0, 0, 20, 20}, 0);
        Vexil::EndWindow(ctx);
        Vexil::EndWindow(ctx);
      }
    });
  }
};

TEST_F(DrawOrderTest, RootsThenTheirNestedWindowsThenPopups) {
  Frame([&] { Vexil::OpenPopup(ctx, kPopup); });  // created before the others
  Tree();
  // Neither creation order nor begin order decides this. The popup was created first but comes
  // last, and 14 is begun after 12 yet drawn before it, because 12 starts a tree of its own above
  // the application window's (4).
  EXPECT_EQ(DrawnIds(), (std::vector<u32>{4, 10, 11, 14, 12, 13, kPopup, 15}));
  VexilWindow* top = Vexil::GetWindowFromID(ctx, 12);
  EXPECT_EQ(top->root, top);
  EXPECT_EQ(top->parent, nullptr);
  EXPECT_EQ(top->outerRect, (TB::Rect{150, 150, 100, 100}));  // not converted into the parent
  EXPECT_EQ(Vexil::GetWindowFromID(ctx, 13)->root, top);
  EXPECT_TRUE(Vexil::GetWindowFromID(ctx, 15)->flags & NestedInsidePopup);
  // Windows 10, 11 and 14 share the application window's tree. Window 10 reaches furthest right,
  // to 10 + 200 = 210; counting window 12 would give 250.
  EXPECT_EQ(ctx->windows[0]->nestedCount, 3);
  // The application window's content does not include the draw-on-top window.
  EXPECT_EQ(ctx->windows[0]->contentSize.X, 210);
}

TEST_F(DrawOrderTest, HoverPickTakesTheTopmostWindowUnderTheMouse) {
  Frame([&] { Vexil::OpenPopup(ctx, kPopup); });
  const struct {
    f32 x, y;
    u32 hovered;
    bool inContent;
  } cases[] = {
      {40, 40, 11, true},     {100, 30, 10, true},       {160, 160, 13, true}, {240, 240, 12, true},
      {315, 65, 15, true},    {350, 100, kPopup, true},  {390, 290, 4, true},  {12, 12, 10, false},
      {120, 120, 14, true},
  };
  // Nested rects start inside the parent's padding of 4, so window 11 covers 14 .. 64 and takes
  // (40, 40). The point (12, 12) is within window 10 but on its padding, so the window is hovered
  // and its content is not.
  for (const auto& c : cases) {
    MouseAt(c.x, c.y);
    Tree();
    Tree();
    EXPECT_EQ(HoveredId(), c.hovered) << c.x << "," << c.y;
    EXPECT_EQ(ctx->hoveredContentWindow == ctx->hoveredWindow, c.inContent) << c.x << "," << c.y;
  }
}

TEST_F(DrawOrderTest, DrawingOnlyWindowsAreLookedThrough) {
  MouseAt(120, 120);  // over window 14, which lies over window 10
  Tree(DrawingOnly);
  Tree(DrawingOnly);
  EXPECT_EQ(HoveredId(), 10u);
  EXPECT_EQ(DrawnIds().size(), 6u);  // drawn all the same (no popup is open)
}

TEST_F(DrawOrderTest, WindowsNotBegunAreNeitherDrawnNorHovered) {
  MouseAt(60, 60);
  Tree();
  Frame();
  Frame();
  // Windows 10 to 14 still exist in the context; being left out of a frame is enough to drop them
  // from the drawing list and the hover pick.
  EXPECT_EQ(DrawnIds(), (std::vector<u32>{4}));
  EXPECT_EQ(HoveredId(), 4u);
}

TEST_F(DrawOrderTest, AWindowBegunTwiceIsDrawnOnce) {
  Frame([&] {
    for (int i = 0; i < 2; ++i) {
      Vexil::BeginWindow(ctx, 10u, TB::Rect{10, 10, 20, 20}, 0);
      Vexil::EndWindow(ctx);
    }
  });
  // The second begin in one frame reuses the window's entry instead of adding another.
  EXPECT_EQ(DrawnIds(), (std::vector<u32>{4, 10}));
}

}  // namespace
