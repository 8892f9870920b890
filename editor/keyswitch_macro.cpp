// The set-all-keyswitches macro.
#include "editor/keyswitch_macro.h"

#include <string.h>

#include "core/corvane.h"
#include "editor/draw_callbacks.h"
#include "editor/gestures.h"
#include "editor/note_slider.h"
#include "vexil/vexil_widgets.h"
#include "vexil/vexil_window.h"

namespace {

// Expects note to be 0 or more, since % gives a negative remainder below that; the clamped start
// note guarantees it.
bool MacroIsBlackKey(i32 note) {
  switch (note % 12) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
  }
}

}  // namespace

void ApplyKeyswitchMacro(Corvane* cv) {
  const i32 start = ClampedInt(cv->macroStartNote, 0, MidiNoteCount - 1);
  i32 previous = -1;
  for (i32 n = 0; n < HarmonyChannelCount; n++) {
    i32 note = start + n;
    if (cv->macroWhiteKeysOnly) {
      // Moves a black key up to the next white one, then does the same from just above the
      // previous note if that is higher. From 60 the channels get 60, 62, 64 and 65. One step up
      // is enough, as no two black keys are neighbours.
      i32 b = MacroIsBlackKey(note) ? note + 1 : note;
      i32 c = b > previous + 1 ? b : previous + 1;
      note = MacroIsBlackKey(c) ? c + 1 : c;
    }
    // Later channels would be higher still, so the loop can stop: chromatically from 126, two
    // channels get 126 and 127 and the others keep their notes.
    if (note > MidiNoteCount - 1) return;
    // The parameter through its mapping, the host told; applying it sets the
    // channel's note and text as the engine reads them.
    GestureReportChange(cv, ChannelParamIndex(n, ChannelParam_KeyswitchNote), (f32)note, true);
    previous = note;
  }
}

void DrawKeyswitchMacro(Corvane* cv) {
  VexilStyle* style = &cv->style;
  VexilContext* ctx = &cv->gui;
  const f32 u = style->unit, buttonH = style->sizes[VexilStyleSize::ButtonH];
  const f32 s = 0.6f * u + buttonH;

  Vexil::Text(style, TB::Rect{0, 0, 20 * u, buttonH}, "Starting Note:");
  MidiNoteTextEditSlider(style, Vexil::GetID(ctx, "note item"), TB::Rect{0, s, 20 * u - 1, buttonH},
                         cv->macroStartNote, cv->macroStartNoteText, (int)sizeof cv->macroStartNoteText,
                         CvnDraw::DrawDarkRangeSliderArrows, CvnDraw::DrawTextInputV2);

  // The check entry keeps the submenu open.
  TB::Rect check = {0, 2 * s, 20 * u, buttonH};
  // Converts check in place, so the click test and the drawing below both use the converted rect.
  Vexil::RegisterAndConvertRect(ctx, &check);
  const u32 checkId = Vexil::GetID(ctx, "Only White Keys");
  if (Vexil::ButtonBehavior(ctx, check, checkId, VexilButtonFlags::LeftButton | VexilButtonFlags::FireOnRelease))
    cv->macroWhiteKeysOnly = !cv->macroWhiteKeysOnly;
  CvnDraw::DrawToggleMenuItem(style, checkId, check, "Only White Keys", cv->macroWhiteKeysOnly);

  // Carries ClosesPopup, unlike the check entry. Coming last, it applies the note and the
  // white-key choice as edited in this same frame.
  if (Vexil::TextButton(style, TB::Rect{0, 3 * s, 20 * u, buttonH}, "Confirm",
                        VexilButtonFlags::LeftButton | VexilButtonFlags::FireOnRelease | VexilButtonFlags::ClosesPopup,
                        CvnDraw::DrawMenuItem))
    ApplyKeyswitchMacro(cv);
}
