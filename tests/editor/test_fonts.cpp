// The six fonts: their requests, the one base entry of the font stack, and
// the display scale.
#include "editor/fonts.h"
#include "tests/editor/editor_fixture.h"
#include "vexil/vexil_imgui.h"

namespace {

using Fonts = EditorFixture;

TEST_F(Fonts, TheStackKeepsOneBaseEntryHoweverOftenTheFontsAreSet) {
  Open();
  Frame();
  Array<Vexil::UserFont*>& stack = instance->gui.renderer.fontStack;
  // Twice before a frame start (the fonts not built in between), then once
  // more with an entry pushed above the base, as the options menu does mid-frame.
  SetFonts(instance);
  SetFonts(instance);
  ASSERT_EQ(stack.size, 1);
  stack.Push(&instance->fontMontserratBold);
  SetFonts(instance);
  ASSERT_EQ(stack.size, 2);
  EXPECT_EQ(stack.data[0], &instance->fontMontserrat);
  EXPECT_EQ(stack.data[1], &instance->fontMontserratBold) << "entries above the base stay";
  stack.size = 1;
  Frame();
  EXPECT_EQ(stack.size, 1);
  EXPECT_TRUE(instance->fontMontserrat.valid && instance->fontTextMeOne.valid) << "built at the frame start";
}

TEST_F(Fonts, SixRequestsTwoOfThemSharingTheRegularGlyphs) {
  instance->style.Resize(800, 515);
  SetFonts(instance);
  const Array<Vexil::UserFontConfig>& requests = instance->gui.renderer.pendingFonts;
  ASSERT_EQ(requests.size, 6);
  const char* names[6] = {"MontserratBlack", "Montserrat", "Montserrat13", "Montserrat11", "MontserratBold",
                          "TextMeOne"};
  const i32 shares[6] = {-1, -1, 1, 1, -1, -1};
  for (i32 i = 0; i < 6; ++i) {
    EXPECT_STREQ(requests.data[i].name, names[i]);
    EXPECT_EQ(requests.data[i].shareIndex, shares[i]) << names[i];
    EXPECT_EQ(requests.data[i].data == nullptr, shares[i] >= 0) << names[i] << ": sharing requests carry no data";
    EXPECT_TRUE(requests.data[i].fromMemory);
  }
  EXPECT_EQ(requests.data[1].size, 15.000001f);
}

TEST_F(Fonts, OnADoubleScaleDisplayTheGlyphsAreBuiltAtTwiceTheSize) {
  platform->displayScale = 2.0f;
  Open();
  Frame();
  ASSERT_TRUE(instance->fontMontserrat.valid);
  EXPECT_FLOAT_EQ(instance->fontMontserrat.size, 15.000001f);
  ASSERT_NE(instance->fontMontserrat.font, nullptr);
  EXPECT_FLOAT_EQ(instance->fontMontserrat.font->FontSize, 30.000002f);
}

}  // namespace
