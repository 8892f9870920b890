// The harmony channel panels through whole editor frames: what each control
// tells the host (begin, change, end; a menu choice the change alone), what
// it does to the channel, and how the panels look.
#include <functional>
#include <string>
#include <vector>

#include "tests/editor/editor_bands.h"

namespace {

using Calls = std::vector<std::string>;

struct ChannelPanels : EditorBands {
  void SetUp() override {
    EditorBands::SetUp();
    Open();
    Frame(2);
    FakeHost::Reset();
  }
  HarmonyChannel& Ch(i32 n) { return instance->channels[n]; }
};

struct SequenceCase {
  const char* what;
  std::function<void(ChannelPanels&)> input;
  Calls calls;
  std::function<bool(ChannelPanels&)> result;
};

TEST_F(ChannelPanels, EachControlsHostCallsInOrder) {
  const SequenceCase cases[] = {
      {"activate channel 3", [](ChannelPanels& t) { t.ClickAt(t.Activate(2)); t.Frame(2); },
       {"begin 1", "change 1 0.6667", "end 1"}, [](ChannelPanels& t) { return t.instance->activeChannel == 2; }},
      {"the active channel's button does nothing",
       [](ChannelPanels& t) { t.ClickAt(t.Activate(2)); t.Frame(2); }, {},
       [](ChannelPanels& t) { return t.instance->activeChannel == 2; }},
      {"keyswitch of channel 2 off", [](ChannelPanels& t) { t.ClickAt(t.Keyswitch(1)); t.Frame(); },
       {"begin 8", "change 8 0", "end 8"}, [](ChannelPanels& t) { return !t.Ch(1).keyswitchOn; }},
      {"constrain of channel 1 off", [](ChannelPanels& t) { t.ClickAt(t.Constrain(0)); t.Frame(); },
       {"begin 7", "change 7 0", "end 7"}, [](ChannelPanels& t) { return !t.Ch(0).constrainOn; }},
      {"constrain of channel 1 on again", [](ChannelPanels& t) { t.ClickAt(t.Constrain(0)); t.Frame(); },
       {"begin 7", "change 7 1", "end 7"}, [](ChannelPanels& t) { return t.Ch(0).constrainOn; }},
  };
  for (const SequenceCase& c : cases) {
    FakeHost::Reset();
    c.input(*this);
    EXPECT_EQ(ParameterCalls(), c.calls) << c.what;
    EXPECT_TRUE(c.result(*this)) << c.what;
  }
}

TEST_F(ChannelPanels, AKnobDragIsOneGestureWithAChangePerMovingFrame) {
  const Point k = KeyKnob(0);
  Drag(k.x, k.y, k.x, k.y - 3 * Knob(), 4);  // up by three knob heights: +0.42 of the range
  Frame();
  Calls calls = ParameterCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), "begin 6");
  EXPECT_EQ(calls.back(), "end 6");
  for (size_t i = 1; i + 1 < calls.size(); i++) EXPECT_EQ(calls[i].rfind("change 6 ", 0), 0u) << calls[i];
  EXPECT_NEAR(Ch(0).key, 0.42f * 11.0f, 0.2f);
  EXPECT_EQ(instance->params[6].value, Ch(0).key);
}

TEST_F(ChannelPanels, CommandClickResetOfAKnobSendsTheBeginFirst) {
  Ch(0).key = 5;
  SetParamValue(&instance->params[6], 5);
  const Point k = KeyKnob(0);
  MouseAt(k);
  Frame();
  platform->keyCommand = 1;
  Press();
  Frame(2);
  Release();
  platform->keyCommand = 0;
  Frame(2);
  EXPECT_EQ(ParameterCalls(), (Calls{"begin 6", "change 6 0", "end 6"}));
  EXPECT_EQ(Ch(0).key, 0.0f);
}

TEST_F(ChannelPanels, MenuChoicesSendTheChangeAlone) {
  RightClickAt(KeyKnob(1));
  ASSERT_NE(Popup(0), nullptr) << "the key menu opens";
  ClickAt(MenuRow(0, 2 * Size(VexilStyleSize::ButtonH)));  // "D"
  Frame();
  EXPECT_EQ(Ch(1).key, 2.0f);
  EXPECT_EQ(Popup(0), nullptr);

  RightClickAt(ScaleKnob(1));
  ASSERT_NE(Popup(0), nullptr) << "the scale menu opens";
  const f32 b = Size(VexilStyleSize::ButtonH);
  ClickAt(MenuRow(0, 2 * b + Unit() + 3 * b));  // the fourth scale
  Frame();
  EXPECT_EQ(Ch(1).scale, 3.0f);
  EXPECT_EQ(ParameterCalls(), (Calls{"change 11 0.1818", "change 10 0.09677"}));
}

