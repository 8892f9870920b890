// Scissor stacks: the effective rect of a stack, what each change records into
// the current buffer, and the visibility test.
#include "gui_fixture.h"

namespace {

struct ScissorTest : GuiFixture {
  Vexil::GraphicsBuffer buffer;

  void SetUp() override {
    GuiFixture::SetUp();
    buffer.recording = true;
    buffer.renderer = &ctx->renderer;
    ctx->currentBuffer = &buffer;
  }
};

TEST_F(ScissorTest, EffectiveRectIsTheIntersectionOfTheStack) {
  const TB::Rect big{0, 0, 100, 100};
  const struct {
    const char* name;
    std::vector<TB::Rect> rects;
    TB::Rect effective;
  } cases[] = {
      {"one rect", {{10, 20, 30, 40}}, {10, 20, 30, 40}},
      {"nested", {big, {10, 20, 30, 40}}, {10, 20, 30, 40}},
      {"overlap", {big, {50, 60, 100, 100}}, {50, 60, 50, 40}},
      {"three", {big, {50, 60, 100, 100}, {0, 0, 70, 90}}, {50, 60, 20, 30}},
      // Touching on the x axis: width 0, nothing else changes.
      {"touching", {{0, 0, 50, 50}, {50, 10, 50, 50}}, {0, 0, 0, 50}},
      // Disjoint on the y axis: the height goes negative, the position stays.
      {"disjoint y", {{0, 0, 50, 50}, {10, 80, 20, 20}}, {0, 0, 20, -30}},
      // A width that went to 0 or less keeps narrowing from there.
      {"after empty", {{0, 0, 50, 50}, {60, 0, 10, 10}, {0, 0, 100, 100}}, {0, 0, -10, 50}},
  };
  for (const auto& c : cases) {
    for (const TB::Rect& r : c.rects) Vexil::PushRectToCurrentScissorStack(ctx, r);
    EXPECT_TRUE(ctx->scissorEnabled) << c.name;
    EXPECT_EQ(ctx->scissorRect, c.effective) << c.name;
    for (size_t i = 0; i < c.rects.size(); ++i) Vexil::PopRectFromCurrentScissorStack(ctx);
    EXPECT_FALSE(ctx->scissorEnabled) << c.name;
  }
}

TEST_F(ScissorTest, EveryChangeRecordsTheEffectiveRectOrAReset) {
  Vexil::PushRectToCurrentScissorStack(ctx, TB::Rect{0, 0, 100, 100});
  Vexil::PushRectToCurrentScissorStack(ctx, TB::Rect{50, 50, 100, 100});
  Vexil::PopRectFromCurrentScissorStack(ctx);
  Vexil::DisableScissor(ctx);
  Vexil::EnableScissor(ctx);
  Vexil::PopRectFromCurrentScissorStack(ctx);
  std::vector<ScissorRecord> expected = {
      {1, {0, 0, 100, 100}}, {1, {50, 50, 50, 50}}, {1, {0, 0, 100, 100}},
      {2, {0, 0, 0, 0}},     {1, {0, 0, 100, 100}}, {2, {0, 0, 0, 0}},
  };
  std::vector<ScissorRecord> seen = ScissorRecords(buffer);
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].type, expected[i].type) << i;
    EXPECT_EQ(seen[i].rect, expected[i].rect) << i;
  }
  // The last rect is kept after the stack went empty.
  EXPECT_EQ(ctx->scissorRect, (TB::Rect{0, 0, 100, 100}));
}

TEST_F(ScissorTest, ResetRecordsOnlyWhileTheBufferRecords) {
  Vexil::PushRectToCurrentScissorStack(ctx, TB::Rect{0, 0, 10, 10});
  buffer.recording = false;
  Vexil::PopRectFromCurrentScissorStack(ctx);
  EXPECT_EQ(ScissorRecords(buffer).size(), 1u);
}

