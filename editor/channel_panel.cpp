/*
 * Draws one harmony channel as a strip of the editor and turns clicks, drags and typing on it into
 * changes. DoHarmonyChannelGui copies the channel under the state lock into a Panel, opens the
 * strip's window and runs Heading in the left half and Constrain in the right. Both draw from that
 * copy. Parameter changes go out through the gesture calls instead of being written to the channel
 * here, while the name and keyswitch texts are edited in place under the lock. The lock is taken
 * in short scopes that end before a gesture call.
 */
#include "editor/channel_panel.h"

#include <stdio.h>
#include <string.h>

#include "core/corvane.h"
#include "core/note_text.h"
#include "core/state.h"
#include "editor/chord_picker.h"
#include "editor/draw_callbacks.h"
#include "editor/editor_gui.h"
#include "editor/gestures.h"
#include "editor/note_slider.h"
#include "editor/tooltips.h"

namespace CvnChannelPanel {

constexpr u32 OnOffButtonFlags = VexilButtonFlags::LeftButton | VexilButtonFlags::FireOnRelease;
constexpr u32 KnobFlags = VexilSliderFlags::Relative | VexilSliderFlags::CommandClickResets;
constexpr u32 NameButtonFlags = VexilButtonFlags::LeftButton | 0x20;
constexpr f32 KnobSensitivity = 280.0f;

// Built anew on each call of DoHarmonyChannelGui and passed to the helpers. Reading settings from
// view keeps one frame consistent even when a load changes the channel halfway through.
struct Panel {
  Corvane* cv;
  VexilStyle* style;
  VexilContext* ctx;
  HarmonyChannel* ch;   // the channel itself: written only under the state lock or through its parameters
  HarmonyChannel view;  // what this frame shows, copied under the state lock
  bool active;          // the active channel
  // Index of the channel, from which ChannelParamIndex finds its parameters.
  i32 n;
  // The style's unit; positions and sizes here are multiples of it, so the strip scales with it.
  f32 u;
  f32 W, H;  // the panel's content size
  // Edges of the whole strip's window, used to draw dividers over its full height.
  f32 panelTop, panelBottom;
};


// The hover state is looked up by id, so this must be the id that the item itself used. All items
// share the instance's one timer.
void Tooltip(Panel& p, u32 id, const char* text) {
  DoTooltip(p.style, id, &p.cv->tooltipTimer, Vexil::WasJustMadeHot(p.ctx, id), Vexil::IsHot(p.ctx, id), text,
            nullptr, nullptr);
}

// Opens a child window for half of the strip; the caller must close it with EndWindow.
void BeginSection(Panel& p, TB::Rect r, const char* name) {
  VexilWindowStyle s = p.ctx->defaultWindowStyle;
  s.padding[0] = 1.5f * p.style->sizes[VexilStyleSize::Padding];
  s.padding[1] = s.padding[2] = s.padding[3] = 0.0f;
  // Without a background of its own, the section lets the one drawn by the strip's window show
  // through.
  s.windowBackgroundDraw = nullptr;
  Vexil::SetNextWindowStyle(p.ctx, s);
  Vexil::BeginWindow(p.ctx, r, name, VexilWindowFlags::NoPadding);
}

// Whether a right click on the knob (down and up on it) is meant for it: its
// section itself is hovered, so no popup lies over it. A menu open elsewhere
// gives way to the knob's.
bool RightClicked(Panel& p, TB::Rect knob) {
  return Vexil::MouseJustWentDownAndUpInRegion(p.ctx, 1, knob) &&
         p.ctx->hoveredWindow == Vexil::GetCurrentWindow(p.ctx);
}

// Lays out the left half: the activate button on the left, the name above, and below it the
// presets button, the keyswitch switch and the keyswitch note. Item rectangles are relative to the
// section, but the dividers are drawn directly and need its outer position added.
void Heading(Panel& p) {
  using namespace VexilStyleColour;
  VexilContext* ctx = p.ctx;
  VexilStyle* style = p.style;
  const f32 u = p.u, S = p.W / 2.0f, H = p.H;
  // Without a current font the row height falls back to the spacing alone.
  const Vexil::UserFont* font = ctx->renderer.CurrentFont();
  const f32 r = (font ? font->size : 0.0f) + 0.8333334f * u;
  VexilWindow* section = Vexil::GetCurrentWindow(ctx);
  // The bottom pixel row is left out of the middle, as the bold line between strips takes it. With
  // T = 0 and B = 101, M is 50.
  const f32 X = section->outerRect.x, T = p.panelTop, B = p.panelBottom, M = T + ((B - 1.0f) - T) / 2.0f;

  // 1: dividers.
  const f32 x1 = X + 8.333334f * u, x2 = x1 + 12.708333f * u, x3 = x2 + H / 2.0f;
  // Smoothing is off so that the one-pixel lines stay sharp, and must come back on before the
  // items are drawn. For u = 24 and H = 100 the dividers stand about 200, 505 and 555 from the
  // left edge.
  ctx->currentBuffer->antiAliased = false;
  FillStyleRect(style, CvnChannelDividers, TB::Rect{x1, T, 1.0f, (B - 1.0f) - T});
  FillStyleRect(style, CvnChannelDividers, TB::Rect{x1, M, X + S - x1, 1.0f});
  FillStyleRect(style, CvnChannelDividers, TB::Rect{x2, M, 1.0f, (B - 1.0f) - M});
  FillStyleRect(style, CvnChannelDividers, TB::Rect{x3, M, 1.0f, (B - 1.0f) - M});
  ctx->currentBuffer->antiAliased = true;

  // 2: activate. The active channel's button has no behaviour, but its
  // gesture is still followed every frame: its end is due right then.
  {
    PushFont(p.cv, &p.cv->fontMontserratBlack);
    const u32 id = Vexil::GetID(ctx, "on");
    TB::Rect rect = {1.6666667f * u, H / 2.0f - r / 2.0f, style->sizes[VexilStyleSize::OnOffWidth],
                     style->sizes[VexilStyleSize::OnOffHeight]};
    Vexil::RegisterAndConvertRect(ctx, &rect);
    bool pressed = false;
    if (p.active) {
      CvnDraw::DrawOnOffButton(style, id, rect, "", true);
    } else {
      pressed = Vexil::ButtonBehavior(ctx, rect, id, OnOffButtonFlags);
      // Shows the button as on in the very frame of the click, before the active channel is read
      // again.
      CvnDraw::DrawOnOffButton(style, id, rect, "", pressed);
    }
    // The value reported is the channel's own index, since one parameter holds the active channel.
    GestureTrackItem(p.cv, id, ParamIndex_ActiveChannel, pressed, (f32)p.n, true);
    PopFont(p.cv);
    Tooltip(p, id, "Activate and view this channel. Only one channel can be active at a time.");
  }

  // 3: name. The "[Empty] " mark is shown, never edited.
  {
    const u32 id = Vexil::GetID(ctx, "Title");
    TB::Rect rect = {8.333334f * u + 1.25f * u, H / 4.0f - r / 2.0f, S - (8.333334f * u + 1.25f * u) - 1.25f * u, r};
    {
      // TextInput may edit the name in place, and a load may rewrite it from another thread.
      InstanceStateLock lock(p.cv);
      char decorated[128];
      char* text = p.ch->name;
      // Empty means that none of the channel's interval flags is set.
      bool empty = true;
      for (bool flag : p.view.intervals) empty = empty && !flag;
      if (ctx->focusedTextInput != id && empty) {
        snprintf(decorated, sizeof decorated, "[Empty] %s", p.ch->name);
        text = decorated;
      }
      // The capacity is that of the real name, as that is the text being edited once the field has
      // focus.
      Vexil::TextInput(style, id, rect, text, (i32)sizeof p.ch->name, VexilTextInputFlags::TabToNext,
                       NameButtonFlags, CvnDraw::DrawTextInput);
      // The click landed in the marked text: edit the plain name from its end.
      if (Vexil::TextInputJustFocused(ctx, id) && text == decorated) {
        // Until here the edit state holds the marked copy, and going on with it would make
        // "[Empty] " part of the name. The cursor has to move as well: its place was found in the
        // marked text, which is eight characters longer.
        Vexil::SetVexilTextEditState(ctx, p.ch->name);
        ctx->textEditState.cursor = ctx->textEditLength;
      }
    }
    Tooltip(p, id + 1, "Set channel's name for easier identification.");
  }

  // 4: the chord presets of this channel.
  {
    const u32 id = Vexil::GetID(ctx, "poppop");
    TB::Rect rect = {8.333334f * u + 1.25f * u, 3.0f * H / 4.0f - r / 2.0f, 12.708333f * u - 2.5f * u, r};
    if (Vexil::PopupButton(style, id, rect, "Presets", true, CvnDraw::ChannelPresetsPopupButton)) {
      // The menu is given the channel itself, not this frame's copy.
      NotePickerPresetsMenu(p.cv, style, *p.ch);
      // Belongs to the open menu only, so it must stay inside the condition.
      Vexil::EndWindow(ctx);
    }
    Tooltip(p, id + 1, "Options for saving and loading chord presets.");
  }

  // 5: keyswitch on/off, drawn as a small keyboard.
  {
    const u32 id = Vexil::GetID(ctx, "keysw");
    TB::Rect rect = {8.333334f * u + 12.708333f * u + 1.0f, H / 2.0f + 1.0f, H / 2.0f - 2.0f, H / 2.0f - 2.0f};
    Vexil::RegisterAndConvertRect(ctx, &rect);
    const bool pressed = Vexil::ButtonBehavior(ctx, rect, id, OnOffButtonFlags);
    // On a click the new state is drawn and reported at once, while view still holds the old one.
    const bool on = pressed ? !p.view.keyswitchOn : p.view.keyswitchOn;
    // The icon fills the middle third of the square. For a width of 90 the margin is 30, each
    // white key 10 wide and each black key 6: the black keys cover 36 to 42 and 48 to 54, across
    // the joints at 40 and 50.
    const f32 m = rect.w / 3.0f, i = rect.w - 2.0f * m, k = i / 3.0f, b = 3.0f * k / 5.0f;
    // Hovering wins over the on colour for the white keys; the black keys still show the state.
    const u32 white = ctx->hotId == id ? ChanKeyswBtnWhiteKeyHot : on ? ChanKeyswBtnWhiteKeyOn : ChanKeyswBtnWhiteKeyOff;
    for (i32 j = 0; j < 3; j++)
      FillStyleRect(style, white, TB::Rect{rect.x + m + (f32)j * k + 0.5f, rect.y + m, k - 1.0f, i});
    const u32 black = on ? ChanKeyswBtnBlackKeyOn : ChanKeyswBtnBlackKeyOff;
    FillStyleRect(style, black, TB::Rect{rect.x + m + b, rect.y + m, b, 0.6f * i});
    FillStyleRect(style, black, TB::Rect{rect.x + m + 3.0f * b, rect.y + m, b, 0.6f * i});
    GestureTrackItem(p.cv, id, ChannelParamIndex(p.n, ChannelParam_KeyswitchOn), pressed, on ? 1.0f : 0.0f, true);
    Tooltip(p, id, "Enable the keyswitch.");
  }

  // 6: the keyswitch note.
  {
    const u32 id = Vexil::GetID(ctx, "id");
    const f32 x3 = 8.333334f * u + 12.708333f * u + H / 2.0f;
    TB::Rect rect = {x3 + 1.25f * u, 3.0f * H / 4.0f - r / 2.0f, (S - 1.25f * u) - (x3 + 1.25f * u), r};
    // The field keeps its text in the channel, which a load rewrites: under
    // the lock. The new note goes to the channel through its parameter.
    // A note the core let through unclamped is shown, and kept, as the nearest MIDI note.
    f32 note = p.view.keyswitchNote;
    // Written as a negation so that a value that is not a number also becomes 0.
    if (!(note >= 0.0f)) note = 0.0f;
    if (note > 127.0f) note = 127.0f;
    bool changed;
    {
      InstanceStateLock lock(p.cv);
      changed = MidiNoteTextEditSlider(style, id, rect, note, p.ch->keyswitchText, (int)sizeof p.ch->keyswitchText,
                                       CvnDraw::DrawRangeSliderArrows, CvnDraw::DrawTextInput);
    }
    // Stays outside the lock's scope, because no call to the host may be made while the state lock
    // is held.
    GestureTrackItem(p.cv, id, ChannelParamIndex(p.n, ChannelParam_KeyswitchNote), changed, note, true);
    Tooltip(p, id,
            "The note that when played will activate this channel. Click and drag vertically or double click to "
            "type.");
  }
}

// A knob's right-click menu, begun below the knob.
bool BeginKnobMenu(Panel& p, u32 popupId, TB::Rect knob) {
  // Returns true only when the menu was begun, and the caller must then end it with EndWindow. The
  // knob rectangle must already be converted, as Knob returns it: it is compared with the mouse
  // and used to place the menu.
  VexilContext* ctx = p.ctx;
  if (RightClicked(p, knob)) Vexil::OpenPopup(ctx, popupId);
  // Tested before the style is set, so that a closed menu does not leave its padding for the next
  // window.
  if (!Vexil::IsPopupOpen(ctx, popupId)) return false;
  ctx->nextWindowStyle = ctx->defaultWindowStyle;
  ctx->nextWindowStyle.padding[0] = 0.0f;
  ctx->nextWindowStyle.padding[2] = 0.0f;
  return Vexil::BeginPopup(ctx, popupId, knob,
                           VexilWindowFlags::AutoPosition | VexilWindowFlags::AutoHeight | VexilWindowFlags::AutoWidth);
}

// A knob over 0..range for one channel parameter; returns its rect.
TB::Rect Knob(Panel& p, const char* key, TB::Rect rect, f32 current, f32 range, ChannelParameterKind kind,
              const char* tip) {
  VexilContext* ctx = p.ctx;
  const u32 id = Vexil::GetID(ctx, key);
  Vexil::RegisterAndConvertRect(ctx, &rect);
  // A value outside the range (or not a number) would read as a change every frame.
  if (!(current >= 0.0f)) current = 0.0f;
  if (current > range) current = range;
  // The slider works on 0..1. A scale of 8 out of 31 enters as about 0.26, and the result is
  // multiplied by the range again for the report. Nothing is rounded here: half way on the key
  // knob reports 5.5.
  f32 t = current / range;
  const bool changed = Vexil::SliderBehavior(ctx, rect, id, t, 0.0f, KnobSensitivity, KnobFlags);
  // The begin goes out before a Command-click's reset is reported.
  GestureTrackItem(p.cv, id, ChannelParamIndex(p.n, kind), changed, t * range, true);
  // In the frame of a change the knob is drawn at its new position, ahead of the parameter.
  CvnDraw::DrawSlider(p.style, id, rect, changed ? t : current / range);
  Tooltip(p, id, tip);
  return rect;
}

// Lays out the right half: the constrain button on the left, then the key knob above the scale
// knob, each with a label and a right-click menu. The menus and the knobs set the same two
// parameters.
void Constrain(Panel& p) {
  using namespace VexilStyleColour;
  VexilContext* ctx = p.ctx;
  VexilStyle* style = p.style;
  const f32 u = p.u, S = p.W / 2.0f, H = p.H, k = 4.6875f * u;
  const f32 f = p.cv->fontMontserrat.size;
  const f32 buttonH = style->sizes[VexilStyleSize::ButtonH];
  VexilWindow* section = Vexil::GetCurrentWindow(ctx);
  const f32 X = section->outerRect.x, T = section->outerRect.y, B = T + section->outerRect.h;
  const f32 M = T + ((B - 1.0f) - T) / 2.0f;

  // 1: dividers.
  ctx->currentBuffer->antiAliased = false;
  // Stops one pixel short of the bottom, where the bold line between strips is drawn.
  FillStyleRect(style, CvnBoldChannelDividers, TB::Rect{X, T, 1.0f, (B - T) - 1.0f});
  const f32 c = X + 8.333334f * u;
  FillStyleRect(style, CvnChannelDividers, TB::Rect{c, T, 1.0f, (B - T) - 1.0f});
  FillStyleRect(style, CvnChannelDividers, TB::Rect{c, M, X + S - c, 1.0f});
  ctx->currentBuffer->antiAliased = true;

  // 2: constrain on/off.
  {
    PushFont(p.cv, &p.cv->fontMontserratBlack);
    const u32 id = Vexil::GetID(ctx, "consOn");
    TB::Rect rect = {1.6666667f * u, H / 2.0f - buttonH / 2.0f, style->sizes[VexilStyleSize::OnOffWidth],
                     style->sizes[VexilStyleSize::OnOffHeight]};
    Vexil::RegisterAndConvertRect(ctx, &rect);
    const bool pressed = Vexil::ButtonBehavior(ctx, rect, id, OnOffButtonFlags);
    const bool on = pressed ? !p.view.constrainOn : p.view.constrainOn;
    CvnDraw::DrawOnOffButton(style, id, rect, "", on);
    GestureTrackItem(p.cv, id, ChannelParamIndex(p.n, ChannelParam_ConstrainOn), pressed, on ? 1.0f : 0.0f, true);
    PopFont(p.cv);
    Tooltip(p, id, "Enable the constraining of notes to the given key and scale.");
  }

  // The label starts after the knob's left edge, its width and a gap: for u = 16 that is 150 + 75
  // + 24 = 249. It takes the width that is left in the section.
  const f32 labelX = 9.375f * u + k + 1.5f * u, labelW = S - labelX;
  const i32 keyParam = ChannelParamIndex(p.n, ChannelParam_Key);
  const i32 scaleParam = ChannelParamIndex(p.n, ChannelParam_Scale);

  // 3-5: key knob, its menu and its label.
  {
    // Twelve keys make the range 0 to 11.
    TB::Rect knob = Knob(p, "KeySlider", TB::Rect{9.375f * u, 0.4166667f * u, k, k}, p.view.key, 11.0f,
                         ChannelParam_Key,
                         "The key which notes should be constrained to. Right click for popup menu.");
    if (BeginKnobMenu(p, Vexil::GetID(ctx, "KeyPopup"), knob)) {
      // Starts at -1 because 0 is a valid choice; it stays negative in frames without a click.
      i32 chosen = -1;
      for (i32 j = 0; j < 12; j++)
        Vexil::MenuItemValue(style, TB::Rect{0.0f, (f32)j * buttonH, 6.0f * u, buttonH}, keyNames[j], chosen, j,
                             CvnDraw::DrawMenuItem);
      // A menu choice is one finished change without a drag to follow, so it is reported directly.
      if (chosen >= 0) GestureReportChange(p.cv, keyParam, (f32)chosen, true);
      Vexil::EndWindow(ctx);
    }
    // The copied key is limited before it is used as an index into keyNames.
    Vexil::Text(style, TB::Rect{labelX, 0.4166667f * u + k / 2.0f - f / 2.0f, labelW, f}, CvnDraw::ChannelSliderLabels,
                "%s", keyNames[ClampedInt(p.view.key, 0, 11)]);
  }

  // 6-8: scale knob, its menu and its label.
  {
    // Mirrors the key knob, keeping the same distance from the bottom edge as that has from the
    // top.
    const f32 y = H - (0.4166667f * u + k);
    // The range of 31 is the last index of the 32 scales.
    TB::Rect knob = Knob(p, "ScaleSlider", TB::Rect{9.375f * u, y, k, k}, p.view.scale, 31.0f, ChannelParam_Scale,
                         "The scale which notes should be constrained to. Right click for popup menu.");
    // The limited index is used for each lookup of the current scale below, while the knob gets
    // the raw value and limits it itself.
    const i32 current = ClampedInt(p.view.scale, 0, ScaleCount - 1);
    if (BeginKnobMenu(p, Vexil::GetID(ctx, "ScalePopup"), knob)) {
      const f32 menuW = style->sizes[VexilStyleSize::CvnScaleMenuWidth];
      i32 chosen = -1;
      {
        // The name of a user scale can be rewritten by a load, so it is looked up and drawn under
        // the lock.
        InstanceStateLock lock(p.cv);
        Vexil::Text(style, TB::Rect{0.0f, 0.0f, menuW, buttonH}, "Current Scale: %s", GetScaleName(p.cv, current));
      }
      if (Vexil::PopupButton(style, Vexil::GetID(ctx, "Show Current Scale"), TB::Rect{0.0f, buttonH, menuW, buttonH},
                             "Show Current Scale", true, CvnDraw::DrawSubMenuButton)) {
        const f32 rowW = style->sizes[VexilStyleSize::CvnCurrentScaleMenuWidth];
        InstanceStateLock lock(p.cv);
        for (i32 j = 0; j < 12; j++) {
          Vexil::PushID(ctx, j);
          TB::Rect row = {0.0f, (f32)j * buttonH, rowW, buttonH};
          Vexil::RegisterAndConvertRect(ctx, &row);
          // The rows are only registered and drawn, with no button behaviour: this submenu shows
          // the scale's notes, counted from its root, and does not edit them.
          CvnDraw::DrawToggleMenuItem(style, 666, row, IntervalName(j), p.cv->scales[current].notes[j]);
          Vexil::PopID(ctx);
        }
        Vexil::EndWindow(ctx);
      }
      {
        InstanceStateLock lock(p.cv);
        // Leaves room for the two rows above, the scale's name and the submenu button, and a gap
        // of one unit.
        f32 rowY = 2.0f * buttonH + u;
        for (i32 j = 0; j < ScaleCount; j++) {
          // The count is taken from the flags each time, so it follows edits to the user scales.
          // Blues, for example, counts 6.
          i32 notes = 0;
          for (bool on : p.cv->scales[j].notes) notes += on ? 1 : 0;
          char label[128];
          snprintf(label, sizeof label, "%s (%d)", GetScaleName(p.cv, j), notes);
          // The row's ID is its index: user names may repeat or hold "###".
          Vexil::PushID(ctx, j);
          Vexil::MenuItemValue(style, TB::Rect{0.0f, rowY, menuW, buttonH}, label, chosen, j, CvnDraw::DrawMenuItem);
          Vexil::PopID(ctx);
          rowY += buttonH;
        }
      }
      // Comes after the lock's scope above has closed, as the choice may be passed on to the host.
      if (chosen >= 0) GestureReportChange(p.cv, scaleParam, (f32)chosen, true);
      Vexil::EndWindow(ctx);
    }
    // Held to the end of the block, so that the name cannot change while it is drawn.
    InstanceStateLock lock(p.cv);
    Vexil::Text(style, TB::Rect{labelX, y + k / 2.0f - f / 2.0f, labelW, f}, CvnDraw::ChannelSliderLabels, "%s",
                GetScaleName(p.cv, current));
  }
}

}  // namespace CvnChannelPanel

