// Popups: the stack and its depth, when a popup shows, right-click popups,
// closing on a press outside, and the guarded closing calls.
#include "gui_fixture.h"

namespace {

using namespace VexilWindowFlags;

const u32 kMenu = 501, kSub = 502, kOther = 503;

int gBackgrounds = 0;
void CountBackground(void*, VexilContext*, VexilWindow*) { ++gBackgrounds; }

struct PopupTest : GuiFixture {
  const TB::Rect menuRect{100, 50, 100, 100};
  const TB::Rect subRect{200, 50, 80, 100};

  // Begins the popup with a fixed rect and some content; runs inside() in it.
  template <class Inside>
  bool Popup(u32 id, TB::Rect rect, u32 flags, Inside&& inside) {
    if (!Vexil::BeginPopup(ctx, id, rect, flags)) return false;
    TB::Rect content{0, 0, 40, 30};
    Vexil::RegisterAndConvertRect(ctx, &content);
    inside();
    Vexil::EndWindow(ctx);
    return true;
  }
  bool Popup(u32 id, TB::Rect rect, u32 flags = 0) {
    return Popup(id, rect, flags, [] {});
  }

  // A frame with the menu and, when open, its submenu.
  void MenuFrame(u32 menuFlags = 0) {
    Frame([&] { Popup(kMenu, menuRect, menuFlags, [&] { Popup(kSub, subRect); }); });
  }

  // Opens the menu and its submenu and lets both show.
  void OpenMenuAndSub() {
    Frame([&] { Vexil::OpenPopup(ctx, kMenu); });
    Frame([&] { Popup(kMenu, menuRect, 0, [&] { Vexil::OpenPopup(ctx, kSub); }); });
    MenuFrame();
    MenuFrame();
    ASSERT_EQ(StackIds(), (std::vector<u32>{kMenu, kSub}));
  }

  std::vector<u32> StackIds() const {
    std::vector<u32> ids;
    for (VexilWindow* w : ctx->popupStack) ids.push_back(w->id);
    return ids;
  }

  // A left press at (x, y), held for the frame that sees it, then released.
  void ClickAt(f32 x, f32 y, u32 menuFlags = 0) {
    MouseAt(x, y);
    MenuFrame(menuFlags);
    Button(0, true);
    MenuFrame(menuFlags);  // End makes the background (or nothing) active
    MenuFrame(menuFlags);  // End of the first active frame closes popups
    Button(0, false);
    MenuFrame(menuFlags);
  }
};

TEST_F(PopupTest, OpeningAtADepthReplacesThePopupsFromThere) {
  OpenMenuAndSub();
  // From inside the menu (depth 1) the bottom popup stays.
  Frame([&] { Popup(kMenu, menuRect, 0, [&] { EXPECT_NE(Vexil::OpenPopup(ctx, kOther), nullptr); }); });
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu, kOther}));
  EXPECT_EQ(ctx->focusedWindow->id, kOther);
  // From the application window (depth 0) it is alone.
  Frame([&] { Vexil::OpenPopup(ctx, kSub); });
  EXPECT_EQ(StackIds(), (std::vector<u32>{kSub}));
  EXPECT_TRUE(ctx->redrawRequested);
}

TEST_F(PopupTest, APopupShowsFromTheFrameAfterItOpened) {
  ctx->defaultWindowStyle.popupBackgroundDraw = CountBackground;
  gBackgrounds = 0;
  Frame([&] {
    VexilWindow* popup = Vexil::OpenPopup(ctx, kMenu);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Vexil::DidPopupMenuJustOpen(ctx, kMenu));
    EXPECT_TRUE(Vexil::IsPopupOpen(ctx, kMenu));
    EXPECT_EQ(Vexil::GetPopupFromID(ctx, kMenu), popup);
    EXPECT_TRUE(Popup(kMenu, menuRect));  // begun, but not drawn in this frame
  });
  EXPECT_EQ(gBackgrounds, 0);
  EXPECT_EQ(DrawnIds(), (std::vector<u32>{4}));
  Frame([&] {
    EXPECT_FALSE(Vexil::DidPopupMenuJustOpen(ctx, kMenu));
    EXPECT_TRUE(Popup(kMenu, menuRect));
  });
  EXPECT_EQ(gBackgrounds, 1);
  EXPECT_EQ(DrawnIds(), (std::vector<u32>{4, kMenu}));
  // Not begun in a frame: not drawn, still open.
  Frame();
  EXPECT_EQ(DrawnIds(), (std::vector<u32>{4}));
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu}));
}

