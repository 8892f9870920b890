// The editor's drawing callbacks, recorded inside a frame: what each one
// records, in which colour.
#include <string.h>

#include <algorithm>

#include "editor/draw_callbacks.h"
#include "tests/support/command_records.h"
#include "tests/editor/editor_fixture.h"

namespace {

// Calls the CvnDraw callbacks inside a control frame and reads back the commands they append to
// the current graphics buffer. Set-up gives every style slot a colour of its own, Records() turns
// the commands one call adds into plain values, and C() gives the colour of a slot, so a test can
// tell from a command's colour which slot the callback picked. Hot and active state is written
// into the shared context just before the call. Many tests index into the records, which makes the
// order of drawing part of what they check.
struct DrawCallbacks : EditorFixture {
  void SetUp() override {
    EditorFixture::SetUp();
    Open();
    Frame(2);  // set-up and fonts built
    // Every slot its own opaque colour (a theme's transparent slots record
    // nothing), so a record's colour names its slot.
    for (u32 i = 0; i < VexilStyleColour::Count; ++i)
      instance->style.colours[i] = Vexil::Colour{(u8)i, 0x11, 0x55, 0xFF};
  }
  VexilStyle* style() { return &instance->style; }
  Vexil::GraphicsBuffer* buffer() { return instance->gui.currentBuffer; }
  // One command in flat form. Members that a command type does not fill stay zero or empty: fills,
  // text and shadows set rect, while a rectangle stroke, a triangle and an ellipse give just their
  // colour.
  struct Record {
    i32 type;
    Vexil::Colour colour;
    TB::Rect rect;     // fills, strokes, text, shadows
    std::string text;  // text records
    f32 line[4];       // lines: x1, y1, x2, y2
  };
  // The records one call adds to the current buffer. hot / active: the ID
  // the context holds as hot / active item during the call.
  template <class Call>
  std::vector<Record> Records(Call&& call, u32 hot = 0, u32 active = 0) {
    std::vector<Record> out;
    ControlFrame([&] {
      instance->gui.hotId = hot;
      instance->gui.activeItem.id = active;
      Vexil::GraphicsBuffer* b = buffer();
      // count is the number of commands so far and serves as an index into the offsets below, so
      // commands the frame recorded earlier are skipped: with 3 there before, reading starts at
      // offsets[3].
      const i32 first = b->count;
      call();
      const std::vector<i32> offsets = CommandOffsets(*b);
      for (size_t i = (size_t)first; i < offsets.size(); ++i) {
        // Holds whichever command is read. The 512 bytes leave room for a text command's
        // characters, which follow its struct, so a test's text has to fit in what the struct
        // leaves.
        union {
          Vexil::GraphicsCmdFillRect fill;
          Vexil::GraphicsCmdText text;
          Vexil::GraphicsCmdStrokeRect stroke;
          Vexil::GraphicsCmdLine line;
          Vexil::GraphicsCmdDropShadow shadow;
          Vexil::GraphicsCmdFillTriangle triangle;
          Vexil::GraphicsCmdFillEllipse ellipse;
          unsigned char bytes[512];
        } rec;
        const Vexil::GraphicsCommandHeader head = b->ReadCommand(offsets[i], &rec, (i32)sizeof rec);
        Record r{head.type, {}, {}, {}, {}};
        switch (head.type) {
          case Vexil::GraphicsCommand_FillRect:
            r.colour = rec.fill.colour, r.rect = {rec.fill.x, rec.fill.y, rec.fill.w, rec.fill.h};
            break;
          case Vexil::GraphicsCommand_DrawText:
            r.colour = rec.text.colour, r.rect = {rec.text.x, rec.text.y, rec.text.w, rec.text.h};
            r.text.assign((const char*)rec.bytes + sizeof(Vexil::GraphicsCmdText), (size_t)rec.text.length);
            break;
          case Vexil::GraphicsCommand_StrokeRect: r.colour = rec.stroke.colour; break;
          case Vexil::GraphicsCommand_StrokeLine:
            r.colour = rec.line.colour;
            r.line[0] = rec.line.x1, r.line[1] = rec.line.y1, r.line[2] = rec.line.x2, r.line[3] = rec.line.y2;
            break;
          case Vexil::GraphicsCommand_FillDropShadow:
            r.colour = rec.shadow.colour, r.rect = {rec.shadow.x, rec.shadow.y, rec.shadow.w, rec.shadow.h};
            break;
          case Vexil::GraphicsCommand_FillTriangle: r.colour = rec.triangle.colour; break;
          case Vexil::GraphicsCommand_FillEllipse: r.colour = rec.ellipse.colour; break;
          // Other commands, such as the scissor ones, are kept by type alone; the popup test finds
          // them that way.
          default: break;
        }
        out.push_back(r);
      }
    });
    return out;
  }
  // The records one call adds to the current buffer, as (type, colour) pairs.
  template <class Call>
  std::vector<std::pair<i32, Vexil::Colour>> Recorded(Call&& call) {
    std::vector<std::pair<i32, Vexil::Colour>> out;
    for (const Record& r : Records(call)) out.push_back({r.type, r.colour});
    return out;
  }
  Vexil::Colour C(u32 slot) { return instance->style.colours[slot]; }
};

TEST_F(DrawCallbacks, ALengthOfZeroDrawsNothingOnEveryTextRoute) {
  const char* text = "first line\nsecond line";
  const TB::Rect r = {10, 10, 200, 20};
  // Zero must count as an empty text, not as a request to measure the string; the 22 characters
  // here would show up if it did.
  EXPECT_TRUE(Recorded([&] { CvnDraw::DefaultDrawText(style(), r, text, 0); }).empty());
  EXPECT_TRUE(Recorded([&] { CvnDraw::TopSectionLabels(style(), r, text, 0); }).empty());
  EXPECT_TRUE(Recorded([&] { CvnDraw::ChannelSliderLabels(style(), r, text, 0); }).empty());
  EXPECT_TRUE(Recorded([&] { Vexil::TextUnformatted(style(), r, 0, CvnDraw::DefaultDrawText, text, 0); }).empty());
  EXPECT_TRUE(Recorded([&] { Vexil::TextUnformatted(style(), r, 1, CvnDraw::DefaultDrawText, text, 0); }).empty());
  // The same routes with a length draw that many bytes.
  auto drawn = Recorded([&] { CvnDraw::DefaultDrawText(style(), r, text, 10); });
  // Ten bytes are exactly "first line", stopping before the line break, so one command is enough.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].first, Vexil::GraphicsCommand_DrawText);
  EXPECT_EQ(drawn[0].second, C(VexilStyleColour::RegText));
  drawn = Recorded([&] { CvnDraw::TopSectionLabels(style(), r, text, 4); });
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].second, C(VexilStyleColour::TopSectionLabelText));
}