// Background callback for the active channel's window; userData must be the Corvane instance. It
// lays a vertical gradient over a flat fill of the application's background colour.
void DrawActiveChannelBackground(void* userData, VexilContext* ctx, VexilWindow* window) {
  Corvane* cv = (Corvane*)userData;
  if (!cv || !window || !ctx->currentBuffer) return;
  const VexilStyle& style = cv->style;
  const TB::Rect r = window->outerRect;
  ctx->currentBuffer->renderer->colour = style.colours[VexilStyleColour::AppBg];
  ctx->currentBuffer->FillRect(r, 0.0f);
  ctx->currentBuffer->FillGradientRect(r, HMM_Vec2(r.x, r.y), HMM_Vec2(r.x, r.y + r.h),
                                       style.colours[VexilStyleColour::ActiveHarmonyChanBg1],
                                       style.colours[VexilStyleColour::ActiveHarmonyChanBg2], 0.0f);
}

void DoHarmonyChannelGui(Corvane* cv, VexilStyle* style, TB::Rect rect, int channel) {
  using namespace CvnChannelPanel;
  // A channel out of range draws nothing, and is stopped before it could index the channel array.
  if (channel < 0 || channel >= HarmonyChannelCount) return;
  VexilContext* ctx = style->context;
  Panel p;
  p.cv = cv;
  p.style = style;
  p.ctx = ctx;
  p.ch = &cv->channels[channel];
  {
    InstanceStateLock lock(cv);
    // The whole channel is copied so that the lock is held only for a moment and not while the
    // strip is drawn.
    p.view = *p.ch;
    p.active = cv->activeChannel == channel;
  }
  p.n = channel;
  p.u = style->unit;
  // Applies to the next window begun, so it must come directly before BeginWindow.
  Vexil::SetNextWindowBackgroundDrawFunction(ctx, p.active ? DrawActiveChannelBackground : DrawAppBackground);
  Vexil::BeginWindow(ctx, rect, "HarmonyChannel", VexilWindowFlags::NoPadding);
  VexilWindow* window = Vexil::GetCurrentWindow(ctx);
  // The sizes are read back from the window because they exist only once it has begun.
  p.W = window->contentRect.w;
  p.H = window->contentRect.h;
  p.panelTop = window->outerRect.y;
  p.panelBottom = window->outerRect.y + window->outerRect.h;
  PushFont(cv, &cv->fontMontserrat);

  BeginSection(p, TB::Rect{0.0f, 0.0f, p.W / 2.0f, p.H}, "HarmChanHeadingSection");
  Heading(p);
  Vexil::EndWindow(ctx);
  BeginSection(p, TB::Rect{p.W / 2.0f, 0.0f, p.W / 2.0f, p.H}, "HarmChanConstrainSection");
  Constrain(p);
  Vexil::EndWindow(ctx);

  // The bold lines between the panels, crisp and over the window's edge.
  Vexil::DisableScissor(ctx);
  const TB::Rect o = window->outerRect;
  ctx->currentBuffer->antiAliased = false;
  // Drawn after both sections have ended, so that neither can cover the line.
  FillStyleRect(style, VexilStyleColour::CvnBoldChannelDividers, TB::Rect{o.x, o.y + o.h - 1.0f, o.w, 1.0f});
  ctx->currentBuffer->antiAliased = true;
  // Each strip draws its lower line, and only the first also draws an upper one, so neighbouring
  // strips do not double it.
  if (channel == 0) FillStyleRect(style, VexilStyleColour::CvnBoldChannelDividers, TB::Rect{o.x, o.y, o.w, 1.0f});
  // Clipping must be on again before the window ends; the font and the window are then closed in
  // the reverse order of their opening.
  Vexil::EnableScissor(ctx);

  PopFont(cv);
  Vexil::EndWindow(ctx);
}
