// A new context: the defaults its users rely on before the first frame.
#include "gui_fixture.h"

namespace {

using DefaultsTest = GuiFixture;

TEST_F(DefaultsTest, NewContextStartsWithItsDefaults) {
  VexilContext fresh;
  EXPECT_EQ(fresh.defaultWindowFlags, 0x182u);
  // Both styles are checked because the next window takes its look from nextWindowStyle, which has
  // to start out equal to the default.
  for (const VexilWindowStyle* s : {&fresh.defaultWindowStyle, &fresh.nextWindowStyle}) {
    for (f32 p : s->padding) EXPECT_EQ(p, 4);
    EXPECT_EQ(s->scrollbarGap, 4);
    EXPECT_EQ(s->scrollbarWidth, 16);
    EXPECT_EQ(s->scrollbarDraw, nullptr);
    EXPECT_EQ(s->windowBackgroundDraw, nullptr);
    EXPECT_EQ(s->popupBackgroundDraw, nullptr);
  }
  EXPECT_EQ(fresh.io.displayScale, 1.0f);
  EXPECT_TRUE(fresh.caretVisible);
  EXPECT_FLOAT_EQ(fresh.caretBlinkInterval, 0.5f);
  EXPECT_FLOAT_EQ(fresh.submenuHoverDelay, 0.35f);
  EXPECT_TRUE(fresh.activeItem.closePopups);
  EXPECT_TRUE(fresh.nextActiveItem.closePopups);
  EXPECT_EQ(fresh.activeItem.id, 0u);
  // The single element is the seed 0 at the bottom of the stack, so an ID made outside any window
  // or PushID is hashed with seed 0.
  ASSERT_EQ(fresh.idStack.size, 1);
  EXPECT_EQ(fresh.idStack[0], 0u);
  // Capacities are lower bounds, so a container may reserve more without breaking this test; sizes
  // are exact.
  EXPECT_GE(fresh.idStack.capacity, 8);
  EXPECT_GE(fresh.windows.capacity, 16);
  EXPECT_EQ(fresh.windows.size, 0);
  ASSERT_EQ(fresh.textEditBuffer.size, 64);
  for (i32 c : fresh.textEditBuffer) EXPECT_EQ(c, 0);
  EXPECT_EQ(fresh.textEditState.single_line, 1);
  // stb_textedit fills its redo records from the end of the array downwards, so a redo point equal
  // to the array length (99 records, 999 characters) means that nothing can be redone.
  EXPECT_EQ(fresh.textEditState.undostate.redo_point, 99);
  EXPECT_EQ(fresh.textEditState.undostate.redo_char_point, 999);
  // One scissor stack exists from the start, and it holds no rect.
  ASSERT_EQ(fresh.scissorStacks.size, 1);
  EXPECT_EQ(fresh.scissorStacks[0].size, 0);
  EXPECT_FALSE(fresh.scissorEnabled);
  EXPECT_FALSE(fresh.overlayBuffer.recording);
  EXPECT_TRUE(fresh.overlayBuffer.antiAliased);
  EXPECT_EQ(fresh.renderer.colour.a, 255);
  EXPECT_EQ(fresh.renderer.lineWidth, 1.0f);
  EXPECT_EQ(fresh.currentBuffer, nullptr);
  EXPECT_EQ(Vexil::GetIO(&fresh), &fresh.io);
}

TEST_F(DefaultsTest, NewWindowDefaults) {
  VexilWindow* w = Vexil::AddWindowIfNotAlreadyThere(ctx, 123);
  EXPECT_EQ(w, ctx->createdWindow);
  EXPECT_EQ(Vexil::AddWindowIfNotAlreadyThere(ctx, 123), w);  // found, not made again
  EXPECT_EQ(ctx->windows.size, 1);
  EXPECT_EQ(w->id, 123u);
  // -1 means that no side has been remembered yet, so placement starts from its first choice.
  EXPECT_EQ(w->placementSlot, -1);
  EXPECT_TRUE(w->buffer.recording);
  EXPECT_TRUE(w->buffer.antiAliased);
  EXPECT_EQ(w->buffer.renderer, &ctx->renderer);
  EXPECT_EQ(w->style.padding[0], 4);
  EXPECT_EQ(w->style.scrollbarWidth, 16);
  EXPECT_STREQ(w->name, "");
  // Adding a window only creates it; root is filled in once the window is begun.
  EXPECT_EQ(w->root, nullptr);
}

}  // namespace