// One button callback with the slots its background should use. These are slot numbers, turned
// into colours by C() when compared.
struct BackgroundCase {
  const char* name;
  Vexil::ButtonDrawFunction draw;
  u32 normal, hot, active;
};

TEST_F(DrawCallbacks, ButtonBackgroundsTakeActiveOverHot) {
  using namespace VexilStyleColour;
  const BackgroundCase cases[] = {
      {"TopSectionButton", CvnDraw::TopSectionButton, CvnTopPopupButtonBG, CvnTopPopupButtonHotBG,
       CvnTopPopupButtonActiveBG},
      {"TopSectionMenuButton", CvnDraw::TopSectionMenuButton, CvnTopPopupButtonBG, CvnTopPopupButtonHotBG,
       CvnTopPopupButtonActiveBG},
      {"DrawSubMenuButton", CvnDraw::DrawSubMenuButton, ButtonBg, ButtonHotBg, ButtonActiveBg},
      {"DrawToggleMenuItem", CvnDraw::DrawToggleMenuItem, ButtonBg, ButtonHotBg, ButtonActiveBg},
      {"DrawMenuItem", CvnDraw::DrawMenuItem, ButtonBg, ButtonHotBg, ButtonActiveBg},
  };
  const u32 id = 99;
  const TB::Rect r = {10, 10, 120, 20};
  for (const BackgroundCase& c : cases) {
    // The background is drawn first, so it is record 0; at() throws when nothing was recorded,
    // where [] would read past the end.
    auto first = [&](u32 hot, u32 active) { return Records([&] { c.draw(style(), id, r, "Label", false); }, hot, active).at(0); };
    EXPECT_EQ(first(0, 0).colour, C(c.normal)) << c.name;
    EXPECT_EQ(first(id, 0).colour, C(c.hot)) << c.name;
    EXPECT_EQ(first(0, id).colour, C(c.active)) << c.name;
    EXPECT_EQ(first(id, id).colour, C(c.active)) << c.name << ": hot and active";
  }
}

