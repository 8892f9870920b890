// Wild input from the platform and unbalanced or out-of-order calls from GUI
// code: nothing may crash or read outside the context's arrays (run under
// AddressSanitizer and UndefinedBehaviorSanitizer in the asan build).
#include <math.h>

#include <random>

#include "gui_fixture.h"

namespace {

using namespace VexilWindowFlags;

using RobustnessTest = GuiFixture;

// A frame with a scrolling window, an anchored popup and a submenu.
void BusyFrame(VexilContext* ctx) {
  // The content registered below, 300 x 400, is larger than the window in both directions, so
  // scrolling and clamping are exercised as well.
  Vexil::BeginWindow(ctx, 1u, TB::Rect{10, 10, 120, 80}, 0);
  TB::Rect r{0, 0, 300, 400};
  Vexil::RegisterAndConvertRect(ctx, &r);
  // `r` was converted in place by the call above, so the hot test gets absolute coordinates.
  Vexil::SetHot(ctx, r, 5, false, false);
  Vexil::EndWindow(ctx);
  // EndWindow belongs to a popup only when BeginPopup returned true, so it sits inside the branch.
  if (Vexil::BeginPopup(ctx, 2u, TB::Rect{50, 50, 20, 20}, AutoPosition | AutoWidth | AutoHeight)) {
    // A minimum height of 500 is more than the sane display height of 300 set later in the test,
    // so placement also has to cope with a popup that cannot fit.
    Vexil::SetMinimumPopupSize(ctx, 60, 500);
    // Begun while popup 2 is still being built, which makes it a child popup.
    if (Vexil::BeginPopup(ctx, 3u, TB::Rect{0, 0, 20, 20}, AutoPosition | AutoWidth | AutoHeight)) {
      Vexil::SetMinimumPopupSize(ctx, 40, 40);
      Vexil::EndWindow(ctx);
    }
    Vexil::EndWindow(ctx);
  }
}

TEST_F(RobustnessTest, WildPlatformInputIsSurvived) {
  const f32 wild[] = {NAN, INFINITY, -INFINITY, -1e30f, 1e30f, 0, -5};
  Frame([&] { Vexil::OpenPopup(ctx, 2); });
  Frame([&] {
    BusyFrame(ctx);
    Vexil::OpenPopup(ctx, 3);
  });
  // The 49 pairs run on one context without a reset, so a bad value stored in one frame is carried
  // into the next ones.
  for (f32 a : wild) {
    for (f32 b : wild) {
      ctx->io.mousePos = HMM_Vec2(a, b);
      ctx->io.displayWidth = b;
      ctx->io.displayHeight = a;
      ctx->io.mouseWheel = a;
      ctx->io.deltaTime = b;
      // NaN > 0 is false, so the button is down only for the two large positive values. The
      // sequence therefore contains presses and releases too.
      ctx->io.mouseDown[0] = a > 0;
      Frame([&] { BusyFrame(ctx); });
    }
  }
  ctx->io.displayWidth = 400;
  ctx->io.displayHeight = 300;
  ctx->io.mousePos = HMM_Vec2(20, 20);
  ctx->io.mouseWheel = 0;
  ctx->io.mouseDown[0] = false;
  // Sizes and scroll ranges come from the previous frame's content, so a few sane frames are
  // needed before the state can be judged.
  for (int i = 0; i < 3; ++i) Frame([&] { BusyFrame(ctx); });
  // Back to sane input, the window scrolls within its range again.
  VexilWindow* w = Vexil::GetWindowFromID(ctx, 1);
  // Comparisons with NaN are false, so this pair of checks also fails if a NaN is left in the
  // scroll.
  EXPECT_GE(w->scroll.Y, 0);
  EXPECT_LE(w->scroll.Y, w->maxScroll.Y);
}

TEST_F(RobustnessTest, RandomCallSequencesStayInBounds) {
  // A fixed seed lets a failing sequence be repeated with the same build.
  std::mt19937 rng(12345);
  auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
  for (int frame = 0; frame < 400; ++frame) {
    // The step is 0 to 499 ms, so the clock may stand still between frames but does not run
    // backwards.
    ctx->nowMs += pick(500);
    // The range reaches ten units past a 400 x 300 display on each side.
    ctx->io.mousePos = HMM_Vec2((f32)pick(420) - 10, (f32)pick(320) - 10);
    ctx->io.mouseDown[0] = pick(3) == 0;
    ctx->io.mouseDown[1] = pick(5) == 0;
    ctx->io.mouseWheel = (f32)(pick(5) - 2);
    Vexil::Begin(ctx);
    // Counts the successful begins of this frame that still lack an EndWindow.
    int opened = 0;
    for (int call = 0; call < 30; ++call) {
      // Just eight ids, so that opens, begins and closes often meet the same popup. Plain windows
      // add 100 to stay apart from them.
      u32 id = 10 + (u32)pick(8);
      TB::Rect r{(f32)pick(300), (f32)pick(200), (f32)pick(150), (f32)pick(150)};
      switch (pick(16)) {
        case 0:
          Vexil::OpenPopup(ctx, id);
          break;
        case 1:
          if (Vexil::BeginPopup(ctx, id, r, pick(2) ? (u32)(AutoPosition | AutoWidth | AutoHeight) : 0u)) ++opened;
          break;
        case 2:
          Vexil::BeginWindow(ctx, id + 100, r, pick(2) ? (u32)DrawOnTop : 0u);
          ++opened;
          break;
        case 3:
          if (opened > 0) {
            Vexil::EndWindow(ctx);
            --opened;
          }
          break;
        case 4:
          // Levels run from -1 to 4, which takes in a negative one and ones above the current
          // depth.
          Vexil::ClosePopupToLevel(ctx, pick(6) - 1);
          break;
        case 5:
          Vexil::CloseCurrentPopup(ctx);
          break;
        case 6:
          Vexil::CloseTopPopupOnly(ctx);
          break;
        case 7:
          Vexil::ClosePopup(ctx, id);
          break;
        case 8:
          Vexil::SetHot(ctx, r, id, pick(2), pick(2));
          break;
        case 9:
          Vexil::RegisterAndConvertRect(ctx, &r);
          break;
        case 10:
          Vexil::SetScrollHere(ctx, (f32)pick(3) - 0.5f);
          break;
        case 11: {
          TB::Rect anchor = r;
          if (Vexil::BeginRightClickPopup(ctx, id, id + 1, anchor)) ++opened;
          break;
        }
        case 12:
          Vexil::PushRectToCurrentScissorStack(ctx, r);
          Vexil::PopRectFromCurrentScissorStack(ctx);
          break;
        case 13:
          // Same order as a real submenu item: the opener id is set around SetHot and OpenPopup,
          // then reset so that later calls are not taken for submenu opens.
          ctx->submenuOpenerId = id;
          Vexil::SetHot(ctx, r, id, false, false);
          Vexil::OpenPopup(ctx, id + 2);
          ctx->submenuOpenerId = 0;
          break;
        case 14:
          Vexil::SetActiveID(ctx, id, VexilActiveItemType::Widget, pick(2));
          break;
        default:
          Vexil::PushID(ctx, id);
          Vexil::PopID(ctx);
          break;
      }
    }
    // Half of the frames leave windows open for End to repair.
    if (pick(2))
      while (opened-- > 0) Vexil::EndWindow(ctx);
    Vexil::End(ctx);
    // ASSERT stops at the first bad frame, since the leftovers would blur what later frames
    // report.
    ASSERT_EQ(ctx->windowStack.size, 0);
    ASSERT_EQ(ctx->popupsBeingBuilt.size, 0);
    // The base scissor stack and the id seed belong to the context, so one entry of each remains
    // after a balanced frame.
    ASSERT_EQ(ctx->scissorStacks.size, 1);
    ASSERT_EQ(ctx->scissorStacks[0].size, 0);
    ASSERT_EQ(ctx->idStack.size, 1);
  }
}

}  // namespace
