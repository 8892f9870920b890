// The top bar through whole editor frames: what the host hears from the
// bypass switch and the MIDI channel field, the last-chord fade, and the
// bar's pixels in each theme.
#include <math.h>

#include "editor/editor_gui.h"
#include "editor/themes.h"
#include "tests/editor/editor_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Each test starts with the editor open, two frames drawn and an empty host record, so the exact
// call lists below hold only what the test itself caused.
struct TopBar : EditorFixture {
  void SetUp() override {
    EditorFixture::SetUp();
    Open();
    Frame(2);
    FakeHost::Reset();
  }
  // Double-click the MIDI channel field, type, press Enter.
  void TypeChannel(const std::string& text) {
    DoubleClickAt(MidiFieldX(), MidiFieldY());
    EXPECT_NE(instance->gui.focusedTextInput, 0u) << "focused by the double-click";
    PressKey(VexilKey::Backspace);  // the whole text is selected
    TypeText(text);
    PressKey(VexilKey::Enter);
  }
};

TEST_F(TopBar, BypassClickBeginsChangesAndEndsInThatOrder) {
  ClickAt(BypassX(), BypassY());
  EXPECT_TRUE(instance->bypass);
  Frame();
  // Parameter 0 is the bypass, and the last number is the normalised value. The change has to lie
  // between the begin and the end for the host to see it as one gesture.
  EXPECT_EQ(ParameterCalls(), (Strings{"begin 0", "change 0 1", "end 0"}));
  EXPECT_FLOAT_EQ(instance->params[0].value, 1.0f);

  FakeHost::Reset();
  ClickAt(BypassX(), BypassY());
  Frame();
  EXPECT_FALSE(instance->bypass);
  EXPECT_EQ(ParameterCalls(), (Strings{"begin 0", "change 0 0", "end 0"}));
}

// The press opens the edit, but the switch flips only when the release lands on it too. The end
// must still come, or the host would go on treating the parameter as held by the user.
TEST_F(TopBar, AReleaseOutsideTheSwitchChangesNothingButEndsTheEdit) {
  MouseAt(BypassX(), BypassY());
  Frame();
  Press();
  Frame(2);
  MouseAt(BypassX(), 300);
  Frame();
  Release();
  Frame(2);
  EXPECT_FALSE(instance->bypass);
  EXPECT_EQ(ParameterCalls(), (Strings{"begin 0", "end 0"}));
}

TEST_F(TopBar, DraggingTheChannelFieldStopsAt16And1AndShowsTheNumber) {
  // 2000 pixels upward is far more than the steps from 1 to 16 need, so it is the limit that stops
  // the value and not the length of the drag. The last change then carries (16 - 1) / 15 = 1.
  Drag(MidiFieldX(), MidiFieldY(), MidiFieldX(), MidiFieldY() - 2000, 10);
  Frame();
  EXPECT_EQ(instance->midiOutChannel, 16);
  EXPECT_STREQ(instance->midiChannelText, "16");
  Strings calls = ParameterCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), "begin 2");
  EXPECT_EQ(calls[calls.size() - 2], "change 2 1");
  EXPECT_EQ(calls.back(), "end 2");
  // rfind with position 0 works as a starts-with test. Whatever lies between the first and the
  // last call must be a change of parameter 2, so one drag makes one gesture.
  for (size_t i = 1; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i].rfind("change 2 ", 0), 0u) << calls[i];

  FakeHost::Reset();
  Drag(MidiFieldX(), MidiFieldY(), MidiFieldX(), MidiFieldY() + 2000, 10);
  Frame();
  EXPECT_EQ(instance->midiOutChannel, 1);
  EXPECT_STREQ(instance->midiChannelText, "1");
  EXPECT_EQ(ParameterCalls().back(), "end 2");
  EXPECT_FLOAT_EQ(instance->params[2].value, 1.0f);
}

TEST_F(TopBar, CommandClickResetsToChannel1WithTheBeginFirst) {
  // Starting away from 1 makes the reset a real change, reported as (1 - 1) / 15 = 0.
  instance->midiOutChannel = 5;
  platform->keyCommand = 1;
  ClickAt(MidiFieldX(), MidiFieldY());
  Frame();
  platform->keyCommand = 0;
  EXPECT_EQ(instance->midiOutChannel, 1);
  EXPECT_EQ(ParameterCalls(), (Strings{"begin 2", "change 2 0", "end 2"}));

  FakeHost::Reset();
  platform->keyCommand = 1;
  ClickAt(MidiFieldX(), MidiFieldY());
  Frame();
  for (const std::string& call : ParameterCalls())
    EXPECT_EQ(call.rfind("change", 0), std::string::npos) << "channel 1 stays 1: no change reported";
}

struct TypedCase {
  const char* typed;
  i32 channel;  // after Enter, starting from 3
  const char* shown;
};

