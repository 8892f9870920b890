// The top bar: title, the four menu buttons, the bypass switch, the
// last-chord box with its fade, and the MIDI channel field.
#include <math.h>
#include <string.h>

#include "core/corvane.h"
#include "core/relaxed.h"
#include "editor/chord_identify.h"
#include "editor/draw_callbacks.h"
#include "editor/editor_gui.h"
#include "editor/gestures.h"
#include "editor/load_preset_menu.h"
#include "editor/note_slider.h"
#include "editor/options_menu.h"
#include "editor/preset_dialogs.h"
#include "editor/tooltips.h"
#include "editor/user_scales.h"
#include "vexil/vexil_window.h"

namespace {

constexpr u32 kButtonFlags = VexilButtonFlags::LeftButton | VexilButtonFlags::FireOnRelease;

// Must follow the call that updates the hover state of this id, because both hover queries read
// what that call left in the context.
void Tooltip(Corvane* instance, u32 id, const char* text) {
  VexilContext* ctx = &instance->gui;
  DoTooltip(&instance->style, id, &instance->tooltipTimer, Vexil::WasJustMadeHot(ctx, id), Vexil::IsHot(ctx, id),
            text, nullptr, nullptr);
}

// A menu button of the top bar; the menu is built inside its popup window.
void MenuButton(Corvane* instance, TB::Rect rect, const char* key, const char* label, const char* tooltip,
                void (*content)(Corvane*)) {
  VexilContext* ctx = &instance->gui;
  const u32 popupId = Vexil::GetID(ctx, key);
  if (Vexil::PopupButton(&instance->style, popupId, rect, label, true, CvnDraw::TopSectionMenuButton)) {
    // The popup window is already begun when PopupButton returns true, so EndWindow runs in this
    // branch only, even when there is no content function.
    if (content) content(instance);
    Vexil::EndWindow(ctx);
  }
  // Hover is looked up under popupId + 1, not under the id that names the popup itself.
  Tooltip(instance, popupId + 1, tooltip);
}

}  // namespace

