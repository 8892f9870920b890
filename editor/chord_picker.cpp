/*
 * Lays out and runs the editor's middle band each frame. DoMiddleBand nests the windows: channel
 * panels on the left, and on the right the picker, where DoNotePickerGui draws title and frame,
 * opens a scrolling list and runs Rows and then RightClickMenu inside it. Clicks take effect
 * during drawing, on the channel that cv->activeChannel selects at that moment. Writes to
 * intervals and presets are made with InstanceStateLock held. Window, ID and font calls are
 * nested, so each path that begins or pushes one must also end or pop it.
 */
#include "editor/chord_picker.h"

#include <stdio.h>
#include <string.h>

#include "core/chord_presets.h"
#include "core/corvane.h"
#include "core/relaxed.h"
#include "core/state.h"
#include "editor/channel_panel.h"
#include "editor/draw_callbacks.h"
#include "editor/editor_gui.h"
#include "editor/tooltips.h"
#include "vexil/vexil_widgets.h"

namespace CvnChordPicker {

// Indexed by semitones within the octave, 0 to 11. Entry 12 is not a remainder modulo 12, so
// IntervalRowLabel selects it explicitly for whole octaves.
const char* const intervalNames[13] = {"Unison",    "Minor 2nd", "Major 2nd", "Minor 3rd", "Major 3rd",
                                       "Fourth",    "Tritone",   "Fifth",     "Minor 6th", "Major 6th",
                                       "Minor 7th", "Major 7th", "Octave"};

constexpr u32 RowButtonFlags = VexilButtonFlags::LeftButton | VexilButtonFlags::FireOnRelease;


// The engine's keyswitches and the host change it from their threads.
HarmonyChannel& ActiveChannel(Corvane* cv) {
  // Loaded once into a local, so the range test and the indexing use the same value even if
  // another thread changes it in between. An index out of range falls back to channel 0.
  i32 a = LoadRelaxed(cv->activeChannel);
  return cv->channels[a >= 0 && a < HarmonyChannelCount ? a : 0];
}

// The popup is begun the way a popup button with no side padding begins its own.
bool BeginPickerPopup(VexilContext* ctx, u32 popupId, TB::Rect anchor) {
  // True means a window was begun and the caller must call EndWindow; on false nothing was begun
  // and EndWindow must not be called.
  if (!Vexil::IsPopupOpen(ctx, popupId)) return false;
  VexilWindow* popup = Vexil::GetPopupFromID(ctx, popupId);
  if (!popup) return false;
  ctx->nextWindowStyle = ctx->defaultWindowStyle;
  ctx->nextWindowStyle.padding[0] = 0.0f;
  ctx->nextWindowStyle.padding[2] = 0.0f;
  popup->placementSlot = 1;
  Vexil::BeginWindow(ctx, popup, anchor, "Popup",
                     VexilWindowFlags::Popup | VexilWindowFlags::AutoPosition | VexilWindowFlags::AutoHeight |
                         VexilWindowFlags::AutoWidth);
  return true;
}

// Handles and paints the rows in one pass, the highest interval at the top. Expects list to be the
// current window, because row rects are given relative to it and converted to screen coordinates
// by RegisterAndConvertRect.
void Rows(Corvane* cv, VexilStyle* style, VexilWindow* list) {
  using namespace VexilStyleColour;
  VexilContext* ctx = style->context;
  const f32 u = style->unit;
  const f32 rowH = style->sizes[VexilStyleSize::ButtonH] * 0.8f;
  // The content width: a row as wide as the window would need a horizontal
  // scrollbar next to the vertical one.
  const f32 rowW = list->contentRect.w;
  // Picked once before the loop, so all rows of a frame show and edit the same channel even if the
  // active one changes meanwhile.
  HarmonyChannel& ch = ActiveChannel(cv);
  // Held over the whole loop, so reading a flag and storing its opposite is one step for others
  // that take this lock.
  InstanceStateLock lock(cv);
  for (i32 j = 0; j < IntervalCount; j++) {
    const i32 s = j - UnisonInterval;
    Vexil::PushID(ctx, j);
    // Row j counts up from the bottom: j = 48 (+24) is at 0, j = 24 (unison) at 24 * rowH and j =
    // 0 (-24) at 48 * rowH. The 48 is IntervalCount - 1 and has to change along with it.
    TB::Rect row = {0.0f, (f32)(48 - j) * rowH, rowW, rowH};
    Vexil::RegisterAndConvertRect(ctx, &row);
    // The ID is made from the flag's address, so a row is a different button for each channel.
    u32 id = Vexil::GetID(ctx, (const void*)&ch.intervals[j]);
    if (Vexil::ButtonBehavior(ctx, row, id, RowButtonFlags)) StoreRelaxed(ch.intervals[j], !ch.intervals[j]);
    // Read after the button, so a toggled row is already painted in its new state this frame.
    const bool on = ch.intervals[j];

    // Being on outranks the root and octave tints. Count stands for no fill: s = 12 when off gets
    // the octave colour, s = 7 when off gets Count and keeps the list's background.
    u32 slot = on ? NoteButtonOnBg
               : s == 0 ? NoteButtonRootOffBg
               : (s == -24 || s == -12 || s == 12 || s == 24) ? NoteButtonOctaveOffBg
                                                              : Count;
    if (slot != Count && style->colours[slot].a != 0) FillStyleRect(style, slot, row);
    if (ctx->hotId == id) FillStyleRect(style, on ? NoteButtonOnHotBg : NoteButtonHot, row);

    Vexil::Renderer& renderer = ctx->renderer;
    char text[64];
    snprintf(text, sizeof text, "%d", s);
    PushFont(cv, &cv->fontMontserrat13);
    // The measured width right-aligns the number: it ends at 3.33 units, whether it is "7" or
    // "-24", and the names start at 4.69. Without a font the width is taken as 0.
    f32 w = renderer.CurrentFont() ? renderer.GetStringSize(renderer.CurrentFont(), text, (int)strlen(text)).X : 0;
    ctx->currentBuffer->renderer->colour = style->colours[NoteButtonText1];
    ctx->currentBuffer->DrawText(TB::Rect{row.x + u * 3.3333334f - w, row.y, rowW, rowH}, text, (int)strlen(text));
    PopFont(cv);

    if (cv->showIntervalNames)
      IntervalRowLabel(text, (i32)sizeof text, s);
    else
      text[0] = 0;
    PushFont(cv, on ? &cv->fontMontserratBold : &cv->fontMontserrat13);
    ctx->currentBuffer->renderer->colour = style->colours[NoteButtonText2];
    if (text[0]) ctx->currentBuffer->DrawText(TB::Rect{row.x + u * 4.6875f, row.y, rowW, rowH}, text, (int)strlen(text));
    PopFont(cv);
    Vexil::PopID(ctx);
  }
}

// The right-click menu over the list: Clear, and the chord presets.
void RightClickMenu(Corvane* cv, VexilStyle* style, VexilWindow* list) {
  VexilContext* ctx = style->context;
  const f32 u = style->unit, buttonH = style->sizes[VexilStyleSize::ButtonH];
  const u32 popupId = Vexil::GetID(ctx, "popup");
  TB::Rect area = list->contentRect;
  area.w = list->outerRect.w;
  area.h = list->outerRect.h;
  // Only a press meant for the list: the list itself is hovered (a popup
  // lying over it would be the hovered window), or the menu it opened is
  // following the held button. A menu open elsewhere gives way to this one.
  const bool following = ctx->rightClickFollowId == popupId && Vexil::IsPopupOpen(ctx, popupId);
  // Tests the held button, not a click: while it is down over the list, the anchor is moved to the
  // mouse every frame and the menu follows. Releasing it ends the following but leaves the menu
  // open where it was.
  if (!ctx->io.mouseDown[1]) {
    if (ctx->rightClickFollowId == popupId) ctx->rightClickFollowId = 0;
  } else if (Vexil::RectContains(area, ctx->io.mousePos) && (ctx->hoveredWindow == list || following)) {
    // An empty rect at the pointer, kept in the instance because the popup is begun again each
    // frame, also after the button is up.
    cv->pickerPopupRect = TB::Rect{ctx->io.mousePos.X, ctx->io.mousePos.Y, 0.0f, 0.0f};
    if (Vexil::OpenPopup(ctx, popupId)) ctx->rightClickFollowId = popupId;
  }
  if (!BeginPickerPopup(ctx, popupId, cv->pickerPopupRect)) return;
  if (Vexil::MenuItem(style, TB::Rect{0, 0, u * 20.0f, buttonH}, "Clear", CvnDraw::DrawMenuItem)) {
    InstanceStateLock lock(cv);
    // Looked up again under the lock, so Clear empties the channel active at the click. The loop
    // takes flags by reference; copies would leave the channel unchanged.
    HarmonyChannel& ch = ActiveChannel(cv);
    for (bool& flag : ch.intervals) StoreRelaxed(flag, false);
  }
  // A true result means the submenu's window is open, so it gets its own EndWindow inside the
  // branch, before the one that closes the menu.
  if (Vexil::PopupButton(style, Vexil::GetID(ctx, "Presets"), TB::Rect{0, buttonH, u * 20.0f, buttonH}, "Presets",
                         true, CvnDraw::DrawSubMenuButton)) {
    NotePickerPresetsMenu(cv, style, ActiveChannel(cv));
    Vexil::EndWindow(ctx);
  }
  Vexil::EndWindow(ctx);
}

}  // namespace CvnChordPicker

