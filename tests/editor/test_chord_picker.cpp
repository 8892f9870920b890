// The chord picker through whole editor frames: its rows toggle the active
// channel's intervals, its menu clears them and loads and saves chord presets.
#include <string>
#include <vector>

#include "core/state.h"
#include "tests/editor/editor_bands.h"

namespace {

// Drives the chord picker with mouse input over whole editor frames and checks the result in the
// instance's channels and presets. Row() and the menu helpers turn an interval offset or a preset
// number into a screen point, a click there changes the state as frames run, and Offsets() or
// Custom() reads that state back as a plain list. Set-up opens the editor, lets it settle for
// three frames and then empties the fake host's call log, so a test that finds the log empty knows
// its own clicks sent nothing.
struct ChordPicker : EditorBands {
  void SetUp() override {
    EditorBands::SetUp();
    Open();
    Frame(3);
    FakeHost::Reset();
  }
  HarmonyChannel& Active() { return instance->channels[instance->activeChannel]; }
  VexilWindow* List() const {
    // The outer and the inner window share a name, so the parent's name picks out the inner one,
    // the scrolling list.
    for (VexilWindow* w : instance->gui.windows)
      if (!strcmp(w->name, "NotePicker") && w->parent && !strcmp(w->parent->name, "NotePicker")) return w;
    return nullptr;
  }
  f32 RowHeight() const { return Size(VexilStyleSize::ButtonH) * 0.8f; }
  // A point near the right end of the row of offset s, scrolled into view.
  Point Row(i32 s) {
    VexilWindow* l = List();
    // Rows count down from offset 24: 24 lies at 0 row heights, the unison at 24 and -24 at 48,
    // which makes 49 rows.
    return ShowRow(l, l->contentRect.w - 8.0f, (f32)(24 - s) * RowHeight(), RowHeight());
  }
  std::vector<i32> Offsets() {
    std::vector<i32> out;
    for (i32 j = 0; j < IntervalCount; j++)
      if (Active().intervals[j]) out.push_back(j - UnisonInterval);
    return out;
  }
  // Opens the list's menu, then "Presets", then the load or save submenu.
  void OpenPresetMenu(bool save) {
    RightClickAt(Row(0));
    // A failed ASSERT returns from this helper alone; the calling test carries on with its next
    // line.
    ASSERT_NE(Popup(0), nullptr);
    HoverAt(MenuRow(0, Size(VexilStyleSize::ButtonH)));
    ASSERT_NE(Popup(1), nullptr);
    HoverAt(MenuRow(1, save ? Size(VexilStyleSize::ButtonH) : 0.0f));
    ASSERT_NE(Popup(2), nullptr);
  }
  // The y of preset p in the load menu: separators take half a row.
  f32 LoadRowY(i32 p) const {
    f32 y = 0;
    const Array<i32>& seps = instance->chordPresetSeparators;
    // A separator is stored as the index of the preset it stands above, and the list is taken to
    // ascend. With one at preset 1, preset 2 lies at 1 + 0.5 + 1 = 2.5 button heights.
    for (i32 q = 0, s = 0; q <= p; q++) {
      if (s < seps.size && seps[s] == q) {
        y += Size(VexilStyleSize::ButtonH) * 0.5f;
        s++;
      }
      if (q < p) y += Size(VexilStyleSize::ButtonH);
    }
    return y;
  }
  void LoadPreset(i32 p) {
    OpenPresetMenu(false);
    ClickAt(MenuRow(2, LoadRowY(p)));
    Frame();
  }
  void SaveIntoCustom(i32 k) {
    OpenPresetMenu(true);
    // The save menu holds the custom presets alone, without separators, so k rows of full height
    // lie above preset k.
    ClickAt(MenuRow(2, (f32)k * Size(VexilStyleSize::ButtonH)));
    Frame();
  }
  std::vector<i32> Custom(i32 k) {
    const ChordPreset& p = instance->chordPresets[CustomChordPresetIndex(instance, k)];
    return std::vector<i32>(p.intervals.data, p.intervals.data + p.intervals.size);
  }
};

TEST_F(ChordPicker, OpensCentredOnTheUnisonAndRowsFitItsWidth) {
  VexilWindow* l = List();
  ASSERT_NE(l, nullptr);
  // The unison is row 24 counted from 0, so its middle is 24.5 row heights down, half of 49;
  // taking away half the window's height puts that in the centre.
  EXPECT_NEAR(l->scroll.Y, 49 * RowHeight() * 0.5f - 0.5f * l->outerRect.h, 1.0f);
  EXPECT_TRUE(l->needScrollY);
  EXPECT_FALSE(l->needScrollX) << "rows are as wide as the content, beside the vertical scrollbar";
  EXPECT_FALSE(l->parent->needScrollX);
  EXPECT_FALSE(l->parent->needScrollY);
}

TEST_F(ChordPicker, ARowClickTogglesTheActiveChannelsIntervalAndTellsTheHostNothing) {
  ASSERT_EQ(Offsets(), (std::vector<i32>{0, 3, 7}));
  ClickAt(Row(4));
  ClickAt(Row(3));
  Frame();
  EXPECT_EQ(Offsets(), (std::vector<i32>{0, 4, 7}));
  EXPECT_TRUE(FakeHost::Calls().empty());
  // The picker follows the active channel.
  ClickAt(Activate(1));
  Frame(2);
  ClickAt(Row(-12));
  Frame();
  EXPECT_EQ(Offsets(), (std::vector<i32>{-12, 0}));
  EXPECT_TRUE(instance->channels[0].intervals[UnisonInterval + 4]);
}

TEST_F(ChordPicker, ASetRowAndTheHoveredRowHaveTheirColours) {
  // The fills are translucent over the picker's background: compare rows.
  const Point fifth = Row(7), tritone = Row(6), second = Row(2), first = Row(1);
  MouseAt(second);
  Frame(2);
  glFinish();
  EXPECT_EQ(PixelAt(first), PixelAt(tritone)) << "two plain rows";
  EXPECT_NE(PixelAt(fifth), PixelAt(tritone)) << "a set row";
  EXPECT_NE(PixelAt(second), PixelAt(first)) << "the hovered row";
  EXPECT_NE(PixelAt(second), PixelAt(fifth));
}

TEST_F(ChordPicker, ClearEmptiesOnlyTheActiveChannel) {
  RightClickAt(Row(0));
  ASSERT_NE(Popup(0), nullptr);
  ClickAt(MenuRow(0, 0));
  Frame();
  EXPECT_TRUE(Offsets().empty());
  EXPECT_TRUE(instance->channels[1].intervals[UnisonInterval]);
  EXPECT_EQ(Popup(0), nullptr);
  EXPECT_TRUE(FakeHost::Calls().empty());
}

TEST_F(ChordPicker, LoadingAPresetReplacesTheChord) {
  LoadPreset(0);  // "Unison"
  EXPECT_EQ(Offsets(), (std::vector<i32>{0}));
  // 33 rows and seven half-height separators put its top at 36.5 button heights.
  LoadPreset(33);  // "Power Minor", after seven separators
  EXPECT_EQ(Offsets(), (std::vector<i32>{-12, -5, 0, 3, 7}));
  EXPECT_TRUE(FakeHost::Calls().empty());
}

TEST_F(ChordPicker, SavingIntoACustomPresetKeepsTheLastChordInAscendingOrder) {
  ClickAt(Row(16));
  ClickAt(Row(-12));
  Frame();
  SaveIntoCustom(1);
  EXPECT_EQ(Custom(1), (std::vector<i32>{-12, 0, 3, 7, 16}));
  ClickAt(Row(16));
  Frame();
  SaveIntoCustom(1);
  EXPECT_EQ(Custom(1), (std::vector<i32>{-12, 0, 3, 7}));
  EXPECT_STREQ(instance->chordPresets[CustomChordPresetIndex(instance, 1)].name, "Custom Preset 2");
  // An empty chord saves as an empty list, and loading that clears the channel.
  for (i32 s : {-12, 0, 3, 7}) ClickAt(Row(s));
  Frame();
  ASSERT_TRUE(Offsets().empty());
  SaveIntoCustom(3);
  EXPECT_TRUE(Custom(3).empty());
  // LoadPreset() takes an index into the whole preset list, while SaveIntoCustom() counts from the
  // first custom preset.
  LoadPreset(CustomChordPresetIndex(instance, 1));
  EXPECT_EQ(Offsets(), (std::vector<i32>{-12, 0, 3, 7}));
  LoadPreset(CustomChordPresetIndex(instance, 3));
  EXPECT_TRUE(Offsets().empty());
}

TEST_F(ChordPicker, ACustomPresetFromSavedStateWithWildOffsetsLoadsOnlyTheValidOnes) {
  ChordPreset& p = instance->chordPresets[CustomChordPresetIndex(instance, 0)];
  {
    InstanceStateLock lock(instance);
    p.intervals.Clear();
    // Offsets are kept from -24 to 24, so -24, 24 and 5 survive; -25 and 25 probe just past each
    // end. The smallest i32 is written as a difference because 2147483648 does not fit an int.
    for (i32 o : {-25, -24, 24, 25, 1000000, -2147483647 - 1, 5}) p.intervals.Push(o);
  }
  // Through a save and a load, as a host would hand it back.
  ASSERT_TRUE(SavePluginState(instance));
  std::vector<u8> blob(instance->stateBuffer.data, instance->stateBuffer.data + instance->stateBuffer.size);
  PluginCallback_SetPluginState(plugin, blob.data(), (u32)blob.size());
  Frame();
  LoadPreset(CustomChordPresetIndex(instance, 0));
  EXPECT_EQ(Offsets(), (std::vector<i32>{-24, 5, 24}));
}

TEST_F(ChordPicker, ARightClickOnAPopupOverTheListDoesNotOpenTheListsMenu) {
  RightClickAt(ScaleKnob(0));  // the scale menu reaches over the picker
  ASSERT_NE(Popup(0), nullptr);
  const u32 scaleMenu = Popup(0)->id;
  VexilWindow* l = List();
  const Point over = {Popup(0)->outerRect.x + Popup(0)->outerRect.w - 20, l->contentRect.y + 40};
  // Both windows must hold the point; otherwise the click would miss the overlap and the test
  // would pass for nothing.
  ASSERT_TRUE(Vexil::RectContains(l->outerRect, HMM_Vec2(over.x, over.y)));
  ASSERT_TRUE(Vexil::RectContains(Popup(0)->outerRect, HMM_Vec2(over.x, over.y)));
  MouseAt(over);
  Frame();
  Press(1);
  Frame(2);
  Release(1);
  Frame(2);
  ASSERT_NE(Popup(0), nullptr);
  EXPECT_EQ(Popup(0)->id, scaleMenu);
}

TEST_F(ChordPicker, ARightClickBesideAnOpenMenuOpensTheMenuOfWhatWasClicked) {
  VexilWindow* l = List();
  ASSERT_NE(l, nullptr);
  const Point listTop = {l->contentRect.x + 30, l->contentRect.y + 30};
  const Point listLow = {l->contentRect.x + 30, l->contentRect.y + l->contentRect.h - 30};
  struct Case {
    const char* what;
    Point first, second;
    bool listMenu;  // the second click is on the list: its menu opens where it was
  };
  const Case cases[] = {
      {"the list's menu, then lower on the list", listTop, listLow, true},
      {"the list's menu, then a key knob", listTop, KeyKnob(0), false},
      {"the list's menu, then a scale knob", listLow, ScaleKnob(3), false},
      {"a key menu, then the list", KeyKnob(3), listTop, true},
      {"a key menu, then another channel's scale knob", KeyKnob(3), ScaleKnob(0), false},
  };
  auto reopen = [&] {
    Close();
    Open();
    Frame(2);
  };
  for (const Case& c : cases) {
    // Clicks the second point on a fresh editor first, to learn the ID of the menu it should open.
    RightClickAt(c.second);
    ASSERT_NE(Popup(0), nullptr) << c.what;
    const u32 expected = Popup(0)->id;
    reopen();
    RightClickAt(c.first);
    ASSERT_NE(Popup(0), nullptr) << c.what;
    // Were the second point under the first menu, the click would land in that menu and not beside
    // it.
    ASSERT_FALSE(Vexil::RectContains(Popup(0)->outerRect, HMM_Vec2(c.second.x, c.second.y))) << c.what;
    RightClickAt(c.second);
    ASSERT_NE(Popup(0), nullptr) << c.what;
    EXPECT_EQ(Popup(0)->id, expected) << c.what;
    // One entry on the stack means that the first menu was closed, not left beneath the new one.
    EXPECT_EQ(instance->gui.popupStack.size, 1) << c.what;
    if (c.listMenu) {
      // The popup's corner is compared in whole pixels: a click at 130.6 gives 130.
      EXPECT_EQ(instance->pickerPopupRect.x, (f32)(i32)c.second.x) << c.what;
      EXPECT_EQ(instance->pickerPopupRect.y, (f32)(i32)c.second.y) << c.what;
    }
    reopen();
  }
}

TEST_F(ChordPicker, WithFewerPresetsThanTheCustomOnesThereAreNoPresetMenus) {
  Array<ChordPreset>& presets = instance->chordPresets;
  for (i32 i = 2; i < presets.size; i++) presets[i].intervals.Free();
  presets.Resize(2);
  RightClickAt(Row(0));
  ASSERT_NE(Popup(0), nullptr);
  HoverAt(MenuRow(0, Size(VexilStyleSize::ButtonH)));
  ASSERT_NE(Popup(1), nullptr) << "the Presets submenu opens, empty";
  // Hovers where the load entry would be with enough presets; no third menu may open.
  HoverAt(MenuRow(1, 0));
  EXPECT_EQ(Popup(2), nullptr);
  EXPECT_EQ(Offsets(), (std::vector<i32>{0, 3, 7}));
}

}  // namespace