TEST_F(ChannelPanels, RightClicksOpenAMenuOnlyWhenMeantForTheKnob) {
  // Down beside the knob, up on it: no menu.
  const Point k = KeyKnob(0);
  MouseAt(k.x + 2 * Knob(), k.y);
  Frame();
  Press(1);
  Frame();
  MouseAt(k);
  Frame();
  Release(1);
  Frame(2);
  EXPECT_EQ(Popup(0), nullptr);

  // Channel 1's scale menu lies over channel 2's key knob: a right click
  // there stays in the menu.
  RightClickAt(ScaleKnob(0));
  ASSERT_NE(Popup(0), nullptr);
  const u32 scaleMenu = Popup(0)->id;
  // The menu's left edge lies over the right part of channel 2's key knob.
  const Point covered = {KeyKnob(1).x + Knob() / 2 - 3.0f, KeyKnob(1).y};
  ASSERT_TRUE(Vexil::RectContains(Popup(0)->outerRect, HMM_Vec2(covered.x, covered.y)));
  RightClickAt(covered);
  ASSERT_NE(Popup(0), nullptr);
  EXPECT_EQ(Popup(0)->id, scaleMenu);
  EXPECT_EQ(instance->gui.popupStack.size, 1);
}

TEST_F(ChannelPanels, ScaleMenuRowsAreTheirIndexWhateverTheUserCallsTheScale) {
  // Two user scales of one name holding "###": each row its own item, the
  // name shown as typed.
  for (i32 i : {0, 1}) snprintf(instance->scales[FirstUserScale + i].userName, 64, "Same###x");
  RightClickAt(ScaleKnob(0));
  ASSERT_NE(Popup(0), nullptr);
  // The user scales are the last rows: scroll the menu to its end.
  MouseAt(MenuRow(0, 0));
  platform->mouseWheel = -10000;
  Frame(2);
  const f32 b = Size(VexilStyleSize::ButtonH);
  const Point second = MenuRow(0, 2 * b + Unit() + (FirstUserScale + 1) * b);
  MouseAt(second);
  Frame(2);
  const Point first = MenuRow(0, 2 * b + Unit() + FirstUserScale * b);
  glFinish();
  EXPECT_NE(PixelAt(first), PixelAt(second))
      << "only the hovered row is drawn hot";
  ClickAt(second);
  Frame();
  EXPECT_EQ(Ch(0).scale, (f32)(FirstUserScale + 1));
}

TEST_F(ChannelPanels, AnEmptyChannelIsMarkedButItsNameIsEditedPlain) {
  for (bool& f : Ch(3).intervals) f = false;
  Frame();
  ClickAt(Name(3));
  Frame();
  TypeText("X");
  PressKey(VexilKey::Enter);
  Frame();
  EXPECT_STREQ(Ch(3).name, "Channel 4X");
}

TEST_F(ChannelPanels, TheActivePanelHasItsGradientAndOnlyItsButtonShowsOn) {
  glFinish();
  const u32 appBg = Slot(VexilStyleColour::AppBg);
  // Left of the activate buttons, in the middle of each panel's height.
  const f32 x = 4;
  EXPECT_NE(PixelAt({x, PanelTop(0) + PanelHeight() / 2}), appBg);
  for (i32 ch = 1; ch < 4; ch++) EXPECT_EQ(PixelAt({x, PanelTop(ch) + PanelHeight() / 2}), appBg) << ch;
  // A bold line along every panel's bottom edge, and along the first one's top.
  const u32 bold = Slot(VexilStyleColour::CvnBoldChannelDividers);
  EXPECT_EQ(PixelAt({200, PanelTop(0)}), bold);
  for (i32 ch = 0; ch < 4; ch++) EXPECT_EQ(PixelAt({200, PanelTop(ch) + PanelHeight() - 1}), bold) << ch;
  EXPECT_NE(PixelAt({200, PanelTop(2)}), bold);
  ClickAt(Activate(1));
  Frame(2);
  glFinish();
  EXPECT_EQ(PixelAt({x, PanelTop(0) + PanelHeight() / 2}), appBg);
  EXPECT_NE(PixelAt({x, PanelTop(1) + PanelHeight() / 2}), appBg);
}

}  // namespace