// Out of range gives an empty string and never null, so the result can be printed unchecked.
const char* IntervalName(i32 c) { return c >= 0 && c <= 12 ? CvnChordPicker::intervalNames[c] : ""; }

// Examples: 7 gives "Fifth"; -3 has class 9 and gives "Inverted Major 6th"; 16 has class 4 and k =
// 1, giving "Major 3rd (+1)"; -15 has class 9 and k = -1, giving "Inverted Major 6th (-1)"; -24
// gives "Octave (-2)".
void IntervalRowLabel(char* text, i32 size, i32 s) {
  using namespace CvnChordPicker;
  if (!text || size <= 0) return;
  // In C++ the remainder of a negative number is zero or negative, so 12 is added before the
  // second modulo: -3 becomes 9.
  const i32 c = ((s % 12) + 12) % 12;
  const i32 k = s / 12;  // toward zero
  const char* prefix = s < 0 ? "Inverted " : "";
  // Zero is excluded here and reaches the next branch, which names it "Unison".
  if (c == 0 && s != 0)
    snprintf(text, (size_t)size, "%s (%+d)", intervalNames[12], k);
  else if (s >= -11 && s <= 11)
    snprintf(text, (size_t)size, "%s%s", prefix, intervalNames[c]);
  else
    snprintf(text, (size_t)size, "%s%s (%+d)", prefix, intervalNames[c], k);
}

