// Redraw scheduling on the millisecond clock and the per-frame redraw flags.
#include <math.h>

#include "gui_fixture.h"

namespace {

using RedrawTest = GuiFixture;

// Writing the field directly before the call makes each case independent of the one before it.
TEST_F(RedrawTest, SetRedrawAtTimeKeepsTheEarliest) {
  const struct {
    i64 before, ms, after;
  } cases[] = {
      {0, 500, 500},     // none wanted yet
      {800, 500, 500},   // earlier wins
      {300, 500, 300},   // later loses
      {300, 0, 0},       // 0 clears
      {300, 300, 300},
  };
  for (const auto& c : cases) {
    ctx->redrawAtMs = c.before;
    Vexil::AbsSetRedrawAtTime(ctx, c.ms);
    EXPECT_EQ(ctx->redrawAtMs, c.after) << c.before << " + " << c.ms;
  }
}

TEST_F(RedrawTest, IntervalTimerFiresWhenDueAndAsksForItsNextTick) {
  ctx->nowMs = 1000;
  i64 due = 0;
  ctx->redrawAtMs = 1200;  // another timer's wish survives a due time of 0
  // A due time of 0 counts as due at once. The next tick is 1000 + 500 = 1500, and the wish for
  // 1200 stays because it comes sooner.
  EXPECT_TRUE(Vexil::AbsRedrawAtInterval(ctx, due, 0.5f));
  EXPECT_EQ(due, 1500);
  EXPECT_EQ(ctx->redrawAtMs, 1200);

  ctx->redrawAtMs = 0;
  // The assignment inside the argument list resets the timer and still passes `due` itself, so the
  // call can write the new due time back.
  EXPECT_TRUE(Vexil::AbsRedrawAtInterval(ctx, due = 0, 0.5f));
  EXPECT_EQ(ctx->redrawAtMs, 1500);  // the frame of the next tick is wanted

  ctx->redrawAtMs = 1300;
  ctx->nowMs = 1100;
  // Not due yet at 1100, so `due` is left alone, but the timer still puts in its wish for 1500.
  // That wish loses against 1300 here and wins against 1700 below.
  EXPECT_FALSE(Vexil::AbsRedrawAtInterval(ctx, due, 0.5f));
  EXPECT_EQ(due, 1500);
  EXPECT_EQ(ctx->redrawAtMs, 1300);  // the earlier of the two
  ctx->redrawAtMs = 1700;
  EXPECT_FALSE(Vexil::AbsRedrawAtInterval(ctx, due, 0.5f));
  EXPECT_EQ(ctx->redrawAtMs, 1500);

  ctx->nowMs = 1500;
  // A clock equal to the due time counts as due. The new interval applies from now: 1500 + 250 =
  // 1750.
  EXPECT_TRUE(Vexil::AbsRedrawAtInterval(ctx, due, 0.25f));
  EXPECT_EQ(due, 1750);
}

TEST_F(RedrawTest, WildIntervalsStayOnTheClock) {
  ctx->nowMs = 1000;
  for (f32 interval : {NAN, -3.0f, INFINITY, 1e30f}) {
    i64 due = 0;
    EXPECT_TRUE(Vexil::AbsRedrawAtInterval(ctx, due, interval));
    EXPECT_GE(due, 1000);
    // The upper bound is one day in milliseconds, so neither NaN nor an infinite interval may push
    // the due time out of range.
    EXPECT_LE(due, 1000 + 86400000LL);
  }
}

TEST_F(RedrawTest, BeginClearsTheWishesOfTheLastFrame) {
  ctx->io.deltaTime = 0.25f;
  Frame([&] {
    Vexil::AbsSetRedrawAtTime(ctx, 5000);
    Vexil::SetActiveID(ctx, 9, VexilActiveItemType::Widget, false);
  });
  EXPECT_TRUE(ctx->redrawRequested);
  EXPECT_EQ(ctx->redrawAtMs, 5000);
  // Begin is called directly, not through Frame, so the cleared fields can be read before End
  // runs. This is the second frame, hence time 2 * 0.25 = 0.5.
  Vexil::Begin(ctx);
  EXPECT_FALSE(ctx->redrawRequested);
  EXPECT_EQ(ctx->redrawAtMs, 0);
  EXPECT_EQ(ctx->redrawAtSeconds, 0);
  EXPECT_EQ(ctx->frameCount, 2);
  EXPECT_FLOAT_EQ(ctx->time, 0.5f);
  Vexil::End(ctx);
}

TEST_F(RedrawTest, ScrollSettersAskForARedraw) {
  Frame([&] {
    Vexil::SetYScroll(ctx, 3);
    EXPECT_TRUE(ctx->redrawRequested);
  });
  // A fresh frame, because Begin clears the flag. In one shared frame the first setter would hide
  // a second one that asks for nothing.
  Frame([&] {
    Vexil::SetScrollHere(ctx, 0.5f);
    EXPECT_TRUE(ctx->redrawRequested);
  });
}

}  // namespace