TEST_F(PopupTest, BeginPopupLooksAtTheCurrentDepthOnly) {
  OpenMenuAndSub();
  Frame([&] {
    EXPECT_FALSE(Vexil::BeginPopup(ctx, kSub, subRect, 0));  // depth 0 holds the menu
    EXPECT_FALSE(Vexil::IsPopupOpen(ctx, kSub));
    EXPECT_NE(Vexil::GetPopupFromID(ctx, kSub), nullptr);
    EXPECT_TRUE(Popup(kMenu, menuRect, 0, [&] {
      EXPECT_FALSE(Vexil::IsPopupOpen(ctx, kMenu));
      EXPECT_TRUE(Popup(kSub, subRect, 0, [&] {
        EXPECT_EQ(ctx->popupsBeingBuilt.size, 2);
        VexilWindow* sub = Vexil::GetCurrentWindow(ctx);
        EXPECT_EQ(sub->flags & (VexilWindowFlags::Popup | ChildPopup), VexilWindowFlags::Popup | ChildPopup);
        EXPECT_EQ(sub->popupParent, Vexil::GetWindowFromID(ctx, kMenu));
        EXPECT_EQ(sub->parent, nullptr);
      }));
    }));
    EXPECT_EQ(ctx->popupsBeingBuilt.size, 0);
  });
}

TEST_F(PopupTest, RightClickPopupFollowsTheHeldButton) {
  const u32 item = 77;
  const TB::Rect itemRect{0, 0, 200, 200};
  TB::Rect anchor{};
  bool begun = false;
  auto frame = [&] {
    Frame([&] {
      Vexil::SetHot(ctx, itemRect, item, false, false);
      begun = Vexil::BeginRightClickPopup(ctx, item, kMenu, anchor);
      if (begun) {
        EXPECT_EQ(Vexil::GetCurrentWindow(ctx)->style.padding[0], 0);
        EXPECT_EQ(Vexil::GetCurrentWindow(ctx)->flags & 0x303F, 0x1038u);
        TB::Rect r{0, 0, 60, 40};
        Vexil::RegisterAndConvertRect(ctx, &r);
        Vexil::EndWindow(ctx);
      }
    });
  };
  MouseAt(50, 50);
  frame();
  frame();  // the item is hot from here
  Button(1, true);
  for (int i = 0; i < 4; ++i) {
    MouseAt(50.0f + 10 * i, 60);
    frame();
    EXPECT_TRUE(begun);
    EXPECT_EQ(anchor.x, 50.0f + 10 * i);
    EXPECT_EQ(DrawnIds(), (std::vector<u32>{4})) << "held frame " << i;
  }
  Button(1, false);
  MouseAt(150, 150);
  frame();
  EXPECT_EQ(anchor.x, 80);  // where the button was released
  EXPECT_EQ(DrawnIds(), (std::vector<u32>{4, kMenu}));
  frame();
  EXPECT_EQ(DrawnIds(), (std::vector<u32>{4, kMenu}));
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu}));
}

TEST_F(PopupTest, PressOutsideClosesUnlessNeverClosesOrModal) {
  const struct {
    const char* name;
    f32 x, y;
    u32 menuFlags;
    std::vector<u32> after;
  } cases[] = {
      {"on the application window", 350, 250, 0, {}},
      {"outside the display", -1, -1, 0, {}},
      {"inside the submenu", 240, 120, 0, {kMenu, kSub}},
      {"inside the menu", 150, 120, 0, {kMenu}},
      {"with a modal submenu on top", 350, 250, ModalPopup, {kMenu, kSub}},
  };
  for (const auto& c : cases) {
    ctx->popupStack.Clear();
    OpenMenuAndSub();
    if (c.menuFlags & ModalPopup) {
      // The flag is on the top popup: the submenu.
      Frame([&] { Popup(kMenu, menuRect, 0, [&] { Popup(kSub, subRect, ModalPopup); }); });
      MouseAt(c.x, c.y);
      Button(0, true);
      for (int i = 0; i < 3; ++i)
        Frame([&] { Popup(kMenu, menuRect, 0, [&] { Popup(kSub, subRect, ModalPopup); }); });
      Button(0, false);
      Frame();
    } else {
      ClickAt(c.x, c.y);
    }
    EXPECT_EQ(StackIds(), c.after) << c.name;
  }
}