TB::Rect MiddleBandRect(Corvane* cv) {
  const VexilStyle& style = cv->style;
  const f32 top = (f32)(i32)style.sizes[VexilStyleSize::TopH];
  // The quarter is truncated before multiplying: 503 gives 125 and then 500, so four panels of
  // whole-pixel height fill the band with nothing left over.
  const f32 height = (f32)((i32)(style.sizes[VexilStyleSize::MiddleH] * 0.25f) * 4);
  // The width is that of whichever window is current, so call this with the application window
  // current; with none, the display width is used.
  VexilWindow* app = Vexil::GetCurrentWindow(&cv->gui);
  const f32 width = app ? app->outerRect.w : cv->gui.io.displayWidth;
  return TB::Rect{0.0f, top, width, height};
}

void DoMiddleBand(Corvane* cv) {
  VexilStyle* style = &cv->style;
  VexilContext* ctx = &cv->gui;
  // Taken before "MidWnd" begins, while the enclosing window is still current.
  const TB::Rect band = MiddleBandRect(cv);
  const f32 channelsW = style->unit * 70.83333f;
  Vexil::SetNextWindowBackgroundDrawFunction(ctx, nullptr);
  Vexil::BeginWindow(ctx, band, "MidWnd", VexilWindowFlags::NoPadding);

  Vexil::SetNextWindowBackgroundDrawFunction(ctx, nullptr);
  Vexil::BeginWindow(ctx, TB::Rect{0.0f, 0.0f, channelsW, band.h}, "ChannelWindow", VexilWindowFlags::NoPadding);
  const f32 panelH = (f32)(i32)(band.h * 0.25f);
  for (i32 i = 0; i < HarmonyChannelCount; i++) {
    // The panels run the same code, so the index keeps their controls' IDs apart.
    Vexil::PushID(ctx, i);
    DoHarmonyChannelGui(cv, style, TB::Rect{0.0f, (f32)i * panelH, channelsW, panelH}, i);
    Vexil::PopID(ctx);
  }
  Vexil::EndWindow(ctx);

  // ChannelWindow has ended, so this rect is relative to "MidWnd" and starts where the panels
  // stop.
  const TB::Rect picker = {channelsW, 0.0f, band.w - channelsW, band.h};
  Vexil::SetNextWindowBackgroundDrawFunction(ctx, DrawNotePickerBackground);
  Vexil::BeginWindow(ctx, picker, "NotePicker", VexilWindowFlags::None);
  DoNotePickerGui(cv, style, picker);
  Vexil::EndWindow(ctx);
  Vexil::EndWindow(ctx);
}

