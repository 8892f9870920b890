// The options menu through whole frames: GUI sizes and the host's answer,
// themes, the five toggles, and the set-all-keyswitches macro.
#include "core/config_file.h"
#include "core/note_text.h"
#include "editor/keyswitch_macro.h"
#include "editor/themes.h"
#include "tests/editor/menu_fixture.h"

namespace {

using OptionsMenu = MenuFixture;

// Entries of "Menu", top to bottom.
enum MenuRow { GuiSize, GuiTheme, Search, Retrigger, Names, ShowKey, Tooltips, Macro, Licences, About };

// Each pass opens the menu, picks a row of the size submenu, then checks the request to the host,
// the stored choice and the style, and after one more frame the font.
TEST_F(OptionsMenu, GuiSizeChoicesResizeTheWindowStyleAndFonts) {
  struct Case {
    i32 row;
    i32 width, height;
    // The unit is a hundredth of the width and the font is 1.875 units, so 960 gives 9.6 and 18,
    // and 640 gives 6.4 and 12.
    f32 unit, font;  // the style's unit and the "Montserrat" size
  } cases[] = {
      {4, 960, 618, 9.6f, 18.0f},
      {4, 960, 618, 9.6f, 18.0f},  // the current size again repeats the request
      {0, 640, 412, 6.4f, 12.0f},
      {8, 1280, 824, 12.8f, 24.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    OpenTopMenu(0, "Menu");
    HoverOpen("Menu", GuiSize, "GUI Size");
    // Cleared after the menus are open, so the single SizeWindow call below can only come from the
    // choice itself.
    FakeHost::Reset();
    ClickEntry("GUI Size", c.row);
    std::vector<FakeHost::Call> sizes = FakeHost::CallsOf(FakeHost::CallKind::SizeWindow);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].width, c.width);
    EXPECT_EQ(sizes[0].height, c.height);
    EXPECT_EQ(instance->guiSize, c.row);
    EXPECT_FLOAT_EQ(instance->style.unit, c.unit);
    EXPECT_FALSE(IsOpen("Menu"));
    MakeDrawingContext();  // the window has its new size
    Frame();
    // The font is read only after a frame at the new size, while the unit above is already right
    // after the click.
    EXPECT_NEAR(instance->fontMontserrat.size, c.font, 1e-4);
    EXPECT_TRUE(instance->fontMontserrat.valid);
  }
}

// A host that keeps its window size: the style follows the window, not the
// size asked for.
TEST_F(OptionsMenu, StyleFollowsTheWindowWhenTheHostKeepsItsSize) {
  // The host takes the request but leaves the window at 800 wide. The choice is still stored as 8,
  // yet the unit stays 800 / 100 = 8 and the font 1.875 * 8 = 15.
  FakeHost::SetSizeWindowApplies(false);
  OpenTopMenu(0, "Menu");
  HoverOpen("Menu", GuiSize, "GUI Size");
  ClickEntry("GUI Size", 8);
  ASSERT_EQ(FakeHost::CountOf(FakeHost::CallKind::SizeWindow), 1u);
  EXPECT_EQ(instance->guiSize, 8);
  EXPECT_EQ(platform->width, 800);
  EXPECT_FLOAT_EQ(instance->style.unit, 8.0f);
  Frame();
  EXPECT_NEAR(instance->fontMontserrat.size, 15.0f, 1e-4);
}

