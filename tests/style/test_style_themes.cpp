// The style record's sizes and default colours, and the three themes.
#include <gtest/gtest.h>

#include <memory>

#include "core/corvane.h"
#include "editor/themes.h"
#include "vexil/vexil_style.h"

namespace {

// RRGGBBAA as in the colour tables: the bytes of a Vexil::Colour in memory order.
Vexil::Colour Hex(u32 rrggbbaa) {
  // The casts keep the low byte of each shift, so 0x303D46FF gives r 0x30, g 0x3D, b 0x46 and a
  // 0xFF.
  return Vexil::Colour{(u8)(rrggbbaa >> 24), (u8)(rrggbbaa >> 16), (u8)(rrggbbaa >> 8), (u8)rrggbbaa};
}
bool Same(Vexil::Colour a, Vexil::Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
std::string Str(Vexil::Colour c) {
  // Eight digits and the terminator need 9 of the 16 bytes. The digits come out in upper case, so
  // expected strings must be written that way too.
  char s[16];
  snprintf(s, sizeof s, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  return s;
}

// Every field of two style records, slot by slot; padding bytes are no part
// of a style.
void ExpectSameStyle(const VexilStyle& a, const VexilStyle& b) {
  // On C strings EXPECT_EQ compares addresses, not text. Two records pass here when they hold the
  // same literal, as two results of FreshStyle do.
  EXPECT_EQ(a.coloursFileName, b.coloursFileName);
  EXPECT_EQ(a.sizesFileName, b.sizesFileName);
  EXPECT_EQ(a.context, b.context);
  EXPECT_EQ(a.unit, b.unit);
  // Comparing through Str makes a failure print both colours as hex digits along with the slot.
  for (u32 i = 0; i < VexilStyleColour::Count; ++i)
    EXPECT_EQ(Str(a.colours[i]), Str(b.colours[i])) << "colour slot " << i;
  for (u32 i = 0; i < VexilStyleSize::Count; ++i) {
    // Exact float equality is meant: the records compared went through the same arithmetic, so
    // even a rounding difference counts.
    EXPECT_EQ(a.sizes[i], b.sizes[i]) << "size slot " << i;
    EXPECT_EQ(a.baseSizes[i], b.baseSizes[i]) << "size slot " << i;
  }
  EXPECT_EQ(a.defaultsSet, b.defaultsSet);
  EXPECT_EQ(a.textPaddingX, b.textPaddingX);
  EXPECT_EQ(a.textPaddingY, b.textPaddingY);
}

// A record as it is before any Resize. Each test resizes it itself, so the first Resize of a
// record happens under the test's control.
VexilStyle FreshStyle() {
  VexilStyle s{};
  s.coloursFileName = "colours.def";
  s.sizesFileName = "sizes.def";
  s.textPaddingX = s.textPaddingY = -1;
  return s;
}

TEST(Style, FirstResizeWritesDefaultsAndScalesByTheUnit) {
  VexilStyle s = FreshStyle();
  s.Resize(800, 515);
  EXPECT_TRUE(s.defaultsSet);
  // The unit is a hundredth of the width: 800 / 100 = 8. TopH has a base of 10.417 units, which
  // gives 10.417 * 8 = 83.336.
  EXPECT_EQ(s.unit, 8.0f);
  EXPECT_NEAR(s.sizes[VexilStyleSize::TopH], 83.336f, 1e-4f);
  EXPECT_NEAR(s.baseSizes[VexilStyleSize::BottomH], 9.7132f, 1e-6f);
  EXPECT_NEAR(s.baseSizes[VexilStyleSize::BottomSectionArrowPadY], 2.56f, 1e-6f);
  EXPECT_NEAR(s.baseSizes[VexilStyleSize::CvnTopSectionMidiEditX], 90.98f, 1e-5f);
  // Multiplying by 8 changes only a float's exponent, so the product is exact and needs no
  // tolerance.
  for (u32 i = 0; i < VexilStyleSize::Count; ++i) EXPECT_EQ(s.sizes[i], s.baseSizes[i] * 8.0f) << "size slot " << i;
  EXPECT_TRUE(Same(s.colours[VexilStyleColour::AppBg], Hex(0x303D46FF)));
  EXPECT_TRUE(Same(s.colours[VexilStyleColour::DefaultWindowOutline], Hex(0x0000002B)));
  // The three slots whose defaults differ from the Original theme.
  EXPECT_EQ(Str(s.colours[VexilStyleColour::TopSectionChordFlashText]), "FFFFFFFF");
  EXPECT_EQ(Str(s.colours[VexilStyleColour::CvnCurrentGuiSizeInMenu]), "B4B4B4FF");
  EXPECT_EQ(Str(s.colours[VexilStyleColour::ChanTitleHotBG]), "FFFFFF0A");
  EXPECT_STREQ(s.coloursFileName, "colours.def") << "Resize is no theme";
}

// One window width and the sizes, already scaled, that it must produce.
struct WidthCase {
  f32 width;
  f32 topH, regFontH, titleFontH, onOffLineWeight;
};
// GoogleTest finds this overload through the argument's type and prints a failing case as, say,
// "width 640" instead of raw bytes.
void PrintTo(const WidthCase& c, std::ostream* os) { *os << "width " << c.width; }

class StyleWidthTest : public ::testing::TestWithParam<WidthCase> {};

// The height is the same in each case and has no part in the expected values; only the width
// varies.
TEST_P(StyleWidthTest, SizesFollowTheWindowWidth) {
  const WidthCase& c = GetParam();
  VexilStyle s = FreshStyle();
  s.Resize(c.width, 412);
  EXPECT_FLOAT_EQ(s.unit, c.width / 100);
  EXPECT_NEAR(s.sizes[VexilStyleSize::TopH], c.topH, 1e-3f);
  EXPECT_NEAR(s.sizes[VexilStyleSize::RegFontH], c.regFontH, 1e-4f);
  EXPECT_NEAR(s.sizes[VexilStyleSize::TitleFontH], c.titleFontH, 1e-4f);
  EXPECT_NEAR(s.sizes[VexilStyleSize::OnOffLineWeight], c.onOffLineWeight, 1e-4f);
}

// Each column is a fixed base times width / 100: 10.417 for topH, 2 for regFontH, 5 for titleFontH
// and 0.1042 for onOffLineWeight. At 1280 the unit is 12.8, so topH is 133.3376. A new row has to
// follow the same products.
INSTANTIATE_TEST_SUITE_P(Widths, StyleWidthTest,
                         ::testing::Values(WidthCase{640, 66.6688f, 12.8f, 32.0f, 0.66688f},
                                           WidthCase{800, 83.336f, 16.0f, 40.0f, 0.8336f},
                                           WidthCase{1280, 133.3376f, 25.6f, 64.0f, 1.33376f},
                                           WidthCase{0, 0, 0, 0, 0}));

// The record is resized to 800 first, so that the zeroes must come from the second Resize and not
// from a record that was never filled.
TEST(Style, WidthZeroZeroesEverySize) {
  VexilStyle s = FreshStyle();
  s.Resize(800, 515);
  s.Resize(0, 515);
  for (u32 i = 0; i < VexilStyleSize::Count; ++i) EXPECT_EQ(s.sizes[i], 0.0f) << "size slot " << i;
  EXPECT_NE(s.baseSizes[VexilStyleSize::TopH], 0.0f) << "the base sizes stay";
}

// The two heights are far apart while the width is equal, so a height that leaked into any
// compared field would show up as a difference.
TEST(Style, HeightChangesNothing) {
  VexilStyle a = FreshStyle(), b = FreshStyle();
  a.Resize(960, 1);
  b.Resize(960, 5000);
  ExpectSameStyle(a, b);
}

// The order matters: the first Resize writes the defaults, the theme overwrites them, and the
// second Resize may only rescale. Were the defaults written again, TopBg would lose the dark
// theme's 303D46FF.
TEST(Style, LaterResizeKeepsTheThemesColours) {
  VexilStyle s = FreshStyle();
  s.Resize(800, 515);
  ASSERT_TRUE(ApplyTheme(&s, 1));
  s.Resize(640, 412);
  // 640 / 100 has no exact float form, hence the comparison with a small tolerance.
  EXPECT_FLOAT_EQ(s.unit, 6.4f);
  EXPECT_EQ(Str(s.colours[VexilStyleColour::TopBg]), "303D46FF");
  EXPECT_STREQ(s.coloursFileName, "colours - dark.def");
}

// A theme index, a colour slot and the colour expected there, in the eight upper-case digits that
// Str prints.
struct ThemeSpot {
  i32 theme;
  u32 slot;
  const char* rrggbbaa;
};
void PrintTo(const ThemeSpot& c, std::ostream* os) { *os << "theme " << c.theme << " slot " << c.slot; }

class ThemeSpotTest : public ::testing::TestWithParam<ThemeSpot> {};

// The theme is laid over the defaults of a resized record, so a slot that the theme failed to set
// would still show its default and fail.
TEST_P(ThemeSpotTest, SlotHasTheThemesValue) {
  const ThemeSpot& c = GetParam();
  VexilStyle s = FreshStyle();
  s.Resize(800, 515);
  ASSERT_TRUE(ApplyTheme(&s, c.theme));
  EXPECT_EQ(Str(s.colours[c.slot]), c.rrggbbaa) << "theme " << c.theme << " slot " << c.slot;
}

// The theme 0 rows for the chord flash text, the current size in the menu and the hot channel
// title differ from the defaults; the flash text, for instance, goes from FFFFFFFF to 125186FF.
// Rows such as 1C1C1C7C and 00000000 also pin down the alpha byte.
INSTANTIATE_TEST_SUITE_P(
    Table, ThemeSpotTest,
    ::testing::Values(ThemeSpot{1, VexilStyleColour::TopBg, "303D46FF"}, ThemeSpot{1, VexilStyleColour::AppBg, "303D46FF"},
                      ThemeSpot{2, VexilStyleColour::AppBg, "E5E5E4FF"}, ThemeSpot{0, VexilStyleColour::TopBg, "E5E5E5FF"},
                      ThemeSpot{0, VexilStyleColour::TopSectionChordFlashText, "125186FF"},
                      ThemeSpot{0, VexilStyleColour::CvnCurrentGuiSizeInMenu, "D2D2D2FF"},
                      ThemeSpot{1, VexilStyleColour::CvnCurrentGuiSizeInMenu, "D4D4D4FF"},
                      ThemeSpot{0, VexilStyleColour::ChanTitleHotBG, "FFFEFE0A"},
                      ThemeSpot{2, VexilStyleColour::ChanTitleHotBG, "0000000A"},
                      ThemeSpot{1, VexilStyleColour::TopSecTextBoxUnfocusedBG, "F0EFEFFF"},
                      ThemeSpot{1, VexilStyleColour::TopSecTextBoxUnfocusedOutline, "00000000"},
                      ThemeSpot{1, VexilStyleColour::KeyboardBlip, "B2DDFFFF"},
                      ThemeSpot{2, VexilStyleColour::SliderArc, "AAAAAAFF"},
                      ThemeSpot{1, VexilStyleColour::CvnPopupWholeWindowTint, "1C1C1C7C"},
                      ThemeSpot{2, VexilStyleColour::OnOffButtonOnCircle, "E5E5E4FF"},
                      ThemeSpot{1, VexilStyleColour::NoteButtonOnHotBg, "8EAEC586"},
                      ThemeSpot{2, VexilStyleColour::ChanKeyswBtnBlackKeyOff, "BEBEBEFF"},
                      ThemeSpot{0, VexilStyleColour::ButtonV2Bg, "FFFFFFAA"}));

// All three themes go onto one record in turn, without a Resize, so each has to replace the label
// of the one before. The array's order is the theme index: 0 original, 1 dark, 2 light.
TEST(Themes, LabelsNameTheTheme) {
  VexilStyle s = FreshStyle();
  const char* labels[] = {"colours - original.def", "colours - dark.def", "colours - light.def"};
  for (i32 t = 0; t < 3; ++t) {
    ASSERT_TRUE(ApplyTheme(&s, t));
    EXPECT_STREQ(s.coloursFileName, labels[t]);
  }
}

TEST(Themes, UnknownIndexChangesNothing) {
  VexilStyle s = FreshStyle();
  s.Resize(800, 515);
  // Starting from theme 2 makes a fallback visible: an unknown index that applied theme 0 or the
  // defaults would change the record.
  ApplyTheme(&s, 2);
  const VexilStyle before = s;
  // -1 and 3 lie just outside the valid range 0 to 2; the negative values catch a check that tests
  // only the upper bound.
  for (i32 t : {-1, 3, 1000, INT32_MIN}) {
    EXPECT_FALSE(ApplyTheme(&s, t));
    SCOPED_TRACE(t);
    ExpectSameStyle(s, before);
  }
  EXPECT_FALSE(ApplyTheme(nullptr, 0));
}

TEST(Themes, OriginalAfterTheFirstResizeChangesExactlyThreeSlots) {
  VexilStyle s = FreshStyle();
  s.Resize(800, 515);
  const VexilStyle defaults = s;
  ApplyTheme(&s, 0);
  std::vector<u32> changed;
  for (u32 i = 0; i < VexilStyleColour::Count; ++i)
    if (!Same(s.colours[i], defaults.colours[i])) changed.push_back(i);
  // The loop collects indices in ascending order, and these are plain slot numbers: a colour slot
  // inserted before one of them shifts it, and this list must then be changed.
  EXPECT_EQ(changed, (std::vector<u32>{106, 112, 148}));
}

TEST(Themes, ApplyingATwiceIsApplyingItOnce) {
  for (i32 t = 0; t < 3; ++t) {
    VexilStyle once = FreshStyle();
    once.Resize(800, 515);
    ApplyTheme(&once, t);
    // The copy is taken after the first application, so the two records differ only by the second
    // one.
    VexilStyle twice = once;
    ApplyTheme(&twice, t);
    SCOPED_TRACE(t);
    ExpectSameStyle(once, twice);
  }
}

TEST(Themes, ChangeThemesUsesTheInstancesIndex) {
  std::unique_ptr<Corvane> instance(new Corvane());
  instance->style.Resize(800, 515);
  instance->guiTheme = 1;
  ChangeThemes(instance.get());
  EXPECT_EQ(Str(instance->style.colours[VexilStyleColour::TopBg]), "303D46FF");
  // 7 is no theme, so the colour checked below must still be the dark one from the call before.
  instance->guiTheme = 7;
  ChangeThemes(instance.get());
  EXPECT_EQ(Str(instance->style.colours[VexilStyleColour::TopBg]), "303D46FF") << "unknown index: unchanged";
  // A null instance must be tolerated; the check is simply that the call returns.
  ChangeThemes(nullptr);
}

}  // namespace