void DoNotePickerGui(Corvane* cv, VexilStyle* style, TB::Rect rect) {
  using namespace CvnChordPicker;
  VexilContext* ctx = style->context;
  VexilWindow* pickerWindow = Vexil::GetCurrentWindow(ctx);
  if (!pickerWindow) return;
  const f32 u = style->unit;
  // Sizes from the picker's content area: a child as big as the whole window
  // would give the picker scrollbars of its own.
  (void)rect;
  const f32 width = pickerWindow->contentRect.w, height = pickerWindow->contentRect.h;

  PushFont(cv, &cv->fontMontserrat);
  const f32 titleH = u * 0.5f + cv->fontMontserrat.size;
  {
    // Held while the name is formatted, so it cannot be changed halfway by another holder of the
    // lock.
    InstanceStateLock lock(cv);
    Vexil::Text(style, TB::Rect{0.0f, -4.0f, width, titleH}, CvnDraw::ChordPickerTitle, "Chord Picker: %s",
                ActiveChannel(cv).name);
  }
  PopFont(cv);

  // Frame lines, crisp and outside the scissor.
  Vexil::DisableScissor(ctx);
  Vexil::GraphicsBuffer* buffer = ctx->currentBuffer;
  buffer->antiAliased = false;
  // These fills use screen coordinates, unlike the rects given to BeginWindow and Text, which are
  // relative to the window.
  const TB::Rect o = pickerWindow->outerRect;
  const f32 yc = pickerWindow->contentRect.y;
  const u32 line = VexilStyleColour::CvnBoldChannelDividers;
  FillStyleRect(style, line, TB::Rect{o.x, yc + titleH, o.w, 1.0f});
  // Truncating the bottom edge first puts the line on the last whole pixel row: an edge at 540.6
  // gives 539.
  FillStyleRect(style, line, TB::Rect{o.x, (f32)(i32)(o.y + o.h) - 1.0f, o.w, 1.0f});
  FillStyleRect(style, line, TB::Rect{o.x, o.y, o.w, 1.0f});
  FillStyleRect(style, line, TB::Rect{o.x, o.y, 1.0f, o.h});
  buffer->antiAliased = true;
  Vexil::EnableScissor(ctx);

  VexilWindowStyle listStyle = ctx->defaultWindowStyle;
  listStyle.padding[0] = listStyle.padding[2] = listStyle.padding[3] = 0.0f;
  listStyle.windowBackgroundDraw = nullptr;
  Vexil::SetNextWindowStyle(ctx, listStyle);
  Vexil::BeginWindow(ctx, TB::Rect{0.0f, titleH, width, height - titleH}, "NotePicker", VexilWindowFlags::None);
  VexilWindow* list = Vexil::GetCurrentWindow(ctx);

  // No tooltip while any popup is open, so it does not cover the right-click menu.
  const bool hot = ctx->popupStack.size == 0 && ctx->hoveredWindow == list;
  const bool justMadeHot = hot && ctx->hoveredWindowPrev != list;
  TB::Rect avoid = {list->contentRect.x, list->contentRect.y, list->outerRect.w, list->outerRect.h};
  int placement = 0;
  DoTooltip(style, list->id, &cv->tooltipTimer, justMadeHot, hot,
            LoadRelaxed(ActiveChannel(cv).constrainOn) ? "Pick the notes of the chord. Constrain is currently turned on, so "
                                            "these notes may be shifted to fit the given key and scale."
                                          : "Pick the notes of the chord.",
            &avoid, &placement);

  // Centred on the unison the first time the list is shown.
  const f32 rowH = style->sizes[VexilStyleSize::ButtonH] * 0.8f;
  if (ctx->createdWindow == list) {
    // Half the height of all rows minus half the view. With rows of 20 and a view of 400 this is
    // 490 - 200 = 290; the unison row spans 480 to 500, so its middle lies in the middle of the
    // view. The window was already begun with its old scroll, hence the request for another frame.
    list->scroll.Y = (f32)IntervalCount * rowH * 0.5f - 0.5f * list->outerRect.h;
    ctx->redrawRequested = true;
  }
  // Both calls need the list to be the current window, so they stay before its EndWindow.
  Rows(cv, style, list);
  RightClickMenu(cv, style, list);
  Vexil::EndWindow(ctx);
}