// Fades from the flash colour to the base colour during the second after a chord. The quarter sine
// moves quickly at first: after 0.5 s t is about 0.71, so a channel going from 255 to 100 stands
// at 145.
Vexil::Colour LastChordColour(Corvane* instance) {
  VexilContext* ctx = &instance->gui;
  const Vexil::Colour base = instance->style.colours[VexilStyleColour::TopSectionChordBaseText];
  if (instance->lastChordTime == 0) return base;  // no chord yet
  f64 e = (f64)(ctx->nowMs - instance->lastChordTime) / 1000.0;
  if (!(e < 1.0)) return base;
  // Asks for the next frame while the fade runs. The last such request also brings the frame that
  // shows the plain base colour, after which the requests stop.
  ctx->redrawRequested = true;
  if (e < 0.0) e = 0.0;  // a chord stamped ahead of the clock starts the fade at its beginning
  const f32 t = sinf((f32)e * 1.5707964f);
  const Vexil::Colour flash = instance->style.colours[VexilStyleColour::TopSectionChordFlashText];
  auto mix = [t](u8 from, u8 to) {
    // Clamped before the cast, since converting a float outside 0 to 255 to u8 is undefined.
    f32 v = (f32)from + ((f32)to - (f32)from) * t;
    return (u8)(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
  };
  const Vexil::Colour out = {mix(flash.r, base.r), mix(flash.g, base.g), mix(flash.b, base.b), mix(flash.a, base.a)};
  return out;
}

// Height shared by both rows of the bar. With a unit of 12 and a font size of 16 it is 10 + 16 =
// 26.
f32 TopBarRowHeight(const Corvane* instance) {
  return 0.8333334f * instance->style.unit + instance->fontMontserrat.size;
}

// Lays the first row out from left to right with x as the cursor: each item advances it by its own
// width plus the spacing, so a width changed in a rectangle must be changed in the advance too.
// The second row uses positions taken from the style sizes instead.
void DrawTopBar(Corvane* instance) {
  VexilContext* ctx = &instance->gui;
  VexilStyle* style = &instance->style;
  auto size = [&](u32 slot) { return style->sizes[slot]; };
  const f32 u = style->unit;
  const f32 H = TopBarRowHeight(instance);
  const f32 row1 = size(VexilStyleSize::CvnTopSectionTopPad);
  // The second row starts below the first one's full height plus the row gap.
  const f32 row2 = row1 + H + size(VexilStyleSize::CvnTopSectionRowPad);
  const f32 spacing = size(VexilStyleSize::CvnTopSectionSpacingX);
  const f32 titleWidth = size(VexilStyleSize::CvnTopSectionTitleWidth);
  f32 x = titleWidth;

  // 1: title.
  {
    TB::Rect r = {size(VexilStyleSize::CvnTopSectionTitleMarginX), size(VexilStyleSize::CvnTopSectionTitleMarginY),
                  titleWidth, instance->fontTextMeOne.size};
    // Turns the layout rectangle into the one used for drawing and hit testing, so it has to come
    // before both.
    Vexil::RegisterAndConvertRect(ctx, &r);
    PushFont(instance, &instance->fontTextMeOne);
    ctx->renderer.colour = style->colours[VexilStyleColour::CvnTitleColour];
    if (ctx->currentBuffer) ctx->currentBuffer->DrawText(r, "CORVANE", 7);
    PopFont(instance);
  }

  // 2-4: the menu buttons. Their menus are built inside the popups.
  MenuButton(instance, TB::Rect{x, row1, 8.0f * u, H}, "Menu", "Menu", "Options and controls for Corvane.", DrawOptionsMenu);
  x += 8.0f * u + spacing;
  MenuButton(instance, TB::Rect{x, row1, 16.5f * u, H}, "edit", "Edit User Scales",
             "Edit the custom scales, which are accessible from all scale sliders.", DrawUserScalesMenu);
  x += 16.5f * u + spacing;
  MenuButton(instance, TB::Rect{x, row1, 13.0f * u, H}, "load", "Load Preset", "Loads the whole plugin from a file.",
             DrawLoadPresetMenu);
  x += 13.0f * u + spacing;

  // 5: Save Preset.
  {
    TB::Rect r = {x, row1, 11.0f * u, H};
    const u32 id = Vexil::GetID(ctx, "save");
    Vexil::RegisterAndConvertRect(ctx, &r);
    PushFont(instance, &instance->fontMontserrat);
    // With FireOnRelease a click counts when the button is let go, not when it goes down.
    const bool pressed = Vexil::ButtonBehavior(ctx, r, id, kButtonFlags);
    CvnDraw::TopSectionButton(style, id, r, "Save Preset", false);
    // The font is popped before the tooltip is drawn, because DoTooltip takes its line height from
    // the font current at that moment.
    PopFont(instance);
    if (pressed) RequestPresetDialog(instance, PresetDialog_Save);  // runs once the frame has ended
    Tooltip(instance, id, "Saves the whole plugin as a .corvane file.");
    x += 11.0f * u + spacing;
  }

  // 6: bypass switch.
  {
    PushFont(instance, &instance->fontMontserratBlack);
    TB::Rect r = {x + size(VexilStyleSize::CvnTopSectionBypassX),
                  row1 + (H - size(VexilStyleSize::OnOffHeight)) / 2.0f, size(VexilStyleSize::OnOffWidth),
                  size(VexilStyleSize::OnOffHeight)};
    const u32 id = Vexil::GetID(ctx, "bypass");
    Vexil::RegisterAndConvertRect(ctx, &r);
    const bool pressed = Vexil::ButtonBehavior(ctx, r, id, kButtonFlags);
    // The engine reads bypass, and the host and a state load set it, on their threads.
    bool bypass = LoadRelaxed(instance->bypass);
    if (pressed) {
      // The local copy is flipped along with the stored value, so the switch is drawn in its new
      // state in this same frame.
      bypass = !bypass;
      StoreRelaxed(instance->bypass, bypass);
    }
    CvnDraw::DrawBypassButton(style, id, r, "", bypass);
    // The switch already set bypass: the host hears of it, OnParamChange is not needed.
    GestureTrackItem(instance, id, ParamIndex_Bypass, pressed, bypass ? 1.0f : 0.0f, false);
    PopFont(instance);
    Tooltip(instance, id,
            "Turn Corvane off, so all MIDI is passed through unchanged. This parameter can be automated.");
  }

  // 7: "Last Chord:".
  const char* chordLabel = "Last Chord:";
  const Vexil::UserFont* font = ctx->renderer.CurrentFont();
  // The chord box starts where this label ends, hence the measurement. Without a current font the
  // width is 0 and the box moves left.
  const f32 labelWidth = font ? ctx->renderer.GetStringWidth(font, chordLabel, chordLabel + strlen(chordLabel)) : 0;
  Vexil::Text(style, TB::Rect{titleWidth, row2, labelWidth, H}, CvnDraw::TopSectionLabels, "%s", chordLabel);

  // 8: last-chord box.
  {
    TB::Rect r = {titleWidth + labelWidth + size(VexilStyleSize::CvnTopSectionChordTextX), row2,
                  size(VexilStyleSize::CvnTopSectionChordTextW), H};
    const u32 id = Vexil::GetID(ctx, "chordtext");
    Vexil::RegisterAndConvertRect(ctx, &r);
    // The box is not a button, so its hover state is set by hand here; the tooltip call below
    // depends on it.
    Vexil::SetHot(ctx, r, id, false, false);
    Tooltip(instance, id, "Name of the last played chord. +5 means sharp fifth, -5 means flat fifth.");
    // Without a buffer only the drawing is skipped; chord identification below still runs.
    if (Vexil::GraphicsBuffer* buffer = ctx->currentBuffer) {
      ctx->renderer.colour = style->colours[VexilStyleColour::TopSecTextBoxUnfocusedBG];
      buffer->FillRect(r, 0.0f);
      ctx->renderer.lineWidth = 1.0f;
      ctx->renderer.colour = style->colours[VexilStyleColour::TopSecTextBoxUnfocusedOutline];
      buffer->StrokeRect(r, 0.0f);
    }
    // Chord identification runs here: it may set lastChordText and lastChordTime.
    ChordIdentifyStep(instance);
    // Read after the identification step, so a chord found in this frame starts its flash at once.
    ctx->renderer.colour = LastChordColour(instance);
    // Forces a terminator into the last byte, which keeps strlen inside the array whatever the
    // text holds.
    instance->lastChordText[sizeof(instance->lastChordText) - 1] = 0;
    const i32 length = (i32)strlen(instance->lastChordText);
    if (ctx->currentBuffer && length > 0)
      ctx->currentBuffer->DrawText(Vexil::TextInsetRect(style, r), instance->lastChordText, length);
  }

  // 9: "MIDI Channel:".
  Vexil::Text(style, TB::Rect{size(VexilStyleSize::CvnTopSectionMidiTextX), row2, 12.0f * u, H},
              CvnDraw::TopSectionLabels, "%s", "MIDI Channel:");

  // 10: MIDI channel field.
  {
    PushFont(instance, &instance->fontMontserrat);
    const TB::Rect r = {size(VexilStyleSize::CvnTopSectionMidiEditX), row2, 6.0f * u, H};
    const u32 id = Vexil::GetID(ctx, "midiChan");
    // A copy: the engine, the host and a state load use the channel on their
    // threads; the new channel is set through its parameter.
    int channel = LoadRelaxed(instance->midiOutChannel);
    // The field edits the local copy within 1 to MidiChannelCount, while midiChannelText keeps the
    // typed text between frames.
    const bool changed = IntTextEditSlider(style, id, r, channel, 1, MidiChannelCount, instance->midiChannelText,
                                           (int)sizeof(instance->midiChannelText), CvnDraw::DrawDarkRangeSliderArrows,
                                           CvnDraw::TopSectionTextInput);
    // Passes true where the bypass switch passes false: the new channel has not been stored here,
    // so the parameter change has to do it.
    GestureTrackItem(instance, id, ParamIndex_MidiChannel, changed, (f32)channel, true);
    PopFont(instance);
    Tooltip(instance, id,
            "The MIDI channel that Corvane will output to. Click and drag vertically, or double click to type.");
  }
}