TEST_F(DrawCallbacks, AScrollbarThumbHotAndActiveTakesTheHotColour) {
  const u32 id = 7;
  auto thumb = [&](u32 hot, u32 active) {
    auto recs = Records([&] { CvnDraw::WindowScrollbar(instance, &instance->gui, {0, 0, 10, 100}, {0, 20, 10, 30}, id); },
                        hot, active);
    EXPECT_EQ(recs.at(0).colour, C(VexilStyleColour::DefaultScrollbarBG));
    return recs.at(1).colour;
  };
  // Unlike the buttons, the thumb lets hot win: with both set it takes the hot colour, and the
  // active one shows when the thumb is active without being hot.
  EXPECT_EQ(thumb(id, id), C(VexilStyleColour::DefaultScrollbarHot));
  EXPECT_EQ(thumb(0, id), C(VexilStyleColour::DefaultScrollbarActive));
  EXPECT_EQ(thumb(0, 0), C(VexilStyleColour::DefaultScrollbar));
}

TEST_F(DrawCallbacks, LabelsAreInsetByTheAutomaticPadding) {
  auto recs = Records([&] { CvnDraw::TopSectionButton(style(), 5, {10, 10, 120, 20}, "Save", false); });
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[1].text, "Save");
  // The inset is 7.6 on the left and 3.8 at the top: 10 + 7.6 = 17.6 and 10 + 3.8 = 13.8. The
  // width loses 7.6 on both sides, 120 - 15.2 = 104.8.
  EXPECT_FLOAT_EQ(recs[1].rect.x, 17.6f);
  EXPECT_FLOAT_EQ(recs[1].rect.y, 13.8f);
  EXPECT_FLOAT_EQ(recs[1].rect.w, 120 - 15.2f);
}

TEST_F(DrawCallbacks, OnOffButtonsShowOnOrOffWhateverTheLabel) {
  for (bool on : {true, false}) {
    auto recs = Records([&] { CvnDraw::DrawOnOffButton(style(), 3, {10, 10, 60, 20}, "Ignored", on); });
    std::string texts;
    for (const Record& r : recs)
      if (r.type == Vexil::GraphicsCommand_DrawText) texts += r.text;
    EXPECT_EQ(texts, on ? "ON" : "OFF");
    const Vexil::Colour shape = recs.at(0).colour;
    EXPECT_EQ(shape, C(on ? VexilStyleColour::OnOffButtonOnBG : VexilStyleColour::OnOffButtonOffBG));
  }
  // The bypass switch: "ON" while the plug-in works, in its own colours.
  auto recs = Records([&] { CvnDraw::DrawBypassButton(style(), 3, {10, 10, 60, 20}, "", false); }, 3, 0);
  // The last argument is the bypass state, so false means that the plug-in works and the switch
  // reads "ON"; ID 3 is hot, hence the hot background.
  EXPECT_EQ(recs.at(0).colour, C(VexilStyleColour::OnOffV2ButtonOnHotBG));
  EXPECT_EQ(recs.back().text, "ON");
  EXPECT_EQ(recs.back().colour, C(VexilStyleColour::OnOffV2ButtonOnCircle));
}

TEST_F(DrawCallbacks, TheKnobPointsUpAtHalfAndDownLeftAtZero) {
  const TB::Rect r = {100, 100, 40, 40};
  auto pointer = [&](f32 v) {
    for (const Record& rec : Records([&] { CvnDraw::DrawSlider(style(), 1, r, v); }))
      if (rec.type == Vexil::GraphicsCommand_StrokeLine) return rec;
    // ADD_FAILURE() because the ASSERT macros need a function that returns void; the empty record
    // lets the test go on to its other checks.
    ADD_FAILURE() << "no pointer";
    return Record{};
  };
  Record up = pointer(0.5f);
  // The line starts at the knob's centre, 100 + 40 / 2 = 120 on both axes. y grows downwards, so
  // an end above the centre has the smaller y.
  EXPECT_FLOAT_EQ(up.line[0], 120.0f);
  EXPECT_FLOAT_EQ(up.line[1], 120.0f);
  EXPECT_NEAR(up.line[2], 120.0f, 1e-4);
  EXPECT_LT(up.line[3], 120.0f);
  Record low = pointer(0.0f);
  EXPECT_LT(low.line[2], 120.0f);
  EXPECT_GT(low.line[3], 120.0f);
  EXPECT_EQ(up.colour, C(VexilStyleColour::SliderLine));
}

TEST_F(DrawCallbacks, PopupBackgroundCastsItsShadowUnclippedThenFillsTheWindow) {
  VexilWindow window(1, &instance->gui.renderer);
  window.outerRect = {50, 60, 200, 100};
  auto recs = Records([&] { CvnDraw::PopupWindowBG(instance, &instance->gui, &window); });
  std::vector<i32> types;
  for (const Record& r : recs) types.push_back(r.type);
  auto shadow = std::find(types.begin(), types.end(), Vexil::GraphicsCommand_FillDropShadow);
  ASSERT_NE(shadow, types.end());
  ASSERT_NE(shadow, types.begin()) << "the scissor is switched off first";
  EXPECT_EQ(*(shadow - 1), Vexil::GraphicsCommand_ResetScissor);
  ASSERT_NE(shadow + 1, types.end());
  EXPECT_EQ(*(shadow + 1), Vexil::GraphicsCommand_PushScissor) << "and on again";
  const Record& s = recs[(size_t)(shadow - types.begin())];
  EXPECT_EQ(s.colour, (Vexil::Colour{0, 0, 0, 0x50}));
  EXPECT_EQ(recs.back().type, Vexil::GraphicsCommand_FillRect);
  EXPECT_EQ(recs.back().colour, C(VexilStyleColour::DefaultWindowBG));
}