TEST_F(TopBar, TypedChannelsInRangeAreTakenOthersLeaveTheChannel) {
  // 0 and 17 lie just outside the range of 1 to 16. A leading plus sign is accepted, and 12.5 is
  // read up to the point and gives 12. A refused entry also puts the text back to 3.
  const TypedCase cases[] = {
      {"16", 16, "16"}, {"1", 1, "1"},   {"0", 3, "3"},    {"17", 3, "3"},
      {"-4", 3, "3"},   {"", 3, "3"},    {"99999999999999999999", 3, "3"},
      {"+7", 7, "7"},   {"12.5", 12, "12"},
  };
  for (const TypedCase& c : cases) {
    // Written straight into the record, which undoes what the row before left there.
    instance->midiOutChannel = 3;
    FakeHost::Reset();
    TypeChannel(c.typed);
    Frame();
    EXPECT_EQ(instance->midiOutChannel, c.channel) << c.typed;
    EXPECT_STREQ(instance->midiChannelText, c.shown) << c.typed;
    EXPECT_EQ(instance->gui.focusedTextInput, 0u) << "Enter gives up the focus";
    // The double-click's first press grabs the field as a slider: a begin
    // and an end without a change. The entry itself is framed as a gesture.
    Strings calls = ParameterCalls();
    ASSERT_GE(calls.size(), 2u) << c.typed;
    EXPECT_EQ(Strings(calls.begin(), calls.begin() + 2), (Strings{"begin 2", "end 2"})) << c.typed;
    Strings expected;
    if (c.channel != 3) {
      char change[32];
      // Typing 7 gives (7 - 1) / 15 = 0.4, hence "change 2 0.4". A refused entry skips this and
      // leaves the expected list empty.
      snprintf(change, sizeof change, "change 2 %.4g", (c.channel - 1) / 15.0);
      expected = {"begin 2", change, "end 2"};
    }
    EXPECT_EQ(Strings(calls.begin() + 2, calls.end()), expected) << c.typed;
  }
}

TEST_F(TopBar, LastChordFadesFromFlashToBaseWithinASecond) {
  const Vexil::Colour base = instance->style.colours[VexilStyleColour::TopSectionChordBaseText];
  const Vexil::Colour flash = instance->style.colours[VexilStyleColour::TopSectionChordFlashText];
  VexilContext* ctx = &instance->gui;
  // Puts the chord ms milliseconds into the past and clears the redraw flag first, so that the
  // flag afterwards shows what this one call asked for.
  auto colourAfter = [&](i64 ms) {
    instance->lastChordTime = ctx->nowMs - ms;
    ctx->redrawRequested = false;
    return LastChordColour(instance);
  };
  auto mix = [](u8 f, u8 b, f32 t) { return (u8)(int)(f + (b - f) * t); };
  // The fade follows a quarter sine, not a straight line: at 500 of 1000 ms t is about 0.707, so a
  // component going from 200 to 100 is already at 129, cut down from 129.29.
  const f32 t = sinf(0.5f * 1.5707964f);
  EXPECT_EQ(colourAfter(500), (Vexil::Colour{mix(flash.r, base.r, t), mix(flash.g, base.g, t),
                                            mix(flash.b, base.b, t), mix(flash.a, base.a, t)}));
  EXPECT_TRUE(ctx->redrawRequested) << "frames keep coming during the fade";
  EXPECT_EQ(colourAfter(0), flash);
  EXPECT_EQ(colourAfter(-5000), flash) << "a chord stamped ahead of the clock starts at the flash colour";
  EXPECT_EQ(colourAfter(1000), base);
  EXPECT_FALSE(ctx->redrawRequested);

  instance->lastChordTime = 0;  // no chord ever
  EXPECT_EQ(LastChordColour(instance), base);
  EXPECT_FALSE(ctx->redrawRequested);
}

TEST_F(TopBar, NoChordNoRedrawsAChordRedrawsForASecond) {
  platform->redrawRequested = 0;
  Frame(3);
  EXPECT_EQ(platform->redrawRequested, 0);
  snprintf(instance->lastChordText, sizeof instance->lastChordText, "%s", "Dm");
  instance->lastChordTime = instance->gui.nowMs;
  Frame();
  EXPECT_EQ(platform->redrawRequested, 1);
  // Longer than the one-second fade. The flag is cleared after the wait, so that only the two
  // frames that follow can set it.
  Wait(1100);
  platform->redrawRequested = 0;
  Frame(2);
  EXPECT_EQ(platform->redrawRequested, 0);
}

TEST_F(TopBar, BarPixelsFollowEachTheme) {
  for (i32 theme = 0; theme < kThemeCount; ++theme) {
    instance->guiTheme = theme;
    // The editor is reopened for each theme, so that the style and the pixels both come from the
    // one just set.
    Close();
    Open();
    // With bypass off the switch shows its on colour, which is the one compared below.
    instance->bypass = false;
    Frame(2);
    const VexilStyle& style = instance->style;
    auto rgbEqual = [](Vexil::Colour a, Vexil::Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    const f32 labelEnd = Pad() + Size(VexilStyleSize::CvnTopSectionTitleWidth) + 12 * Unit();
    const i32 boxX = (i32)(labelEnd + Size(VexilStyleSize::CvnTopSectionChordTextW) - 10);
    const i32 boxY = (i32)(Row2() + RowHeight() / 2);
    EXPECT_TRUE(rgbEqual(Pixel(boxX, boxY), style.colours[VexilStyleColour::TopSecTextBoxUnfocusedBG]))
        << "theme " << theme << ": " << Pixel(boxX, boxY);
    // The switch's on body, left of its circle.
    const i32 swX = (i32)(BypassX() - Size(VexilStyleSize::OnOffWidth) / 2 + 3);
    EXPECT_TRUE(rgbEqual(Pixel(swX, (i32)BypassY() + 3), style.colours[VexilStyleColour::OnOffV2ButtonOnBG]))
        << "theme " << theme << ": " << Pixel(swX, (i32)BypassY() + 3);
  }
}

}  // namespace
