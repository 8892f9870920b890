// Button behaviour: each flag combination driven through input sequences,
// auto-repeat timing and drag-source exclusivity.
#include <string>

#include "tests/widgets/widget_fixture.h"

namespace {

using namespace VexilButtonFlags;

// One frame of input: where the mouse is and what is held.
struct Step {
  // A Step is the complete input of a frame, not a change to the last one: a button or modifier it
  // does not set counts as let go. The default is a mouse over the item with nothing held.
  bool inside = true;
  // The double click is a separate input, so a step can report one without the left button being
  // down.
  bool left = false, right = false, middle = false, doubleClick = false;
  bool command = false, shift = false, alt = false;
};

Step L(bool inside = true) { Step s; s.inside = inside; s.left = true; return s; }
Step Up(bool inside = true) { Step s; s.inside = inside; return s; }
Step R() { Step s; s.right = true; return s; }
Step M() { Step s; s.middle = true; return s; }
// Works on a copy and overwrites all three modifiers, so the step passed in keeps its own.
Step With(Step s, bool command, bool shift, bool alt) { s.command = command; s.shift = shift; s.alt = alt; return s; }

// One row of the table. Both strings need one character per step, because they are compared whole
// with what the run collected.
struct ButtonCase {
  const char* name;
  u32 flags;
  std::vector<Step> steps;
  const char* fired;   // per frame: 1 when ButtonBehavior returned true
  const char* active;  // per frame: 1 when the button was the active item during the frame
};
// Lets GoogleTest print a failing case by name instead of as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ButtonFlagsTest : public WidgetFixture, public ::testing::WithParamInterface<ButtonCase> {};

// Plays the steps one frame at a time on a single button and collects two strings. A left click
// held for two frames and then released, L L Up Up, gives fired 1000 and active 0110.
TEST_P(ButtonFlagsTest, FiresAndActivatesAsFlagsSay) {
  const ButtonCase& c = GetParam();
  const TB::Rect rect = {10, 10, 50, 20};
  const u32 id = 77;
  std::string fired, active;
  for (const Step& s : c.steps) {
    // The rect is x, y, width, height, so it spans 10 to 60 across and 10 to 30 down: (20, 15) is
    // inside and (200, 200) outside.
    if (s.inside) MouseAt(20, 15); else MouseAt(200, 200);
    // Each input is written in each frame, so nothing is carried over from the step before.
    ctx->io.mouseDown[0] = s.left;
    ctx->io.mouseDown[1] = s.right;
    ctx->io.mouseDown[2] = s.middle;
    ctx->io.mouseDoubleClicked = s.doubleClick;
    ctx->io.keyCommand = s.command;
    ctx->io.keyShift = s.shift;
    ctx->io.keyAlt = s.alt;
    Frame([&] {
      // Has to come before ButtonBehavior, which changes the active item. Read in this order, the
      // press frame still shows 0 and the release frame still shows 1.
      active += Vexil::IsActive(ctx, id) ? '1' : '0';
      fired += Vexil::ButtonBehavior(ctx, rect, id, c.flags) ? '1' : '0';
    });
  }
  EXPECT_EQ(fired, c.fired) << c.name;
  EXPECT_EQ(active, c.active) << c.name;
}

const Step kShiftL = With(L(), false, true, false);
const Step kCommandL = With(L(), true, false, false);
const Step kAltL = With(L(), false, false, true);

// In the modifier rows the left button stays down while the key is let go, and that counts as a
// release: Alt+L, Alt+L, L on a fire-on-release item fires in the third frame. The tests are named
// by index because GoogleTest allows no spaces or punctuation in parameter names.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonFlagsTest,
    ::testing::Values(
        ButtonCase{"left fires on the press, once per click", LeftButton, {L(), L(), Up(), Up()}, "1000", "0110"},
        ButtonCase{"fire on release over the item", LeftButton | FireOnRelease, {L(), L(), Up(), Up()}, "0010",
                   "0110"},
        ButtonCase{"released outside fires nothing and lets go", LeftButton | FireOnRelease,
                   {L(), L(false), Up(false), Up()}, "0000", "0110"},
        ButtonCase{"a press that starts outside never activates", LeftButton, {L(false), L(), Up()}, "000", "000"},
        ButtonCase{"right button", RightButton, {[] { Step s; s.right = true; return s; }(), Up()}, "10", "01"},
        ButtonCase{"left-only button ignores the right button", LeftButton,
                   {[] { Step s; s.right = true; return s; }(), Up()}, "00", "00"},
        ButtonCase{"middle button", MiddleButton, {[] { Step s; s.middle = true; return s; }(), Up()}, "10", "01"},
        ButtonCase{"double click", DoubleClick, {[] { Step s; s.doubleClick = true; return s; }(), Up()}, "10",
                   "01"},
        ButtonCase{"either required modifier: Shift", LeftButton | NeedsCommand | NeedsShift, {kShiftL, Up()}, "10",
                   "01"},
        ButtonCase{"either required modifier: Command", LeftButton | NeedsCommand | NeedsShift, {kCommandL, Up()},
                   "10", "01"},
        ButtonCase{"no required modifier held", LeftButton | NeedsCommand | NeedsShift, {L(), Up()}, "00", "00"},
        ButtonCase{"a modifier that is not required does not help", LeftButton | NeedsCommand | NeedsShift,
                   {kAltL, Up()}, "00", "00"},
        ButtonCase{"letting go of the modifier releases the item", LeftButton | NeedsShift,
                   {kShiftL, kShiftL, L(), L()}, "1000", "0110"},
        ButtonCase{"letting go of the modifier over a fire-on-release item fires it",
                   LeftButton | NeedsAlt | FireOnRelease, {kAltL, kAltL, L()}, "001", "011"},
        ButtonCase{"disabled: never fires, never active", LeftButton | Disabled, {L(), L(), Up()}, "000", "000"},
        // Held with another button than the left one, the item stays active
        // while that button is down, as a left-button press does.
        ButtonCase{"right button held: one press, active until let go", RightButton, {R(), R(), R(), R(), Up(), Up()},
                   "100000", "011110"},
        ButtonCase{"middle button held: one press, active until let go", MiddleButton, {M(), M(), M(), Up(), Up()},
                   "10000", "01110"},
        ButtonCase{"right button, fire on release", RightButton | FireOnRelease, {R(), R(), R(), Up(), Up()}, "00010",
                   "01110"},
        ButtonCase{"middle button, fire on release", MiddleButton | FireOnRelease, {M(), M(), Up()}, "001", "011"}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(WidgetFixture, DisabledButtonIsNeverHot) {
  const TB::Rect rect = {10, 10, 50, 20};
  MouseAt(20, 15);
  for (int i = 0; i < 3; ++i) {
    Frame([&] {
      // Asked before the button runs, so from the second pass on it shows what the previous frame
      // left behind.
      EXPECT_FALSE(Vexil::IsHot(ctx, 5));
      Vexil::ButtonBehavior(ctx, rect, 5, LeftButton | Disabled);
    });
  }
  EXPECT_EQ(ctx->nextHotId, 0u);
}

TEST_F(WidgetFixture, ReleaseKeepsTheItemHotInThatFrame) {
  const TB::Rect rect = {10, 10, 50, 20};
  MouseAt(20, 15);
  Left(true);
  // Two frames with the button down, press and hold, make the item active before the release frame
  // under test.
  Frame([&] { Vexil::ButtonBehavior(ctx, rect, 9, LeftButton); });
  Frame([&] { Vexil::ButtonBehavior(ctx, rect, 9, LeftButton); });
  Left(false);
  Frame([&] {
    Vexil::ButtonBehavior(ctx, rect, 9, LeftButton);
    EXPECT_EQ(ctx->hotId, 9u);
    // The item must also be put forward as hot for the next frame, not just keep its state in this
    // one.
    EXPECT_EQ(ctx->nextHotId, 9u);
    EXPECT_FALSE(ctx->io.mouseDown[0]) << "nothing else may see the button in the release frame";
  });
}

// Auto-repeat: with rate r the button fires on the press and then whenever r
// seconds have passed on the frame clock while it stays active.
struct RepeatCase {
  f32 rate;
  i64 frameStepMs;
  // One character per frame; the length of the string also decides how many frames the test runs.
  const char* fired;
};
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << "rate " << c.rate << " s, frames " << c.frameStepMs << " ms apart"; }

class AutoRepeatTest : public WidgetFixture, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(AutoRepeatTest, FiresOnPressThenAtTheRate) {
  const RepeatCase& c = GetParam();
  const TB::Rect rect = {10, 10, 50, 20};
  Vexil::SetButtonRepeatRate(ctx, c.rate);
  MouseAt(20, 15);
  Left(true);
  std::string fired;
  const size_t frames = strlen(c.fired);
  for (size_t i = 0; i < frames; ++i) {
    // Released before the last frame is drawn, so that frame is the one that sees the button come
    // up.
    if (i + 1 == frames) Left(false);
    Frame([&] { fired += Vexil::ButtonBehavior(ctx, rect, 3, LeftButton | AutoRepeat) ? '1' : '0'; });
    // The clock moves after the frame, so frame i runs at i times the step. At a rate of 0.1 s and
    // 40 ms steps the repeat due at 100 fires at 120, and the next is counted from there: due at
    // 220, fired at 240. That gives 100100100.
    ctx->nowMs += c.frameStepMs;
  }
  EXPECT_EQ(fired, c.fired);
}

INSTANTIATE_TEST_SUITE_P(Rates, AutoRepeatTest,
                         // The last frame lets go: a repeat due then still fires, the item being
                         // active until that frame's release.
                         ::testing::Values(RepeatCase{0.0f, 20, "111111"},  // every frame while active
                                           RepeatCase{0.1f, 40, "100100100"},
                                           RepeatCase{0.05f, 50, "111111"}));

TEST_F(WidgetFixture, AutoRepeatSchedulesTheNextRepeatAsARedraw) {
  const TB::Rect rect = {10, 10, 50, 20};
  Vexil::SetButtonRepeatRate(ctx, 0.25f);
  MouseAt(20, 15);
  Left(true);
  Frame([&] { EXPECT_TRUE(Vexil::ButtonBehavior(ctx, rect, 3, LeftButton | AutoRepeat)); });
  // The press happens with the frame clock at 1000 ms, and 0.25 s adds 250.
  EXPECT_EQ(ctx->buttonRepeatAtMs, 1250);
  // Between the press and the due time, so the button must stay quiet and only ask for the redraw.
  ctx->nowMs = 1100;
  Frame([&] {
    EXPECT_FALSE(Vexil::ButtonBehavior(ctx, rect, 3, LeftButton | AutoRepeat));
    EXPECT_EQ(ctx->redrawAtMs, 1250) << "a frame must be drawn when the repeat is due, without input";
  });
}

// Two drag items of the same kind, with ids 11 and 12 and payload values 1 and 2, compete for one
// drag. The values tell which of them supplied the payload.
TEST_F(WidgetFixture, FirstDragItemToFireOwnsTheDragUntilTheButtonIsUp) {
  const TB::Rect a = {0, 0, 50, 50}, b = {100, 0, 50, 50};
  bool aSource = false, bSource = false;
  auto frame = [&] {
    Frame([&] {
      // Item a runs first in each frame, and the results are kept outside the lambda so they can
      // be checked once the frame has ended.
      aSource = Vexil::DragBehavior(ctx, a, 11, 7, 1, LeftButton);
      bSource = Vexil::DragBehavior(ctx, b, 12, 7, 2, LeftButton);
    });
  };
  MouseAt(10, 10);
  Left(true);
  frame();
  EXPECT_TRUE(aSource);
  EXPECT_FALSE(bSource);
  // The move happens without a release, so b sees a held button under the mouse and must still not
  // take the drag over.
  MouseAt(110, 10);  // over the other drag item, button still held
  frame();
  EXPECT_TRUE(aSource);
  EXPECT_FALSE(bSource);
  EXPECT_EQ(ctx->dragPayloadKind, 7);
  EXPECT_EQ(ctx->dragPayloadValue, 1);
  EXPECT_EQ(ctx->activeItem.type, VexilActiveItemType::DragSource);
  Left(false);
  frame();
  EXPECT_EQ(ctx->dragSourceId, 0u) << "End clears the drag source once the button is up";
  // The mouse is still over b, so a fresh press there starts a new drag, now with b as its source.
  Left(true);
  frame();
  EXPECT_FALSE(aSource);
  EXPECT_TRUE(bSource);
  EXPECT_EQ(ctx->dragPayloadValue, 2);
}

}  // namespace