TEST_F(OptionsMenu, CurrentSizeRowStandsOut) {
  OpenTopMenu(0, "Menu");
  HoverOpen("Menu", GuiSize, "GUI Size");
  const VexilStyle& style = instance->style;
  VexilWindow* menu = OpenPopup("GUI Size");
  ASSERT_TRUE(SavePng(::testing::TempDir() + "corvane_gui_size_menu.png"));
  // The rows' left edge, clear of their text. ButtonBg lets the menu's
  // background through; the current row is filled opaquely.
  auto rowPixel = [&](i32 i) {
    // Rows are one button high with no gap, so row 2 is sampled 2.5 button heights below the top
    // of the content.
    return Pixel((i32)(menu->contentRect.x + 2), (i32)(menu->contentRect.y + (i + 0.5f) * ButtonH()));
  };
  const Vexil::Colour current = style.colours[VexilStyleColour::CvnCurrentGuiSizeInMenu];
  // The exact colour match below needs full alpha, since otherwise the background would blend into
  // the pixel.
  ASSERT_EQ(current.a, 255);
  Vexil::Colour chosen = rowPixel(2);
  EXPECT_TRUE(chosen.r == current.r && chosen.g == current.g && chosen.b == current.b);
  // Row 2 is the size the fixture starts with. The other eight must look alike and differ from it.
  for (i32 i = 0; i < 9; i++) {
    if (i == 2) continue;
    EXPECT_TRUE(rowPixel(i) == rowPixel(0) && !(rowPixel(i) == chosen)) << i;
  }
  // The style itself is never changed for it.
  EXPECT_FALSE(style.colours[VexilStyleColour::ButtonBg] == style.colours[VexilStyleColour::CvnCurrentGuiSizeInMenu]);
}

TEST_F(OptionsMenu, ThemeChoicesApplyTheTheme) {
  // Theme 1 comes twice in a row to check that choosing the current theme again changes nothing,
  // and 0 comes last to check the way back.
  for (i32 theme : {2, 1, 1, 0}) {
    SCOPED_TRACE(theme);
    OpenTopMenu(0, "Menu");
    HoverOpen("Menu", GuiTheme, "GUI Theme");
    ClickEntry("GUI Theme", theme);
    EXPECT_EQ(instance->guiTheme, theme);
    EXPECT_FALSE(IsOpen("Menu"));
    VexilStyle reference{};
    // The reference has the fixture's window size and only this theme applied, so colours left
    // over from an earlier theme would show up in the memcmp.
    reference.Resize(800, 515);
    ASSERT_TRUE(ApplyTheme(&reference, theme));
    EXPECT_EQ(memcmp(instance->style.colours, reference.colours, sizeof reference.colours), 0);
    EXPECT_STREQ(instance->style.coloursFileName, reference.coloursFileName);
  }
}