struct TextInputCase {
  const char* name;
  Vexil::TextInputDrawFunction draw;
  u32 focusedBg, focusedCursor, unfocusedBg, unfocusedText;
};

TEST_F(DrawCallbacks, TextInputsDrawSelectionAndCaretOnlyWhenTheyHaveWidth) {
  using namespace VexilStyleColour;
  const TextInputCase cases[] = {
      {"DrawTextInput", CvnDraw::DrawTextInput, TextInputFocusedBG, TextInputFocusedCursor, TextInputUnfocusedBG,
       TextInputUnfocusedText},
      {"DrawTextInputV2", CvnDraw::DrawTextInputV2, TextInputV2FocusedBG, TextInputV2FocusedCursor,
       TextInputV2UnfocusedBG, TextInputV2UnfocusedText},
      {"TopSectionTextInput", CvnDraw::TopSectionTextInput, TopSecTextBoxFocusedBG, TopSecTextBoxFocusedCursor,
       TopSecTextBoxUnfocusedBG, TopSecTextBoxUnfocusedText},
  };
  const TB::Rect r = {10, 10, 100, 20}, textRect = {17, 14, 86, 12};
  for (const TextInputCase& c : cases) {
    // The caret is 2 wide at x = 30, where the 13 wide selection from x = 17 ends. Both have
    // width, so five records come back.
    auto focused = Records([&] { c.draw(style(), 8, r, true, "C3", textRect, {30, 14, 2, 12}, {17, 14, 13, 12}); });
    ASSERT_EQ(focused.size(), 5u) << c.name << ": background, outline, selection, text, caret";
    EXPECT_EQ(focused[0].colour, C(c.focusedBg)) << c.name;
    EXPECT_EQ(focused[3].text, "C3") << c.name;
    EXPECT_EQ(focused[4].colour, C(c.focusedCursor)) << c.name;
    // Empty caret and selection rectangles have no width and leave no record, which brings five
    // down to three.
    auto unfocused = Records([&] { c.draw(style(), 8, r, false, "C3", textRect, {}, {}); });
    ASSERT_EQ(unfocused.size(), 3u) << c.name << ": background, outline, text";
    EXPECT_EQ(unfocused[0].colour, C(c.unfocusedBg)) << c.name;
    EXPECT_EQ(unfocused[2].colour, C(c.unfocusedText)) << c.name;
  }
  // Only the channel field's input tints itself while its focus button (ID + 1) is hovered.
  auto tinted = [&](Vexil::TextInputDrawFunction draw) {
    return Records([&] {
      // 9 is the input's ID 8 plus 1. The tint depends on hoveredId, which Records() does not set,
      // so it is set inside the call.
      instance->gui.hoveredId = 9;
      draw(style(), 8, r, false, "", textRect, {}, {});
    });
  };
  auto plain = tinted(CvnDraw::DrawTextInput);
  // The empty text records nothing, so the three are background, tint and outline; the top
  // section's input has no tint and stays at two.
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[1].colour, C(VexilStyleColour::ChanTitleHotBG));
  EXPECT_EQ(tinted(CvnDraw::TopSectionTextInput).size(), 2u);
}

TEST_F(DrawCallbacks, AThemeMenuEntryMarksTheCurrentThemeAndTakesAClick) {
  int current = 1;
  bool pressed = false;
  // The item stands on the left of ||, so it is called in each frame even after a press, and
  // pressed stays true once set.
  controlBody = [&] { pressed = CvnDraw::GuiThemeMenuItem(style(), {20, 20, 100, 20}, "Dark", current, 1) || pressed; };
  auto recs = Records([&] { CvnDraw::GuiThemeMenuItem(style(), {20, 20, 100, 20}, "Dark", current, 1); });
  EXPECT_EQ(recs.at(0).colour, C(VexilStyleColour::CvnCurrentGuiSizeInMenu));
  current = 0;
  // The item covers 20 to 120 by 20 to 40 in the control area, so 50, 30 lies inside it.
  ClickAt(Pad() + 50, Pad() + 30);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(current, 1);
}

}  // namespace