namespace {

// A nested window whose content overflows gets a scrollbar: the strip it
// takes is inside the window's hover rect but outside its visible rect.
TEST_F(WidgetFixture, WholeWindowButtonsAreHotOutsideTheVisibleRect) {
  // Covers x from 130 to 150, and the window also ends at 50 + 100 = 150, so the strip lies along
  // its inner right edge.
  const TB::Rect strip = {130, 50, 20, 100};  // display coordinates, at the window's right edge
  bool plain = false, whole = false;
  auto frame = [&] {
    Frame([&] {
      Vexil::BeginWindow(ctx, 900u, TB::Rect{50, 50, 100, 100}, 0);
      // At 400 high in a window of 100 the content overflows downwards, which is what brings up
      // the vertical scrollbar.
      TB::Rect content = {0, 0, 50, 400};
      Vexil::RegisterAndConvertRect(ctx, &content);
      // Both buttons share one rect and differ only in id and flag. The plain one goes first, so
      // its failure to fire cannot come from the other having taken the press.
      plain = Vexil::ButtonBehavior(ctx, strip, 31, VexilButtonFlags::LeftButton);
      whole = Vexil::ButtonBehavior(ctx, strip, 32, VexilButtonFlags::LeftButton | VexilButtonFlags::WholeWindow);
      Vexil::EndWindow(ctx);
    });
  };
  MouseAt(147, 100);
  // Runs without a button held, so that the scrollbar and the hover state are in place before the
  // press; the assertions below confirm that they are.
  for (int i = 0; i < 3; ++i) frame();
  VexilWindow* w = Vexil::GetWindowFromID(ctx, 900u);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->needScrollY) << "the test needs a scrollbar";
  ASSERT_EQ(ctx->hoveredWindow, w);
  ASSERT_EQ(ctx->hoveredContentWindow, nullptr) << "the mouse is over the scrollbar strip";
  Left(true);
  frame();
  EXPECT_FALSE(plain);
  EXPECT_TRUE(whole);
}

}  // namespace