TEST_F(OptionsMenu, TogglesFlipTheirOptionAndCloseTheMenu) {
  struct Case {
    MenuRow row;
    // Points into the live instance, so the same pointer reads the option before and after the
    // click.
    bool* option;
  } cases[] = {
      {Search, &instance->searchDown},
      {Retrigger, &instance->retrigger},
      {Names, &instance->showIntervalNames},
      {ShowKey, &instance->showKeyOnKeyboard},
      {Tooltips, &instance->tooltipTimer.tooltipsOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Two rounds flip the option both ways whatever its default, and leave it as it was for the
    // next case.
    for (int round = 0; round < 2; round++) {
      bool before = *c.option;
      OpenTopMenu(0, "Menu");
      ClickEntry("Menu", c.row);
      EXPECT_EQ(*c.option, !before);
      EXPECT_FALSE(IsOpen("Menu"));
    }
  }
}

// The macro's notes for a start note, with and without white keys only.
TEST(KeyswitchMacro, StartNotesGiveTheDocumentedNotes) {
  struct Case {
    f32 start;
    bool whiteOnly;
    // From 126 the plain macro reaches 126 and 127 and then runs past the last MIDI note, so the
    // last two channels get -1. With white keys only, 61 is black and the run starts at 62, then
    // skips 63 and 66.
    i32 notes[4];  // -1: the channel keeps its note
  } cases[] = {
      {60, false, {60, 61, 62, 63}}, {126, false, {126, 127, -1, -1}}, {61, true, {62, 64, 65, 67}},
      {64, true, {64, 65, 67, 69}},  {126, true, {127, -1, -1, -1}},   {127, false, {127, -1, -1, -1}},
      {0, true, {0, 2, 4, 5}},       {70.9f, true, {71, 72, 74, 76}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << (c.whiteOnly ? " white" : ""));
    FakeHost::Reset();
    Plugin* plugin = PluginCallback_Create();
    PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
    Corvane* cv = plugin->instance;
    for (i32 n = 0; n < HarmonyChannelCount; n++) {
      // Notes 10 to 13 occur in none of the expected results, so a channel the macro leaves alone
      // can be told from one it sets.
      SetParamValue(&cv->params[ChannelParamIndex(n, ChannelParam_KeyswitchNote)], 10.0f + n);
      OnParamChange(cv, &cv->params[ChannelParamIndex(n, ChannelParam_KeyswitchNote)]);
    }
    // Drops the calls made while the instance was created and prepared, leaving only the macro's
    // own reports.
    FakeHost::Reset();
    cv->macroStartNote = c.start;
    cv->macroWhiteKeysOnly = c.whiteOnly;
    ApplyKeyswitchMacro(cv);

    std::vector<FakeHost::Call> reports = FakeHost::CallsOf(FakeHost::CallKind::ParameterChanged);
    size_t reported = 0;
    for (i32 n = 0; n < HarmonyChannelCount; n++) {
      const i32 index = ChannelParamIndex(n, ChannelParam_KeyswitchNote);
      // With start 126 and all keys, channel 2 has -1 and must still hold 10 + 2 = 12.
      const i32 want = c.notes[n] >= 0 ? c.notes[n] : 10 + n;
      char text[8];
      NoteText(text, sizeof text, want);
      EXPECT_EQ(cv->channels[n].keyswitchNote, (f32)want) << n;
      EXPECT_STREQ(cv->channels[n].keyswitchText, text) << n;
      EXPECT_EQ(cv->params[index].value, (f32)want) << n;
      // A channel that keeps its note must not be reported, so it uses up no entry and the next
      // report belongs to a later channel.
      if (c.notes[n] < 0) continue;
      ASSERT_LT(reported, reports.size());
      EXPECT_EQ(reports[reported].index, index);
      EXPECT_FLOAT_EQ(reports[reported].normalised, ParamValueToNormalised(&cv->params[index], (f32)want));
      reported++;
    }
    // Catches surplus reports, which the loop would not look at.
    EXPECT_EQ(reports.size(), reported);
    EXPECT_EQ(FakeHost::CountOf(FakeHost::CallKind::BeginParameterEdit), 0u);
    PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
    PluginCallback_Destroy(plugin);
  }
}

TEST_F(OptionsMenu, MacroSubmenuKeepsOpenForWhiteKeysAndClosesOnConfirm) {
  instance->macroStartNote = 61;
  OpenTopMenu(0, "Menu");
  HoverOpen("Menu", Macro, "Set All Keyswitches Macro");
  VexilWindow* macro = OpenPopup("Set All Keyswitches Macro");
  ASSERT_TRUE(SavePng(::testing::TempDir() + "corvane_macro.png"));
  // The distance from one row to the next: a button and a gap of 0.6 units. Row n has its middle
  // at n * s plus half a button.
  const f32 s = 0.6f * Unit() + ButtonH();
  const f32 x = macro->contentRect.x + 10 * Unit();
  // Row 2 is the white keys switch, which must leave the submenu open so that row 3 can still
  // confirm.
  ClickAt(x, macro->contentRect.y + 2 * s + ButtonH() / 2);
  EXPECT_TRUE(instance->macroWhiteKeysOnly);
  ASSERT_TRUE(IsOpen("Set All Keyswitches Macro"));
  FakeHost::Reset();
  ClickAt(x, macro->contentRect.y + 3 * s + ButtonH() / 2);
  EXPECT_FALSE(IsOpen("Menu"));
  // Start note 61 with white keys only, as in the table of the test above.
  const i32 want[4] = {62, 64, 65, 67};
  for (i32 n = 0; n < HarmonyChannelCount; n++) EXPECT_EQ(instance->channels[n].keyswitchNote, (f32)want[n]) << n;
  EXPECT_EQ(FakeHost::CountOf(FakeHost::CallKind::ParameterChanged), 4u);
}

}  // namespace