TEST_F(ScissorTest, NewStackStartsClippingAfresh) {
  Vexil::PushRectToCurrentScissorStack(ctx, TB::Rect{0, 0, 5, 5});
  Vexil::PushRectToCurrentScissorStack(ctx, TB::Rect{100, 100, 5, 5});  // clips everything
  const i32 recordsBefore = buffer.count;
  Vexil::PushScissorStack(ctx);
  EXPECT_EQ(buffer.count, recordsBefore);  // a new stack records nothing by itself
  Vexil::PushRectToCurrentScissorStack(ctx, TB::Rect{20, 30, 200, 100});
  EXPECT_EQ(ctx->scissorRect, (TB::Rect{20, 30, 200, 100}));
  Vexil::PopRectFromCurrentScissorStack(ctx);
  EXPECT_FALSE(ctx->scissorEnabled);
  Vexil::PopScissorStack(ctx);
  // Back to the outer stack's effective rect.
  EXPECT_TRUE(ctx->scissorEnabled);
  EXPECT_EQ(ctx->scissorRect, (TB::Rect{0, 0, -95, 5}));
  EXPECT_EQ(ScissorRecords(buffer).back().rect, (TB::Rect{0, 0, 0, 5}));  // negative sizes record as 0
}

TEST_F(ScissorTest, PopsBeyondWhatWasPushedAreIgnored) {
  Vexil::PopRectFromCurrentScissorStack(ctx);
  Vexil::PopScissorStack(ctx);  // the base stack stays
  EXPECT_EQ(ctx->scissorStacks.size, 1);
  EXPECT_EQ(buffer.count, 0);
  // Storage of popped stacks is reused, not lost.
  for (int i = 0; i < 20; ++i) {
    Vexil::PushScissorStack(ctx);
    Vexil::PushRectToCurrentScissorStack(ctx, TB::Rect{0, 0, 1, 1});
  }
  for (int i = 0; i < 20; ++i) {
    Vexil::PopRectFromCurrentScissorStack(ctx);
    Vexil::PopScissorStack(ctx);
  }
  EXPECT_EQ(ctx->scissorStacks.size, 1);
  EXPECT_EQ(ctx->scissorStacks[0].size, 0);
  Vexil::PushScissorStack(ctx);
  EXPECT_EQ(ctx->scissorStacks[1].size, 0);
}

TEST_F(ScissorTest, VisibilityNeedsAPositiveOverlap) {
  Vexil::PushRectToCurrentScissorStack(ctx, TB::Rect{10, 10, 100, 50});
  const struct {
    TB::Rect r;
    bool visible;
  } cases[] = {
      {{0, 0, 20, 20}, true},     {{109, 59, 5, 5}, true},  {{110, 10, 5, 5}, false},
      {{0, 0, 10, 100}, false},   {{50, 60, 5, 5}, false},  {{20, 20, 0, 5}, false},
      {{-100, -100, 500, 500}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(Vexil::IsRectVisible(ctx, c.r), c.visible) << c.r;
  // The test reads the last rect even while clipping is off.
  Vexil::DisableScissor(ctx);
  EXPECT_TRUE(Vexil::IsRectVisible(ctx, TB::Rect{20, 20, 5, 5}));
  EXPECT_FALSE(Vexil::IsRectVisible(ctx, TB::Rect{200, 20, 5, 5}));
}

TEST_F(ScissorTest, WindowsClipTheirContentToTheVisibleRect) {
  // Recorded by the window: its hover rect for the background, a reset, then
  // its visible rect for the content.
  std::vector<ScissorRecord> seen;
  Frame([&] {
    Vexil::BeginWindow(ctx, 8u, TB::Rect{10, 20, 100, 50}, 0);
    seen = ScissorRecords(Vexil::GetCurrentWindow(ctx)->buffer);
    Vexil::EndWindow(ctx);
  });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].type, 1);
  EXPECT_EQ(seen[0].rect, (TB::Rect{10, 20, 100, 50}));
  // The window shares the application window's stack: popping the hover rect
  // leaves the application window's visible rect in force.
  EXPECT_EQ(seen[1].type, 1);
  EXPECT_EQ(seen[1].rect, (TB::Rect{0, 0, 400, 300}));
  EXPECT_EQ(seen[2].rect, (TB::Rect{14, 24, 92, 42}));
}

}  // namespace
