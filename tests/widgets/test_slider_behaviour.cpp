// Slider behaviour: relative drags and their sensitivity, hold-at-limit,
// Command-click reset, the range forms and input that must not move a value.
#include <vector>

#include "tests/widgets/widget_fixture.h"

namespace {

using namespace VexilSliderFlags;

// One drag of a relative slider: the button goes down at grab and the mouse is at to in the next
// frame. The rows fit a step of distance / rect height x sensitivity / 2000, so 25 units on a
// 50-high rect at 280 are 0.5 x 0.14 = 0.07, and 0.5 becomes 0.57.
struct RelativeCase {
  const char* name;
  TB::Rect rect;
  hmm_vec2 grab, to;
  f32 sensitivity;
  u32 flags;
  // The test also compares these two exactly to decide whether a change must be reported, so a row
  // that must not move needs the same number in both.
  f32 start, expected;
};
// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type; without it a failing parameter is printed as raw bytes.
void PrintTo(const RelativeCase& c, std::ostream* os) { *os << c.name; }

class RelativeSliderTest : public WidgetFixture, public ::testing::WithParamInterface<RelativeCase> {};

TEST_P(RelativeSliderTest, FollowsTheDistanceFromTheGrab) {
  const RelativeCase& c = GetParam();
  f32 value = c.start;
  MouseAt(c.grab.X, c.grab.Y);
  Left(true);
  // The id 4 has to be the same in both calls for the drag to carry on. The 0.0f is the reset
  // value, which plays no part here because no row sets CommandClickResets.
  Frame([&] { Vexil::SliderBehavior(ctx, c.rect, 4, value, 0.0f, c.sensitivity, c.flags); });
  EXPECT_EQ(value, c.start) << "the grab itself moves nothing";
  MouseAt(c.to.X, c.to.Y);
  bool changed = false;
  Frame([&] { changed = Vexil::SliderBehavior(ctx, c.rect, 4, value, 0.0f, c.sensitivity, c.flags); });
  EXPECT_NEAR(value, c.expected, 1e-5f) << c.name;
  // A clamped drag is still a change: 0.5 to 1.0 must return true although the mouse asked for
  // more.
  EXPECT_EQ(changed, c.expected != c.start) << c.name;
  EXPECT_EQ(ctx->cursorRequest, (c.flags & Horizontal) ? 2 : 1);
}

// The clamping rows go far beyond the range: 265 units down on a 50-high rect are 5.3 x 0.14 =
// 0.742, more than the 0.5 there is, and 200 up on a 10-high rect are 2.8.
INSTANTIATE_TEST_SUITE_P(
    Table, RelativeSliderTest,
    ::testing::Values(
        RelativeCase{"25 up on a 50-high slider", {0, 0, 30, 50}, {10, 25}, {10, 0}, 280, Relative, 0.5f, 0.57f},
        RelativeCase{"twice the sensitivity, twice the step", {0, 0, 30, 50}, {10, 25}, {10, 0}, 560, Relative,
                     0.5f, 0.64f},
        RelativeCase{"downwards past the bottom clamps to 0", {0, 0, 30, 50}, {10, 25}, {10, 290}, 280, Relative,
                     0.5f, 0.0f},
        RelativeCase{"upwards past the top clamps to 1", {0, 195, 30, 10}, {10, 200}, {10, 0}, 280, Relative, 0.5f,
                     1.0f},
        // Horizontal sliders read x but still divide by the rect's height.
        RelativeCase{"horizontal: 20 right on a 20-high slider", {0, 0, 100, 20}, {50, 10}, {70, 10}, 280,
                     Relative | Horizontal, 0.5f, 0.64f},
        RelativeCase{"neither flag: dragging changes nothing", {0, 0, 30, 50}, {10, 25}, {10, 0}, 280, 0, 0.5f,
                     0.5f}));

// Hold-at-limit with sensitivity 100 (ten units of movement are 0.1): each
// frame's mouse y and the value after that frame.
struct HoldCase {
  const char* name;
  u32 flags;
  f32 start;
  // The two lists run in parallel and need the same length, since the test indexes values with the
  // position in ys.
  std::vector<f32> ys, values;
};
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class HoldAtLimitTest : public WidgetFixture, public ::testing::WithParamInterface<HoldCase> {};

// The frame that brings the mouse back across the limit still gives the limit; movement shows from
// the frame after. In the top row y 120 is already past 110 and yet gives 1.0, then y 130 gives 1
// - 20 / 100 = 0.8.
TEST_P(HoldAtLimitTest, HeldUntilTheMouseComesBackPastTheLimit) {
  const HoldCase& c = GetParam();
  const TB::Rect rect = {0, 100, 30, 50};
  f32 value = c.start;
  // The button goes down once and stays down, so a row is a single drag and its first y is the
  // grab.
  Left(true);
  for (size_t i = 0; i < c.ys.size(); ++i) {
    MouseAt(10, c.ys[i]);
    Frame([&] { Vexil::SliderBehavior(ctx, rect, 4, value, 0.0f, 100.0f, c.flags); });
    EXPECT_NEAR(value, c.values[i], 1e-5f) << c.name << ", frame " << i << " at y " << c.ys[i];
  }
}

// The reference is the mouse position of the frame that reached the limit, not the point where the
// value would be exactly there: from 0.9 at y 125 the value 1 falls at 115, but the return is
// measured from 110.
INSTANTIATE_TEST_SUITE_P(
    Table, HoldAtLimitTest,
    ::testing::Values(
        // Reaches 1 at y 110; back in range only below 110, then measured from 110.
        HoldCase{"top, and taking precedence over relative", HoldAtLimit | Relative, 0.9f,
                 {125, 125, 110, 80, 100, 120, 130}, {0.9f, 0.9f, 1.0f, 1.0f, 1.0f, 1.0f, 0.8f}},
        // Reaches 0 at y 130: 15 units up from there is 0.15.
        HoldCase{"bottom", HoldAtLimit, 0.1f, {110, 110, 130, 160, 140, 125, 115},
                 {0.1f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.15f}},
        HoldCase{"within the range it follows frame by frame", HoldAtLimit, 0.5f, {125, 125, 115, 120, 140},
                 {0.5f, 0.5f, 0.6f, 0.55f, 0.35f}}));

struct ResetCase {
  u32 flags;
  bool command;
  f32 expected;
};
void PrintTo(const ResetCase& c, std::ostream* os) { *os << "flags " << c.flags << (c.command ? " with Command" : " without Command"); }

class CommandClickTest : public WidgetFixture, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(CommandClickTest, ResetsOnlyWithTheFlagAndCommand) {
  const ResetCase& c = GetParam();
  const TB::Rect rect = {0, 0, 30, 50};
  f32 value = 0.8f;
  MouseAt(10, 25);
  Left(true);
  // Command has to be down before the frame that sees the press, because the reset is expected in
  // that very frame.
  ctx->io.keyCommand = c.command;
  bool changed = false;
  Frame([&] { changed = Vexil::SliderBehavior(ctx, rect, 4, value, 0.25f, c.flags); });
  EXPECT_EQ(value, c.expected);
  EXPECT_EQ(changed, c.expected != 0.8f);
  // A held frame, the release and an idle frame follow with the mouse at rest; none of them may
  // bring 0.8 back after a reset.
  Frame([&] { Vexil::SliderBehavior(ctx, rect, 4, value, 0.25f, c.flags); });
  Left(false);
  Frame([&] { Vexil::SliderBehavior(ctx, rect, 4, value, 0.25f, c.flags); });
  Frame([&] { Vexil::SliderBehavior(ctx, rect, 4, value, 0.25f, c.flags); });
  EXPECT_EQ(value, c.expected) << "released without moving: the value stays";
}

// Flag and key are each left out once, since either alone must do nothing. The last row shows that
// the reset does not depend on the relative drag mode.
INSTANTIATE_TEST_SUITE_P(Table, CommandClickTest,
                         ::testing::Values(ResetCase{Relative | CommandClickResets, true, 0.25f},
                                           ResetCase{Relative | CommandClickResets, false, 0.8f},
                                           ResetCase{Relative, true, 0.8f},
                                           ResetCase{HoldAtLimit | CommandClickResets, true, 0.25f}));

// The drag counts from the reset value: 0.25 + 25 / 50 x 0.14 = 0.32. Had the grab kept the old
// value, the result would be 0.87. The call without a sensitivity gives the same step as 280 does.
TEST_F(WidgetFixture, CommandClickResetIsAlsoWhereTheDragStarts) {
  const TB::Rect rect = {0, 0, 30, 50};
  f32 value = 0.8f;
  MouseAt(10, 25);
  Left(true);
  ctx->io.keyCommand = true;
  Frame([&] { Vexil::SliderBehavior(ctx, rect, 4, value, 0.25f, Relative | CommandClickResets); });
  ctx->io.keyCommand = false;
  MouseAt(10, 0);
  Frame([&] { Vexil::SliderBehavior(ctx, rect, 4, value, 0.25f, Relative | CommandClickResets); });
  EXPECT_NEAR(value, 0.32f, 1e-5f);
}

// The drag works on the fraction t and is mapped back: 0.5 + 0.07 = 0.57, and 20 + 80 x 0.57 =
// 65.6.
TEST_F(WidgetFixture, FloatRangeFormMapsTheDragOntoItsBounds) {
  const TB::Rect rect = {0, 0, 30, 50};
  f32 value = 60.0f;  // t = 0.5 in 20..100
  MouseAt(10, 25);
  Left(true);
  Frame([&] { Vexil::SliderRangeBehavior(ctx, rect, 4, 20.0f, 100.0f, value, Relative); });
  MouseAt(10, 0);
  Frame([&] { EXPECT_TRUE(Vexil::SliderRangeBehavior(ctx, rect, 4, 20.0f, 100.0f, value, Relative)); });
  EXPECT_NEAR(value, 20.0f + 80.0f * 0.57f, 1e-3f);
  ctx->io.keyCommand = true;
  // The release gets a frame of its own, so that the next press is a new grab and can reset the
  // value.
  Left(false);
  Frame();
  Left(true);
  Frame([&] { Vexil::SliderRangeBehavior(ctx, rect, 4, 20.0f, 100.0f, value, Relative | CommandClickResets); });
  EXPECT_NEAR(value, 20.0f, 1e-4f) << "the short form's default is the minimum";
}

// The value is cut to an integer, not rounded: after 23 units it is 5.966 and shows 5, after 24 it
// is 6.008 and shows 6. The caller's i32 cannot hold steps of 0.042, so the progress between
// integers has to survive elsewhere.
TEST_F(WidgetFixture, IntRangeFormStepsOnlyWhenTheAccumulatedValueCrossesAnInteger) {
  const TB::Rect rect = {0, 100, 30, 50};
  i32 value = 5;
  MouseAt(10, 130);
  Left(true);
  // The flags are 0 and the value still drags, unlike SliderBehavior, where no flags mean no
  // movement.
  Frame([&] { Vexil::SliderRangeBehavior(ctx, rect, 4, 1, 16, value, 1, 280.0f, 0); });
  EXPECT_EQ(value, 5);
  // Each unit upwards adds 15 x 0.14 / 50 = 0.042: the step to 6 comes after 24 units.
  for (int dy = 1; dy <= 30; ++dy) {
    MouseAt(10, 130.0f - dy);
    Frame([&] { Vexil::SliderRangeBehavior(ctx, rect, 4, 1, 16, value, 1, 280.0f, 0); });
    EXPECT_EQ(value, dy < 24 ? 5 : 6) << "after " << dy << " units";
  }
}

TEST_F(WidgetFixture, IntRangeFormIgnoresItsFlagsAndResetsOnCommandClick) {
  const TB::Rect rect = {0, 100, 30, 50};
  i32 value = 9;
  MouseAt(10, 130);
  Left(true);
  ctx->io.keyCommand = true;
  // CommandClickResets is not among the flags, yet the press sets the default 3.
  Frame([&] { Vexil::SliderRangeBehavior(ctx, rect, 4, 1, 16, value, 3, 280.0f, HoldAtLimit); });
  Frame([&] { Vexil::SliderRangeBehavior(ctx, rect, 4, 1, 16, value, 3, 280.0f, HoldAtLimit); });
  EXPECT_EQ(value, 3);
}

// The platform reports (-1, -1) while the mouse is outside the window; that
// is no position, so a drag in progress must not jump.
struct OutsideCase {
  const char* name;
  u32 flags;
};
void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

class MouseOutsideTest : public WidgetFixture, public ::testing::WithParamInterface<OutsideCase> {};

// Taken as a position, (-1, -1) would lie 126 units above the grab and push a relative vertical
// slider up by 126 / 50 x 0.14 = 0.35, to about 0.85.
TEST_P(MouseOutsideTest, ValueRestsWhileTheMouseIsOutside) {
  const OutsideCase& c = GetParam();
  const TB::Rect rect = {0, 100, 100, 50};
  f32 value = 0.5f;
  MouseAt(50, 125);
  Left(true);
  Frame([&] { Vexil::SliderBehavior(ctx, rect, 4, value, c.flags); });
  Frame([&] { Vexil::SliderBehavior(ctx, rect, 4, value, c.flags); });
  f32 before = value;
  MouseAt(-1, -1);
  Frame([&] { EXPECT_FALSE(Vexil::SliderBehavior(ctx, rect, 4, value, c.flags)) << c.name; });
  EXPECT_EQ(value, before) << c.name;
}

// Only that exact position means "outside": a drag that leaves the window
// above or to the left of it has negative coordinates and is followed.
TEST_P(MouseOutsideTest, ADragAboveAndLeftOfTheWindowIsFollowed) {
  const OutsideCase& c = GetParam();
  const TB::Rect rect = {0, 100, 100, 50};
  f32 value = 0.5f;
  MouseAt(50, 125);
  Left(true);
  Frame([&] { Vexil::SliderBehavior(ctx, rect, 4, value, c.flags); });
  Frame([&] { Vexil::SliderBehavior(ctx, rect, 4, value, c.flags); });
  // This is 155 units above and 55 left of the grab, so vertical and horizontal rows both get a
  // movement. Only its direction is checked, because the drag modes scale distance differently.
  MouseAt(-5, -30);
  Frame([&] { EXPECT_TRUE(Vexil::SliderBehavior(ctx, rect, 4, value, c.flags)) << c.name; });
  const bool horizontal = (c.flags & Horizontal) != 0;
  // Up raises a vertical slider; left lowers a horizontal one.
  if (horizontal) EXPECT_LT(value, 0.5f) << c.name;
  else EXPECT_GT(value, 0.5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Flags, MouseOutsideTest,
                         ::testing::Values(OutsideCase{"relative", Relative},
                                           OutsideCase{"relative horizontal", Relative | Horizontal},
                                           OutsideCase{"hold at limit", HoldAtLimit},
                                           OutsideCase{"hold at limit horizontal", HoldAtLimit | Horizontal}));

// With equal bounds the value has no fraction to drag, as (3 - 3) / (3 - 3) is 0 / 0. Both forms
// must leave exactly 3 and report no change while the mouse climbs.
TEST_F(WidgetFixture, EqualBoundsChangeNothing) {
  const TB::Rect rect = {0, 100, 30, 50};
  f32 f = 3.0f;
  i32 i = 3;
  MouseAt(10, 130);
  Left(true);
  for (int frame = 0; frame < 3; ++frame) {
    MouseAt(10, 130.0f - 10 * frame);
    Frame([&] {
      EXPECT_FALSE(Vexil::SliderRangeBehavior(ctx, rect, 4, 3.0f, 3.0f, f, Relative));
      EXPECT_FALSE(Vexil::SliderRangeBehavior(ctx, rect, 5, 3, 3, i, 3, 280.0f, 0));
    });
  }
  EXPECT_EQ(f, 3.0f);
  EXPECT_EQ(i, 3);
}

// The grab decides, not the position: in frame 2 the mouse is at (60, 105), inside b, but the
// movement still goes to a.
TEST_F(WidgetFixture, OnlyTheGrabbedSliderMoves) {
  const TB::Rect a = {0, 100, 30, 50}, b = {50, 100, 30, 50};
  f32 va = 0.5f, vb = 0.5f;
  MouseAt(10, 125);
  Left(true);
  for (int frame = 0; frame < 4; ++frame) {
    MouseAt(frame < 2 ? 10.0f : 60.0f, 125.0f - 10 * frame);  // drags over the other slider
    Frame([&] {
      Vexil::SliderBehavior(ctx, a, 1, va, Relative);
      Vexil::SliderBehavior(ctx, b, 2, vb, Relative);
    });
  }
  EXPECT_GT(va, 0.5f);
  EXPECT_EQ(vb, 0.5f);
}

}  // namespace