TEST_F(PopupTest, NeverClosesPopupWindowKeepsThePopupsOpen) {
  OpenMenuAndSub();
  auto frame = [&] {
    Frame([&] {
      Vexil::BeginWindow(ctx, 600u, TB::Rect{300, 200, 80, 80}, NeverClosesPopup);
      Vexil::EndWindow(ctx);
      Popup(kMenu, menuRect, 0, [&] { Popup(kSub, subRect); });
    });
  };
  MouseAt(340, 240);
  frame();
  Button(0, true);
  frame();
  EXPECT_FALSE(ctx->nextActiveItem.closePopups);
  frame();
  frame();
  Button(0, false);
  frame();
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu, kSub}));
}

TEST_F(PopupTest, PressOnAWindowNestedInAPopupCountsAsThePopup) {
  OpenMenuAndSub();
  auto frame = [&] {
    Frame([&] {
      Popup(kMenu, menuRect, 0, [&] {
        Vexil::BeginWindow(ctx, 610u, TB::Rect{0, 40, 50, 40}, 0);
        EXPECT_TRUE(Vexil::GetCurrentWindow(ctx)->flags & NestedInsidePopup);
        Vexil::EndWindow(ctx);
        Popup(kSub, subRect);
      });
    });
  };
  MouseAt(120, 110);  // inside the nested window of the menu
  frame();
  Button(0, true);
  frame();
  frame();
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu}));
  EXPECT_EQ(ctx->focusedWindow->id, kMenu);
  Button(0, false);
  frame();
}

TEST_F(PopupTest, ItemsOfOrdinaryWindowsAreNotHotWhileAPopupIsOpen) {
  Frame([&] { Vexil::OpenPopup(ctx, kMenu); });
  MouseAt(20, 20);
  bool hot = true;
  for (int i = 0; i < 3; ++i) {
    Frame([&] {
      hot = Vexil::SetHot(ctx, TB::Rect{0, 0, 50, 50}, 9, false, false);
      Popup(kMenu, menuRect);
    });
    EXPECT_FALSE(hot);
  }
  EXPECT_EQ(ctx->nextHoveredId, 0u);
  // Items inside the popup are.
  MouseAt(120, 70);
  for (int i = 0; i < 2; ++i)
    Frame([&] { Popup(kMenu, menuRect, 0, [&] { hot = Vexil::SetHot(ctx, TB::Rect{104, 54, 50, 20}, 10, false, false); }); });
  EXPECT_TRUE(hot);
}

TEST_F(PopupTest, ClosingCallsWithinTheStack) {
  OpenMenuAndSub();
  Vexil::ClosePopupToLevel(ctx, 7);  // above the stack: nothing
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu, kSub}));
  Vexil::ClosePopupToLevel(ctx, 1);
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu}));
  EXPECT_EQ(ctx->focusedWindow->id, kMenu);
  Vexil::CloseTopPopupOnly(ctx);
  EXPECT_TRUE(StackIds().empty());
  Vexil::CloseTopPopupOnly(ctx);  // none open: nothing
  Vexil::ClosePopupToLevel(ctx, -3);
  EXPECT_TRUE(StackIds().empty());

  OpenMenuAndSub();
  Vexil::ClosePopupToLevel(ctx, -3);  // a negative level closes everything
  EXPECT_TRUE(StackIds().empty());

  // ClosePopup names the popup at the current depth and closes it with its
  // submenus.
  OpenMenuAndSub();
  Frame([&] { Vexil::ClosePopup(ctx, kSub); });  // not at depth 0: nothing
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu, kSub}));
  Frame([&] { Vexil::ClosePopup(ctx, kMenu); });
  EXPECT_TRUE(StackIds().empty());
}

