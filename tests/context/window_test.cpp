// Windows: auto size from the previous frame, nested coordinates, the
// scrollbar threshold, scroll clamping, scrollbar dragging and the wheel.
#include <string.h>

#include <string>

#include "gui_fixture.h"

namespace {

using namespace VexilWindowFlags;

// Runs one whole frame per call. Auto size and scrollbars are judged from the content registered
// in the previous frame, so tests call it twice with the same arguments and check after the second
// call. The returned pointer is used across frames.
struct WindowTest : GuiFixture {
  // A nested window of the application window holding one content rect
  // (content coordinates); returns the window.
  VexilWindow* FrameWithContent(u32 id, TB::Rect rect, u32 flags, TB::Rect content, TB::Rect* converted = nullptr) {
    VexilWindow* window = nullptr;
    Frame([&] {
      Vexil::BeginWindow(ctx, id, rect, flags);
      window = Vexil::GetCurrentWindow(ctx);
      // A copy, because the conversion overwrites the rect it is given with absolute coordinates.
      TB::Rect r = content;
      Vexil::RegisterAndConvertRect(ctx, &r);
      if (converted) *converted = r;
      Vexil::EndWindow(ctx);
    });
    return window;
  }
};

TEST_F(WindowTest, AutoSizeFollowsThePreviousFramesContent) {
  const struct {
    u32 flags;
    TB::Rect secondFrame, contentRect;
  } cases[] = {
      {AutoWidth | AutoHeight, {20, 30, 68, 38}, {24, 34, 60, 30}},
      {AutoWidth | AutoHeight | NoPadding, {20, 30, 60, 30}, {20, 30, 60, 30}},
  };
  u32 id = 100;
  for (const auto& c : cases) {
    // A new id for each case gives a window without a previous frame. Its size is therefore 0 x 0,
    // although 500 x 500 was passed in.
    VexilWindow* w = FrameWithContent(++id, TB::Rect{20, 30, 500, 500}, c.flags, TB::Rect{0, 0, 60, 30});
    EXPECT_EQ(w->outerRect, (TB::Rect{20, 30, 0, 0}));
    TB::Rect converted;
    FrameWithContent(id, TB::Rect{20, 30, 500, 500}, c.flags, TB::Rect{0, 0, 60, 30}, &converted);
    // With padding 4 on each side, 60 x 30 of content becomes 68 x 38 and starts at (24, 34). With
    // NoPadding the outer and content rects are the same.
    EXPECT_EQ(w->outerRect, c.secondFrame);
    EXPECT_EQ(w->contentRect, c.contentRect);
    EXPECT_EQ(converted, c.contentRect);
    EXPECT_FALSE(w->needScrollX || w->needScrollY);
  }
}

TEST_F(WindowTest, AutoWidthKeepsRoomForTheVerticalScrollbar) {
  // The content height 200 exceeds the 92 units visible inside the fixed height of 100, so the
  // vertical bar is needed. The width grows by 20 for it: 50 + 8 + 20 = 78.
  VexilWindow* w = FrameWithContent(7, TB::Rect{0, 0, 0, 100}, AutoWidth, TB::Rect{0, 0, 50, 200});
  FrameWithContent(7, TB::Rect{0, 0, 0, 100}, AutoWidth, TB::Rect{0, 0, 50, 200});
  EXPECT_EQ(w->outerRect.w, 50 + 8 + 20);
  EXPECT_TRUE(w->needScrollY);
  EXPECT_FALSE(w->needScrollX);
  EXPECT_EQ(w->visibleRect.w, 50);  // the content is not cut by the scrollbar
}

TEST_F(WindowTest, NestedWindowRegistersInItsParentAndConverts) {
  VexilWindow* inner = nullptr;
  VexilWindow* outer = nullptr;
  Frame([&] {
    Vexil::BeginWindow(ctx, 1u, TB::Rect{50, 40, 200, 150}, 0);
    outer = Vexil::GetCurrentWindow(ctx);
    Vexil::BeginWindow(ctx, 2u, TB::Rect{10, 20, 30, 40}, 0);
    inner = Vexil::GetCurrentWindow(ctx);
    // Offsets add up along the chain: the outer position, its padding, the inner position, its
    // padding, then the point itself.
    EXPECT_EQ(Vexil::RelWindowPosToAbsPos(ctx, HMM_Vec2(1, 2)).X, 50 + 4 + 10 + 4 + 1);
    Vexil::EndWindow(ctx);
    EXPECT_EQ(Vexil::GetCurrentWindow(ctx), outer);
    EXPECT_EQ(ctx->currentBuffer, &outer->buffer);
    Vexil::EndWindow(ctx);
  });
  // Given relative to the outer content, stored absolute: x = 50 + 4 + 10 and y = 40 + 4 + 20.
  EXPECT_EQ(inner->outerRect, (TB::Rect{64, 64, 30, 40}));
  EXPECT_EQ(inner->parent, outer);
  EXPECT_EQ(inner->root, ctx->windows[0]);
  // Masking with both flags checks in one go that Nested is set and NestedInsidePopup is not.
  EXPECT_EQ(inner->flags & (Nested | NestedInsidePopup), Nested);
  // The inner window counts as content of the outer one, up to its right edge 10 + 30 and its
  // bottom edge 20 + 40.
  EXPECT_EQ(outer->contentSize.X, 40);
  EXPECT_EQ(outer->contentSize.Y, 60);
  // The count is kept on the root and takes in windows at both depths, so the inner window is
  // second in order.
  EXPECT_EQ(ctx->windows[0]->nestedCount, 2);
  EXPECT_EQ(inner->nestingOrder, 2);
}

TEST_F(WindowTest, VerticalScrollbarNeedsMoreThanThreeQuartersOfAUnit) {
  // A 100 x 100 window with padding 4 shows 92 units of content.
  const struct {
    f32 contentHeight;
    bool scrollbar;
  } cases[] = {{92, false}, {92.75f, false}, {92.8f, true}, {300, true}};
  u32 id = 200;
  for (const auto& c : cases) {
    // A fresh window for each height, so no scrollbar state is carried over from the case before.
    ++id;
    FrameWithContent(id, TB::Rect{0, 0, 100, 100}, 0, TB::Rect{0, 0, 50, c.contentHeight});
    VexilWindow* w = FrameWithContent(id, TB::Rect{0, 0, 100, 100}, 0, TB::Rect{0, 0, 50, c.contentHeight});
    EXPECT_EQ(w->needScrollY, c.scrollbar) << c.contentHeight;
    // The vertical bar takes 20 units off the visible width: 92 - 20 = 72.
    EXPECT_EQ(w->visibleRect.w, c.scrollbar ? 72 : 92) << c.contentHeight;
    EXPECT_FALSE(w->needScrollX);
  }
}

TEST_F(WindowTest, WideContentNextToAVerticalScrollbarGetsBothBars) {
  // Content 80 wide fits 92 but not 92 - 20 once the vertical bar is there.
  // Frame 1 registers; frame 2 shows the vertical bar, and the width no
  // longer fits; frame 3 adds the horizontal bar.
  VexilWindow* w = FrameWithContent(9, TB::Rect{0, 0, 100, 100}, 0, TB::Rect{0, 0, 80, 300});
  FrameWithContent(9, TB::Rect{0, 0, 100, 100}, 0, TB::Rect{0, 0, 80, 300});
  EXPECT_TRUE(w->needScrollY);
  EXPECT_FALSE(w->needScrollX);
  FrameWithContent(9, TB::Rect{0, 0, 100, 100}, 0, TB::Rect{0, 0, 80, 300});
  EXPECT_TRUE(w->needScrollY);
  EXPECT_TRUE(w->needScrollX);
  // Each bar takes 20 units: 100 - 8 - 20 = 72 both ways. The scroll ranges below are measured
  // against this reduced size, giving 228 and 8.
  EXPECT_EQ(w->visibleRect, (TB::Rect{4, 4, 72, 72}));
  EXPECT_EQ(w->maxScroll.Y, 300 - 72);
  EXPECT_EQ(w->maxScroll.X, 80 - 72);
}

TEST_F(WindowTest, ScrollIsClampedAtBothEnds) {
  const TB::Rect rect{0, 0, 100, 100};
  // `setScroll` is a plain function pointer, so the lambdas passed in must not capture anything.
  // It runs after BeginWindow and before the content is registered.
  auto frame = [&](f32 contentHeight, void (*setScroll)(VexilContext*)) {
    VexilWindow* w = nullptr;
    Frame([&] {
      Vexil::BeginWindow(ctx, 5u, rect, 0);
      w = Vexil::GetCurrentWindow(ctx);
      if (setScroll) setScroll(ctx);
      TB::Rect r{0, 0, 50, contentHeight};
      Vexil::RegisterAndConvertRect(ctx, &r);
      Vexil::EndWindow(ctx);
    });
    return w;
  };
  frame(300, nullptr);
  VexilWindow* w = frame(300, [](VexilContext* c) { Vexil::SetYScroll(c, 1000); });
  EXPECT_EQ(w->scroll.Y, 1000);  // not clamped by the setter
  // The clamp happens in the following frame, against the content height 300 registered before:
  // 300 - 92 = 208.
  frame(300, nullptr);
  EXPECT_EQ(w->scroll.Y, 300 - 92);
  // Nothing registered yet: the end of the content at the bottom of the
  // visible height means a negative scroll.
  frame(300, [](VexilContext* c) { Vexil::SetScrollHere(c, 1.0f); });
  EXPECT_LT(w->scroll.Y, 0);
  // The negative value lasts for the rest of its frame and is clamped to 0 by the next one.
  frame(300, nullptr);
  EXPECT_EQ(w->scroll.Y, 0);
  frame(300, [](VexilContext* c) { Vexil::SetYScroll(c, 200); });
  // A scroll of 200 is valid for a height of 300. The first frame with 150 still works from the
  // old height, and the second one clamps to 150 - 92 = 58.
  frame(150, nullptr);  // the content shrinks
  frame(150, nullptr);
  EXPECT_EQ(w->scroll.Y, 150 - 92);
  TB::Rect converted{0, 0, 10, 10};
  Frame([&] {
    Vexil::BeginWindow(ctx, 5u, rect, 0);
    Vexil::RegisterAndConvertRect(ctx, &converted);
    Vexil::EndWindow(ctx);
  });
  // Content y 0 lands at 4 - 58 = -54, above the window, because conversion subtracts the scroll.
  EXPECT_EQ(converted.y, 4 - (150 - 92));
  // A height of 50 fits into 92, so the bar goes away and the leftover scroll must return to 0
  // with it.
  frame(50, nullptr);  // no scrollbar any more
  frame(50, nullptr);
  EXPECT_FALSE(w->needScrollY);
  EXPECT_EQ(w->scroll.Y, 0);
}

TEST_F(WindowTest, NanScrollComesBackToZero) {
  FrameWithContent(5, TB::Rect{0, 0, 100, 100}, 0, TB::Rect{0, 0, 50, 300});
  VexilWindow* w = FrameWithContent(5, TB::Rect{0, 0, 100, 100}, 0, TB::Rect{0, 0, 50, 300});
  // NaN compares false with both ends of the range, so an ordinary clamp could let it through. It
  // is written straight into the window to reach that case without a setter.
  w->scroll.Y = __builtin_nanf("");
  FrameWithContent(5, TB::Rect{0, 0, 100, 100}, 0, TB::Rect{0, 0, 50, 300});
  EXPECT_EQ(w->scroll.Y, 0);
}

// Keeps the arguments of the latest draw call and counts the calls.
struct ScrollbarCapture {
  TB::Rect track, thumb;
  u32 id;
  int calls;
};

// `user` is the context's userData, which the test points at its capture before the first frame.
void CaptureScrollbar(void* user, VexilContext*, TB::Rect track, TB::Rect thumb, u32 id) {
  ScrollbarCapture* c = (ScrollbarCapture*)user;
  c->track = track;
  c->thumb = thumb;
  c->id = id;
  c->calls++;
}

TEST_F(WindowTest, ThumbDragScrollsInProportion) {
  ScrollbarCapture cap{};
  ctx->userData = &cap;
  ctx->defaultWindowStyle.scrollbarDraw = CaptureScrollbar;
  VexilWindow* w = nullptr;
  auto frame = [&] { w = FrameWithContent(3, TB::Rect{0, 0, 100, 100}, 0, TB::Rect{0, 0, 50, 300}); };
  // The application window itself has no scrollbars: only window 3 calls back.
  MouseAt(88, 10);
  frame();
  frame();
  // One call after two frames: in the first, no content height was known yet, so there was no bar
  // to draw.
  ASSERT_EQ(cap.calls, 1);
  // The track is 16 wide and ends at 96, the inner edge of the right padding. It spans the visible
  // height of 92.
  EXPECT_EQ(cap.track, (TB::Rect{80, 4, 16, 92}));
  // The thumb takes the visible share of the track, about 28.2 of 92. That leaves about 63.8 units
  // of travel for a scroll range of 208.
  const f32 thumbLength = 92.0f / 300.0f * 92.0f, free = 92 - thumbLength, maxScroll = 300 - 92;
  EXPECT_FLOAT_EQ(cap.thumb.h, thumbLength);
  EXPECT_EQ(cap.id, Vexil::ImguiHash("Vert", 0, 3));
  Button(0, true);
  // The press needs two frames before the scrollbar is checked as the active item.
  frame();  // grabbed 6 units below the thumb's top
  frame();
  EXPECT_TRUE(Vexil::IsActive(ctx, cap.id));
  EXPECT_FALSE(ctx->activeItem.closePopups);
  // The mouse moves 30 units down, and so does the thumb, because the grab offset of 6 is kept.
  // The scroll becomes 30 / 63.8 * 208, about 97.8.
  MouseAt(88, 40);
  frame();
  EXPECT_FLOAT_EQ(w->scroll.Y, 30 / free * maxScroll);
  EXPECT_FLOAT_EQ(cap.thumb.y, 4 + 30);
  // The mouse is far outside the window here and above it further down. The drag goes on while the
  // button is held, and the scroll stops at the ends of its range.
  MouseAt(88, 900);
  frame();
  EXPECT_FLOAT_EQ(w->scroll.Y, maxScroll);
  MouseAt(88, -50);
  frame();
  EXPECT_EQ(w->scroll.Y, 0);
  Button(0, false);
  frame();
  EXPECT_TRUE(Vexil::IsHot(ctx, cap.id));  // the release keeps it hot
  frame();
  EXPECT_FALSE(Vexil::IsActive(ctx, cap.id));
}

TEST_F(WindowTest, WheelScrollsTheFirstScrollableWindowUpTheChain) {
  auto frame = [&] {
    Frame([&] {
      Vexil::BeginWindow(ctx, 1u, TB::Rect{0, 0, 100, 100}, 0);
      // Registers nothing of its own, so it has no scroll range, but its height of 300 is content
      // of the outer window.
      Vexil::BeginWindow(ctx, 2u, TB::Rect{0, 0, 40, 300}, 0);  // nothing to scroll
      Vexil::EndWindow(ctx);
      TB::Rect r{0, 0, 50, 300};
      Vexil::RegisterAndConvertRect(ctx, &r);
      Vexil::EndWindow(ctx);
    });
  };
  MouseAt(20, 20);  // over the inner window
  // Two frames give the outer window its scroll range and let the hover settle on the inner
  // window.
  frame();
  frame();
  VexilWindow* outer = Vexil::GetWindowFromID(ctx, 1);
  // A positive wheel value scrolls up. From 0, -10 gives 10, -500 is cut at 300 - 92 = 208, 3
  // gives 205, and 1e9 is cut at 0.
  const struct {
    f32 wheel, scroll;
  } steps[] = {{-10, 10}, {-500, 208}, {3, 205}, {1e9f, 0}, {__builtin_nanf(""), 0}};
  for (const auto& s : steps) {
    ctx->io.mouseWheel = s.wheel;
    frame();
    // The inner window stays the hovered one although the outer window does the scrolling.
    EXPECT_EQ(HoveredId(), 2u);
    EXPECT_EQ(outer->scroll.Y, s.scroll) << s.wheel;
  }
}

TEST_F(WindowTest, ChildScrolledAboveItsParentDoesNotTakeTheMouse) {
  auto frame = [&] {
    Frame([&] {
      Vexil::BeginWindow(ctx, 1u, TB::Rect{0, 0, 100, 100}, 0);
      // 50 lies within the range of 300 - 92 = 208, so it stays as set once the content height is
      // known.
      Vexil::SetYScroll(ctx, 50);
      Vexil::BeginWindow(ctx, 2u, TB::Rect{0, 0, 60, 60}, 0);
      Vexil::EndWindow(ctx);
      TB::Rect r{0, 0, 50, 300};
      Vexil::RegisterAndConvertRect(ctx, &r);
      Vexil::EndWindow(ctx);
    });
  };
  frame();
  frame();
  frame();
  VexilWindow* child = Vexil::GetWindowFromID(ctx, 2);
  // Index 0 is the application window, so index 1 is window 1. The checks below mean nothing
  // without this scroll, hence ASSERT.
  ASSERT_EQ(ctx->windows[1]->scroll.Y, 50);
  // Scrolled by 50, the child spans y -46 to 14. Cutting it at 4 leaves 4 to 14 for the mouse, so
  // y 2 belongs to the parent and y 8 to the child.
  EXPECT_EQ(child->hoverRect.y, 4);  // cut at the parent's visible top
  MouseAt(20, 2);                    // in the parent's padding, where the child is clipped away
  frame();
  EXPECT_EQ(HoveredId(), 1u);
  MouseAt(20, 8);
  frame();
  EXPECT_EQ(HoveredId(), 2u);
}

TEST_F(WindowTest, NamePrintNamesTheRoot) {
  char buf[64];
  Frame([&] {
    Vexil::BeginWindow(ctx, TB::Rect{0, 0, 10, 10}, "Child", 0);
    VexilWindow* child = Vexil::GetCurrentWindow(ctx);
    // This overload takes no id and derives it from the name, with the enclosing window's id 4 as
    // the seed.
    EXPECT_EQ(child->id, Vexil::ImguiHash("Child", 0, 4));  // hashed under the application window
    Vexil::GetWindowNamePrint(ctx, child, buf, sizeof buf);
    EXPECT_STREQ(buf, "name: Child, root: ApplicationWindow");
    Vexil::EndWindow(ctx);
  });
  Vexil::GetWindowNamePrint(ctx, ctx->windows[0], buf, sizeof buf);
  EXPECT_STREQ(buf, "name: ApplicationWindow");
  Vexil::GetWindowNamePrint(ctx, nullptr, buf, sizeof buf);
  EXPECT_STREQ(buf, "-1");
  // Works like snprintf: the result is the full length, while a buffer of 5 receives four
  // characters and the terminator.
  EXPECT_EQ(Vexil::GetWindowNamePrint(ctx, ctx->windows[0], buf, 5), (int)strlen("name: ApplicationWindow"));
  EXPECT_STREQ(buf, "name");
  // A null buffer is allowed even with a size above 0, so a caller can ask for the length alone.
  EXPECT_EQ(Vexil::GetWindowNamePrint(ctx, ctx->windows[0], nullptr, 10), (int)strlen("name: ApplicationWindow"));
  // A window never begun has no root yet.
  VexilWindow* fresh = Vexil::AddWindowIfNotAlreadyThere(ctx, 999);
  Vexil::GetWindowNamePrint(ctx, fresh, buf, sizeof buf);
  EXPECT_STREQ(buf, "name: ");
}

TEST_F(WindowTest, LongNamesAreCut) {
  std::string name(300, 'n');
  Frame([&] {
    Vexil::BeginWindow(ctx, 12u, TB::Rect{0, 0, 10, 10}, name.c_str(), 0);
    // The window stores its own cut copy of the name: 127 characters and the terminator.
    EXPECT_EQ(strlen(Vexil::GetCurrentWindow(ctx)->name), 127u);
    Vexil::EndWindow(ctx);
  });
}

TEST_F(WindowTest, NextWindowSettingsAreTakenOnce) {
  VexilWindowStyle style = ctx->defaultWindowStyle;
  style.padding[0] = 10;
  Frame([&] {
    // The three settings wait in the context until the next BeginWindow, which uses them up.
    Vexil::SetNextWindowStyle(ctx, style);
    Vexil::SetNextWindowUserFlags(ctx, 0xAB);
    Vexil::SetNextWindowContentSize(ctx, HMM_Vec2(0, 77));
    Vexil::BeginWindow(ctx, 20u, TB::Rect{0, 0, 100, 50}, 0);
    VexilWindow* w = Vexil::GetCurrentWindow(ctx);
    EXPECT_EQ(w->userFlags, 0xABu);
    EXPECT_EQ(w->contentRect.x, 10);
    // A content size given in advance allows a scrollbar in the window's very first frame, where
    // nothing has been registered yet.
    EXPECT_TRUE(w->needScrollY);  // judged from the given content height 77 > 42
    Vexil::EndWindow(ctx);
    // Begun without new settings, this window must show the defaults again: user flags 0, padding
    // 4 and no scrollbar.
    Vexil::BeginWindow(ctx, 21u, TB::Rect{0, 0, 100, 50}, 0);
    w = Vexil::GetCurrentWindow(ctx);
    EXPECT_EQ(w->userFlags, 0u);
    EXPECT_EQ(w->contentRect.x, 4);
    EXPECT_FALSE(w->needScrollY);
    Vexil::EndWindow(ctx);
  });
}

TEST_F(WindowTest, CreatedAndHoveredQueries) {
  MouseAt(5, 5);
  Frame([&] {
    EXPECT_TRUE(Vexil::WasWindowJustCreated(ctx, 4u));  // the application window, this first frame
    Vexil::BeginWindow(ctx, 30u, TB::Rect{0, 0, 10, 10}, 0);
    EXPECT_TRUE(Vexil::WasWindowJustCreated(ctx, 30u));
    // Still the same frame, but the answer for the application window has changed: it was true
    // until window 30 was created.
    EXPECT_FALSE(Vexil::WasWindowJustCreated(ctx, 4u));
    Vexil::EndWindow(ctx);
  });
  Frame([&] {
    EXPECT_FALSE(Vexil::WasWindowJustCreated(ctx, 30u));
    // The cast selects the overload that takes a window pointer. A null pointer gives false.
    EXPECT_FALSE(Vexil::WasWindowJustCreated(ctx, (VexilWindow*)nullptr));
    // Asked before window 30 is begun in this frame, so the hover comes from where it was in the
    // previous one.
    EXPECT_TRUE(Vexil::IsWindowHovered(ctx, 30u));
    EXPECT_TRUE(Vexil::WasWindowJustHovered(ctx, 30u));
    Vexil::BeginWindow(ctx, 30u, TB::Rect{0, 0, 10, 10}, 0);
    Vexil::EndWindow(ctx);
  });
  MouseAt(50, 50);
  Frame([&] {
    EXPECT_FALSE(Vexil::IsWindowHovered(ctx, 30u));
    EXPECT_TRUE(Vexil::WasWindowJustUnhovered(ctx, 30u));
    // Outside window 30 the mouse falls through to the application window behind it.
    EXPECT_TRUE(Vexil::IsWindowHovered(ctx, ctx->windows[0]));
  });
}

TEST_F(WindowTest, UnpairedCallsAreRepaired) {
  Frame([&] {
    Vexil::BeginWindow(ctx, 40u, TB::Rect{0, 0, 10, 10}, 0);
    Vexil::PushID(ctx, "left pushed");
    // No EndWindow, no PopID.
  });
  // End has closed the window that was left open. The next frame then shows that the stray id is
  // gone too, as the id stack has its normal depth of 2.
  EXPECT_EQ(ctx->windowStack.size, 0);
  Frame([&] {
    EXPECT_EQ(ctx->idStack.size, 2);  // the seed and the application window
    EXPECT_EQ(ctx->windowStack.size, 1);
  });
  Vexil::EndWindow(ctx);  // outside a frame: ignored
  EXPECT_EQ(ctx->windowStack.size, 0);
  // No window is current here and the rect is null. There is nothing to compare afterwards:
  // returning without a crash is the check.
  Vexil::RegisterAndConvertRect(ctx, nullptr);
  Vexil::SetScrollHere(ctx, 1);
}

}  // namespace
