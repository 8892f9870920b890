// Tooltips: the hover delay, the growing box, where the box goes, and what is
// recorded into the overlay.
#include <math.h>
#include <string.h>

#include <string>

#include "editor/tooltips.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/command_records.h"

namespace {

// What one DoTooltip call recorded.
struct Shown {
  // Counts records of every kind, so zero means that the call left the overlay untouched.
  i32 records = 0;         // records in the overlay buffer
  bool box = false;        // a box was drawn
  TB::Rect rect{};         // the box
  i32 lines = 0;           // text records
  bool redraw = false;     // the next frame was asked for
  i64 redrawAtMs = 0;      // on the context's clock
};

struct Tooltips : EditorFixture {
  void SetUp() override {
    EditorFixture::SetUp();
    Open();
    Frame(2);
  }
  VexilContext* ctx() { return &instance->gui; }
  // One frame with only a tooltip call; the mouse at (x, y).
  Shown TooltipFrame(bool justMadeHot, bool hot, const char* text = "Explains the control.",
                     TB::Rect* avoid = nullptr, int* placement = nullptr) {
    Shown s;
    // The overlay and the redraw requests are read inside the frame, straight after the call, so
    // they show what DoTooltip itself did.
    ControlFrame([&] {
      Vexil::GraphicsBuffer& overlay = ctx()->overlayBuffer;
      DoTooltip(&instance->style, 42, &instance->tooltipTimer, justMadeHot, hot, text, avoid, placement);
      s.records = overlay.count;
      for (i32 offset : CommandOffsets(overlay)) {
        // The byte array makes room for records larger than a filled rectangle, and the union
        // keeps the storage aligned for reading one.
        union {
          Vexil::GraphicsCmdFillRect fill;
          unsigned char bytes[256];
        } rec;
        const Vexil::GraphicsCommandHeader head = overlay.ReadCommand(offset, &rec, (i32)sizeof rec);
        if (head.type == Vexil::GraphicsCommand_FillRect) {
          s.box = true;
          s.rect = TB::Rect{rec.fill.x, rec.fill.y, rec.fill.w, rec.fill.h};
        }
        if (head.type == Vexil::GraphicsCommand_DrawText) ++s.lines;
      }
      s.redraw = ctx()->redrawRequested;
      s.redrawAtMs = ctx()->redrawAtMs;
    });
    return s;
  }
  // Hover still until the delay runs; returns the due time.
  i64 Arm() {
    // The first frame makes the control hot and the second finds the mouse at rest, which starts
    // the delay. Callers set the mouse position beforehand, since a move would start it again.
    TooltipFrame(true, true);
    TooltipFrame(false, true);
    EXPECT_TRUE(instance->tooltipTimer.waiting);
    return instance->tooltipTimer.dueTimeMs;
  }
  // The next frame at this time of the context's clock.
  Shown At(i64 nowMs, bool hot = true) {
    // The frame moves the clock on by kFrameMs before the call, so the clock is set one frame
    // early to land on nowMs.
    ctx()->nowMs = nowMs - kFrameMs;
    return TooltipFrame(false, hot);
  }
  f32 U() const { return instance->style.unit; }
  f32 FontSize() { return ctx()->renderer.CurrentFont()->size; }
};

TEST_F(Tooltips, TheBoxAppearsOnlyStrictlyAfterTheDelayAndGrowsFor150ms) {
  MouseAt(200, 150);
  const i64 armedAt = ctx()->nowMs;
  const i64 due = Arm();
  // Arm runs two frames, and the delay counts from the second one.
  EXPECT_EQ(due, armedAt + 2 * kFrameMs + 300) << "300 ms after the mouse came to rest";
  Shown exactly = At(due);
  EXPECT_FALSE(exactly.box) << "due is not past due";
  EXPECT_EQ(exactly.redrawAtMs, due) << "the frame at the due time is asked for";

  Shown growing = At(due + 75);
  ASSERT_TRUE(growing.box);
  // The growth follows a quarter sine over 150 ms. Halfway, at 75 ms, the factor is sin(pi / 4),
  // about 0.707, so a box of 25 units is about 17.7 units wide.
  const f32 k = sinf(0.075f / 0.15f * 1.5707964f);
  EXPECT_NEAR(growing.rect.x, 200 + U() * k, 0.01);
  EXPECT_NEAR(growing.rect.w, 25 * U() * k, 0.01);
  EXPECT_EQ(growing.lines, 0) << "no text while it grows";
  EXPECT_TRUE(growing.redraw);
  // The height is one font size for each line plus two thirds of one as padding, so 25 pixels for
  // one line in a 15 pixel font.
  EXPECT_NEAR(growing.rect.h, 2 * FontSize() / 3 + FontSize(), 0.01) << "full height from the start";

  Shown steady = At(due + 150);
  ASSERT_TRUE(steady.box);
  EXPECT_FLOAT_EQ(steady.rect.x, 200 + U());
  EXPECT_FLOAT_EQ(steady.rect.y, 150 + U());
  EXPECT_FLOAT_EQ(steady.rect.w, 25 * U());
  EXPECT_EQ(steady.lines, 1);
}

TEST_F(Tooltips, MovingWheelingOrPressingHidesAndRestartsTheDelay) {
  struct Case {
    const char* name;
    std::function<void()> act, undo;
  };
  const Case cases[] = {
      {"moved one pixel", [&] { MouseAt(201, 150); }, [] {}},
      {"wheel", [&] { platform->mouseWheel = 1; }, [] {}},
      {"left button", [&] { Press(0); }, [&] { Release(0); }},
      {"right button", [&] { Press(1); }, [&] { Release(1); }},
  };
  for (const Case& c : cases) {
    MouseAt(200, 150);
    // A frame with the control not hot ends the tooltip of the case before, so Arm starts afresh.
    TooltipFrame(false, false);
    const i64 due = Arm();
    // 200 ms past the due time lies beyond the 150 ms of growth, so the box is at full size before
    // it is disturbed.
    ASSERT_TRUE(At(due + 200).box) << c.name;
    c.act();
    Shown hidden = At(due + 216);
    EXPECT_FALSE(hidden.box) << c.name;
    // The new due time must lie ahead of the current frame, or the box would come back at once.
    EXPECT_GT(instance->tooltipTimer.dueTimeMs, due + 216) << c.name << ": the delay starts again";
    c.undo();
  }
}

TEST_F(Tooltips, LeavingTheControlStopsTheDrawingAtOnce) {
  MouseAt(200, 150);
  const i64 due = Arm();
  ASSERT_TRUE(At(due + 200).box);
  // The control is no longer hot in this frame, and the box must be gone in it without fading or
  // shrinking.
  EXPECT_FALSE(At(due + 216, false).box);
}

TEST_F(Tooltips, SwitchedOffNothingIsRecorded) {
  instance->tooltipTimer.tooltipsOn = false;
  MouseAt(200, 150);
  TooltipFrame(true, true);
  TooltipFrame(false, true);
  // A full second is well past the 300 ms delay, so the switch is the only reason for nothing to
  // appear.
  Shown s = At(ctx()->nowMs + 1000);
  EXPECT_EQ(s.records, 0) << "not even the scissor reset";
  // No timed redraw is asked for either, so a tooltip that is off wakes no frames.
  EXPECT_EQ(s.redrawAtMs, 0);
}

TEST_F(Tooltips, TheBoxStaysInsideTheWindowAndAvoidsTheGivenRect) {
  // From here a box of 200 pixels would run past 800, so it is pushed back until its right and
  // bottom edges meet those of the window.
  MouseAt(790, 510);
  i64 due = Arm();
  Shown corner = At(due + 200);
  ASSERT_TRUE(corner.box);
  EXPECT_FLOAT_EQ(corner.rect.x + corner.rect.w, 800.0f);
  EXPECT_FLOAT_EQ(corner.rect.y + corner.rect.h, 515.0f);

  // Placement 0: the box moves to the left of the rect, even out of the window.
  TB::Rect avoid = {50, 100, 100, 100};
  int placement = 0;
  MouseAt(60, 120);
  TooltipFrame(true, true, "x", &avoid, &placement);
  TooltipFrame(false, true, "x", &avoid, &placement);
  due = instance->tooltipTimer.dueTimeMs;
  // Does what At does by hand, because At passes neither this text nor the rectangle to avoid.
  ctx()->nowMs = due + 200 - kFrameMs;
  Shown left = TooltipFrame(false, true, "x", &avoid, &placement);
  ASSERT_TRUE(left.box);
  EXPECT_FLOAT_EQ(left.rect.x + left.rect.w, 50.0f);
  EXPECT_FLOAT_EQ(left.rect.y, 120.0f) << "no offset with a rect to avoid";

  // Placement 1 puts the box above the rectangle, its bottom edge on the top at 100. The mouse has
  // not moved, so the tooltip shows without a new delay.
  placement = 1;
  ctx()->nowMs += 0;
  Shown above = TooltipFrame(false, true, "x", &avoid, &placement);
  ASSERT_TRUE(above.box);
  EXPECT_FLOAT_EQ(above.rect.y + above.rect.h, 100.0f);
}

TEST_F(Tooltips, LongTextShowsItsFirst16LinesAndEmptyLinesDrawNothing) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line\n";
  MouseAt(10, 10);
  TooltipFrame(true, true, text.c_str());
  TooltipFrame(false, true, text.c_str());
  ctx()->nowMs = instance->tooltipTimer.dueTimeMs + 200 - kFrameMs;
  Shown s = TooltipFrame(false, true, text.c_str());
  // The box height is limited together with the text: 16 lines in a 15 pixel font give 10 + 240 =
  // 250 pixels.
  EXPECT_EQ(s.lines, 16);
  EXPECT_NEAR(s.rect.h, 2 * FontSize() / 3 + 16 * FontSize(), 0.01);