TEST_F(PopupTest, CloseCurrentPopupClosesTheChainOfSubmenus) {
  // From the submenu or the menu, the whole chain closes.
  for (bool fromSub : {true, false}) {
    ctx->popupStack.Clear();
    OpenMenuAndSub();
    Frame([&] {
      Popup(kMenu, menuRect, 0, [&] {
        if (!fromSub) Vexil::CloseCurrentPopup(ctx);
        Popup(kSub, subRect, 0, [&] {
          if (fromSub) Vexil::CloseCurrentPopup(ctx);
        });
      });
    });
    EXPECT_TRUE(StackIds().empty()) << fromSub;
  }
  // Outside any popup it does nothing.
  OpenMenuAndSub();
  Frame([&] { Vexil::CloseCurrentPopup(ctx); });
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu, kSub}));
}

TEST_F(PopupTest, CloseCurrentPopupStopsAtAPopupThatIsNoSubmenu) {
  // A popup begun from a draw-on-top window inside the menu is not a submenu
  // of it: closing it leaves the menu open.
  auto frame = [&](bool openOther, bool close) {
    Frame([&] {
      Popup(kMenu, menuRect, 0, [&] {
        Vexil::BeginWindow(ctx, 620u, TB::Rect{0, 0, 50, 50}, DrawOnTop);
        if (openOther) Vexil::OpenPopup(ctx, kOther);
        Popup(kOther, subRect, 0, [&] {
          EXPECT_FALSE(Vexil::GetCurrentWindow(ctx)->flags & ChildPopup);
          if (close) Vexil::CloseCurrentPopup(ctx);
        });
        Vexil::EndWindow(ctx);
      });
    });
  };
  Frame([&] { Vexil::OpenPopup(ctx, kMenu); });
  frame(true, false);
  frame(false, false);
  ASSERT_EQ(StackIds(), (std::vector<u32>{kMenu, kOther}));
  frame(false, true);
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu}));
}

TEST_F(PopupTest, CallsInsideAPopupClosedWhileBuildingStayInBounds) {
  OpenMenuAndSub();
  Frame([&] {
    Popup(kMenu, menuRect, 0, [&] {
      Popup(kSub, subRect, 0, [&] {
        // The stack is now shorter than the depth of the popup being built.
        Vexil::CloseTopPopupOnly(ctx);
        EXPECT_FALSE(Vexil::IsPopupOpen(ctx, kOther));
        Vexil::CloseCurrentPopup(ctx);
        EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu}));
        EXPECT_NE(Vexil::OpenPopup(ctx, kOther), nullptr);
        EXPECT_FALSE(Vexil::BeginPopup(ctx, kMenu, subRect, 0));
      });
    });
  });
  EXPECT_EQ(StackIds(), (std::vector<u32>{kMenu, kOther}));
  Frame([&] {
    Popup(kMenu, menuRect, 0, [&] {
      Vexil::ClosePopupToLevel(ctx, 0);
      EXPECT_NE(Vexil::OpenPopup(ctx, kSub), nullptr);
    });
  });
  EXPECT_EQ(StackIds(), (std::vector<u32>{kSub}));
}

TEST_F(PopupTest, MinimumSizeGrowsAnAutoSizedPopup) {
  const u32 flags = AutoWidth | AutoHeight;
  Frame([&] { Vexil::OpenPopup(ctx, kMenu); });
  Frame([&] {
    ASSERT_TRUE(Vexil::BeginPopup(ctx, kMenu, TB::Rect{10, 10, 0, 0}, flags));
    EXPECT_EQ(Vexil::GetCurrentWindow(ctx)->outerRect.w, 0);
    Vexil::SetMinimumPopupSize(ctx, 120, 80);
    Vexil::EndWindow(ctx);
  });
  Frame([&] {
    ASSERT_TRUE(Vexil::BeginPopup(ctx, kMenu, TB::Rect{10, 10, 0, 0}, flags));
    EXPECT_EQ(Vexil::GetCurrentWindow(ctx)->outerRect, (TB::Rect{10, 10, 128, 88}));
    Vexil::EndWindow(ctx);
  });
  Vexil::SetMinimumPopupSize(ctx, 1, 1);  // no current window: nothing
}

}  // namespace