void NotePickerPresetsMenu(Corvane* cv, VexilStyle* style, HarmonyChannel& channel) {
  using namespace CvnChordPicker;
  VexilContext* ctx = style->context;
  const f32 u = style->unit, buttonH = style->sizes[VexilStyleSize::ButtonH];
  const i32 n = cv->chordPresets.size;
  // The save menu's entries are the last four presets: without them there is
  // no list to offer.
  if (n < CustomChordPresetCount) return;

  if (Vexil::PopupButton(style, Vexil::GetID(ctx, "Load Chord Preset"), TB::Rect{0, 0, u * 20.0f, buttonH},
                         "Load Chord Preset", true, CvnDraw::DrawSubMenuButton)) {
    // Stays -1 unless an item is picked. The choice is applied after the loop, so the lock is held
    // for the copy alone and not while the menu is drawn.
    i32 chosen = -1;
    f32 y = 0.0f;
    const Array<i32>& separators = cv->chordPresetSeparators;
    // A single cursor walks the separators along with the presets, so they must be ascending and
    // without duplicates: after {10, 5} reaches 10, the 5 is never met and blocks all that follow.
    i32 nextSeparator = 0;
    const f32 gap = buttonH * 0.5f;
    for (i32 p = 0; p < n; p++) {
      Vexil::PushID(ctx, p);
      if (nextSeparator < separators.size && p == separators[nextSeparator]) {
        TB::Rect r = {0.0f, y, u * 16.0f, gap};
        Vexil::RegisterAndConvertRect(ctx, &r);
        const f32 left = style->sizes[VexilStyleSize::CvnMenuDividerLeft];
        const f32 right = style->sizes[VexilStyleSize::CvnMenuDividerRight];
        FillStyleRect(style, VexilStyleColour::CvnMenuDividers,
             TB::Rect{r.x + left, r.y + gap * 0.5f, u * 16.0f - left - right, 1.0f});
        // Each separator pushes the later items down by half a button, so item p after k
        // separators sits at p * buttonH + k * gap.
        y += gap;
        nextSeparator++;
      }
      // The ID is the index pushed above: a name is never the key.
      Vexil::MenuItemValue(style, TB::Rect{0.0f, y, u * 16.0f, buttonH}, cv->chordPresets[p].name, chosen, p,
                           CvnDraw::DrawMenuItem);
      y += buttonH;
      Vexil::PopID(ctx);
    }
    if (chosen >= 0 && chosen < n) {
      InstanceStateLock lock(cv);
      LoadChordPresetIntoChannel(&channel, &cv->chordPresets[chosen]);
    }
    Vexil::EndWindow(ctx);
  }

  if (Vexil::PopupButton(style, Vexil::GetID(ctx, "Save Chord Preset"), TB::Rect{0, buttonH, u * 20.0f, buttonH},
                         "Save Chord Preset", true, CvnDraw::DrawSubMenuButton)) {
    i32 chosen = -1;
    for (i32 k = 0; k < CustomChordPresetCount; k++) {
      Vexil::PushID(ctx, k);
      // Maps a menu row to its index in the whole preset array: with 30 presets and 4 custom ones,
      // rows 0 to 3 become 26 to 29. That index, not the row, is what chosen receives.
      const i32 p = n - CustomChordPresetCount + k;
      Vexil::MenuItemValue(style, TB::Rect{0.0f, (f32)k * buttonH, u * 16.0f, buttonH}, cv->chordPresets[p].name,
                           chosen, p, CvnDraw::DrawMenuItem);
      Vexil::PopID(ctx);
    }
    if (chosen >= 0 && chosen < n) {
      InstanceStateLock lock(cv);
      SaveChannelIntoChordPreset(&cv->chordPresets[chosen], &channel);
    }
    Vexil::EndWindow(ctx);
  }
}

// DoMiddleBand installs this for the picker window; userData must be the Corvane instance.
void DrawNotePickerBackground(void* userData, VexilContext* ctx, VexilWindow* window) {
  Corvane* cv = (Corvane*)userData;
  if (!cv || !window) return;
  // The fill extends two pixels past the window's right edge, which clipping to the window would
  // cut off.
  Vexil::DisableScissor(ctx);
  const TB::Rect o = window->outerRect;
  FillStyleRect(&cv->style, VexilStyleColour::NotePickerBg, TB::Rect{o.x, o.y, o.w + 2.0f, o.h});
  Vexil::EnableScissor(ctx);
}

// Sets only the colour; the font is the one DoNotePickerGui has pushed around its Text call.
void CvnDraw::ChordPickerTitle(VexilStyle* style, TB::Rect rect, const char* text, i32 length) {
  (void)length;
  if (!style || !style->context || !text) return;
  VexilContext* ctx = style->context;
  ctx->currentBuffer->renderer->colour = style->colours[VexilStyleColour::ChordPickerTitle];
  ctx->currentBuffer->DrawText(rect, text, 0);
}