  // Blank lines in the middle: each is a line of the box, none draws the rest of the text.
  const char* blanks = "first\n\n\nlast";
  TooltipFrame(true, true, blanks);
  TooltipFrame(false, true, blanks);
  ctx()->nowMs = instance->tooltipTimer.dueTimeMs + 200 - kFrameMs;
  Shown b = TooltipFrame(false, true, blanks);
  // The text has four lines, two of them empty: two text records, but a height of four lines.
  EXPECT_EQ(b.lines, 2);
  EXPECT_NEAR(b.rect.h, 2 * FontSize() / 3 + 4 * FontSize(), 0.01);
}

TEST_F(Tooltips, AResttingMouseOnTheBypassSwitchShowsItsTooltipInTheFrame) {
  MouseAt(BypassX(), BypassY());
  Frame(3);
  // This point is 100 pixels left of the mouse, where the box reaches only if it is placed to that
  // side. The colour is kept for the failure message.
  const Vexil::Colour before = Pixel((i32)BypassX() - 100, (i32)BypassY() + 20);
  Wait(300);
  Frame();
  // The first wait lets the delay run out, and this one outlasts the growth, so the box has its
  // full width when the pixel is read.
  Wait(200);
  Frame();
  const Vexil::Colour shown = Pixel((i32)BypassX() - 100, (i32)BypassY() + 20);
  const Vexil::Colour bg = instance->style.colours[VexilStyleColour::CvnPopupBackground];
  EXPECT_TRUE(shown.r == bg.r && shown.g == bg.g && shown.b == bg.b) << shown << " before " << before;
}

}  // namespace
