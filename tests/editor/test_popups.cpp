// The licence, About and error popups through whole frames: opened in the
// frame of the request, drawn from the next one with one text record for
// each line that has text, a second error while one shows, and requests that
// wait out a submenu's hover delay.
#include <sstream>

#include "core/config_file.h"

#include "editor/editor_gui.h"
#include "editor/popups.h"
#include "resources/binary_data.h"
#include "tests/editor/menu_fixture.h"

namespace {

struct Popups : MenuFixture {
  // The standalone popup (its window has no name) and its text window.
  VexilWindow* Standalone() { return OpenPopup(""); }
  VexilWindow* TextWindow(const char* name) { return Child(Standalone(), name); }

  // The records of a text window in one frame of the popups: (row, text),
  // rows counted in font sizes.
  std::vector<std::pair<i32, std::string>> Rows(const char* window) {
    std::vector<std::pair<i32, std::string>> rows;
    InsideFrame([&] {
      bool licence = false, about = false;
      DrawFramePopups(instance, licence, about);
      VexilWindow* w = TextWindow(window);
      if (!w) return;
      const f32 s = instance->fontMontserrat.size;
      for (i32 offset : CommandOffsets(w->buffer)) {
        char record[4096];
        if (w->buffer.ReadCommand(offset, record, sizeof record).type != Vexil::GraphicsCommand_DrawText) continue;
        const Vexil::GraphicsCmdText* text = (const Vexil::GraphicsCmdText*)record;
        const char* chars = (const char*)(text + 1);
        // Every line lies inside its window: none is cut on the right.
        f32 width = instance->gui.renderer.GetStringWidth(text->font, chars, chars + text->length);
        EXPECT_LE(text->x + width, w->contentRect.x + w->contentRect.w + 0.01f) << chars;
        EXPECT_GT(text->length, 0);
        rows.push_back({(i32)((text->y - w->contentRect.y + w->scroll.Y) / s), std::string(chars, (size_t)text->length)});
      }
    });
    return rows;
  }
};

std::string Words(const std::string& text) {
  std::istringstream in(text);
  std::string word, all;
  while (in >> word) all += (all.empty() ? "" : " ") + word;
  return all;
}

TEST_F(Popups, AboutOpensInTheFrameOfTheChoiceAndSkipsEmptyLines) {
  OpenTopMenu(0, "Menu");
  ClickEntry("Menu", 9);
  VexilWindow* popup = Standalone();
  ASSERT_NE(popup, nullptr) << "open in the frame of the click";
  EXPECT_FALSE(popup->drawn) << "drawn only from the next frame";
  Frame();
  EXPECT_TRUE(popup->drawn);
  std::vector<std::pair<i32, std::string>> rows = Rows("aboutt");
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::pair<i32, std::string>{0, "Corvane"}));
  EXPECT_EQ(rows[1], (std::pair<i32, std::string>{1, "by Tallowbrook"}));
  EXPECT_EQ(rows[2], (std::pair<i32, std::string>{3, "Version 1.1.4"}));
  EXPECT_EQ(rows[3], (std::pair<i32, std::string>{4, "VST2 Plugin"}));
  EXPECT_EQ(rows[4].first, 6);
  std::string paragraph;
  for (size_t i = 4; i < rows.size(); i++) {
    EXPECT_EQ(rows[i].first, (i32)i + 2);
    paragraph += rows[i].second + " ";
  }
  EXPECT_EQ(Words(paragraph), Words(strrchr(instance->aboutText, '\n') + 1));
  EXPECT_EQ(std::string(instance->aboutText).rfind("please visit the Corvane webpage."),
            strlen(instance->aboutText) - strlen("please visit the Corvane webpage."));
  ASSERT_TRUE(SavePng(::testing::TempDir() + "corvane_about.png"));
}

TEST_F(Popups, LicenceScrollsWithCloseBelowIt) {
  OpenTopMenu(0, "Menu");
  ClickEntry("Menu", 8);
  Frame(2);
  VexilWindow* text = TextWindow("3rdPText");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->needScrollY);
  std::string shown;
  for (auto& row : Rows("3rdPText")) shown += row.second + " ";
  // Every word of the notices and the licence, in order.
  EXPECT_EQ(Words(shown), Words(thirdPartyLicenceText));
  // "Close" is at the bottom of the popup, below the text window.
  VexilWindow* popup = Standalone();
  const f32 closeY = popup->contentRect.y + popup->contentRect.h - ButtonH() / 2;
  EXPECT_GT(closeY, text->outerRect.y + text->outerRect.h);
  ASSERT_TRUE(SavePng(::testing::TempDir() + "corvane_licence.png"));
  ClickAt(popup->contentRect.x + popup->contentRect.w / 2, closeY);
  EXPECT_EQ(Standalone(), nullptr);
}

TEST_F(Popups, SecondErrorReplacesTheTextAndCloseEndsIt) {
  snprintf(instance->errorText, sizeof instance->errorText, "Load failed: file was empty\n/presets/a.corvane");
  instance->errorFlag = true;
  Frame();
  ASSERT_NE(Standalone(), nullptr);
  EXPECT_FALSE(instance->errorFlag);
  Frame();
  EXPECT_EQ(Rows("3rdPText"), (std::vector<std::pair<i32, std::string>>{{0, "Load failed: file was empty"},
                                                                         {1, "/presets/a.corvane"}}));
  snprintf(instance->errorText, sizeof instance->errorText, "Second\n\nerror");
  instance->errorFlag = true;
  Frame();
  EXPECT_FALSE(instance->errorFlag);
  EXPECT_EQ(Rows("3rdPText"), (std::vector<std::pair<i32, std::string>>{{0, "Second"}, {2, "error"}}));
  ASSERT_TRUE(SavePng(::testing::TempDir() + "corvane_error.png"));

  VexilWindow* popup = Standalone();
  ClickAt(popup->contentRect.x + popup->contentRect.w / 2, popup->contentRect.y + popup->contentRect.h - ButtonH() / 2);
  Frame(3);
  EXPECT_EQ(Standalone(), nullptr);
}

// A request the framework refuses while a submenu's hover delay runs is kept
// until the popup can open.
TEST_F(Popups, ARefusedOpeningKeepsTheRequest) {
  VexilContext* ctx = &instance->gui;
  ctx->popupDelayUntilMs = ctx->nowMs + 10000;
  instance->errorFlag = true;
  Frame();
  EXPECT_EQ(Standalone(), nullptr);
  EXPECT_TRUE(instance->errorFlag);
  ctx->popupDelayUntilMs = 0;
  Frame();
  EXPECT_NE(Standalone(), nullptr);
  EXPECT_FALSE(instance->errorFlag);
}

TEST_F(Popups, PopupStaysCentredWhenTheWindowResizes) {
  instance->errorFlag = true;
  Frame(2);
  for (i32 size : {8, 0}) {
    platform->width = configGuiSizes[size][0];
    platform->height = configGuiSizes[size][1];
    instance->style.Resize((f32)platform->width, (f32)platform->height);
    MakeDrawingContext();
    Frame();
    VexilWindow* popup = Standalone();
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->outerRect.x + popup->outerRect.w / 2, platform->width / 2.0f);
    EXPECT_FLOAT_EQ(popup->outerRect.y + popup->outerRect.h / 2, platform->height / 2.0f);
  }
}

}  // namespace
