// The user scale editor.
#include "editor/user_scales.h"

#include "core/corvane.h"
#include "core/relaxed.h"
#include "core/scales.h"
#include "core/state.h"
#include "editor/chord_picker.h"
#include "editor/draw_callbacks.h"
#include "vexil/vexil_widgets.h"
#include "vexil/vexil_window.h"

namespace {

// Runs under the state lock taken by DrawUserScalesMenu, which matters because the text field
// edits userName in place.
void DrawScaleEditor(Corvane* cv, ScalePreset& scale) {
  VexilStyle* style = &cv->style;
  VexilContext* ctx = &cv->gui;
  const f32 u = style->unit, buttonH = style->sizes[VexilStyleSize::ButtonH];
  const u32 keepOpen = VexilButtonFlags::LeftButton | VexilButtonFlags::FireOnRelease;

  Vexil::Text(style, TB::Rect{0, 0, 20 * u, buttonH}, "Edit Name:");
  Vexil::TextInput(style, Vexil::GetID(ctx, "inpt"), TB::Rect{0.5f * u, buttonH, 19 * u, buttonH}, scale.userName,
                   (i32)sizeof scale.userName, VexilTextInputFlags::TabToNext, keepOpen, CvnDraw::DrawTextInputV2);
  for (i32 k = 0; k < 12; k++) {
    // The offset of 2.5 rows leaves half a row below the name field. With a row height of 20 the
    // field spans 20 to 40, the first note starts at 50 and the last at 270.
    TB::Rect rect = {0, ((f32)k + 2.5f) * buttonH, 20 * u, buttonH};
    Vexil::RegisterAndConvertRect(ctx, &rect);
    const u32 id = Vexil::GetID(ctx, IntervalName(k));
    // The engine reads the notes on the audio thread.
    if (Vexil::ButtonBehavior(ctx, rect, id, keepOpen)) StoreRelaxed(scale.notes[k], !scale.notes[k]);
    CvnDraw::DrawToggleMenuItem(style, id, rect, IntervalName(k), scale.notes[k]);
  }
}

}  // namespace

void DrawUserScalesMenu(Corvane* cv) {
  VexilStyle* style = &cv->style;
  VexilContext* ctx = &cv->gui;
  const f32 u = style->unit, buttonH = style->sizes[VexilStyleSize::ButtonH];
  // Names and notes are part of the state a host may save or load meanwhile.
  InstanceStateLock lock(cv);
  for (i32 i = 0; i < UserScaleCount; i++) {
    ScalePreset& scale = cv->scales[FirstUserScale + i];
    // Every row uses the same key "SubMenu"; the pushed index is what gives each its own id. It
    // must be popped whether or not the submenu is open.
    Vexil::PushID(ctx, i);
    // A scale without a user name is listed under its built-in name.
    const char* shown = scale.userName[0] ? scale.userName : scale.name;
    if (Vexil::PopupButton(style, Vexil::GetID(ctx, "SubMenu"), TB::Rect{0, (f32)i * buttonH, 16 * u, buttonH}, shown,
                           true, CvnDraw::DrawSubMenuButton)) {
      DrawScaleEditor(cv, scale);
      // Needed only when PopupButton has begun the submenu's window.
      Vexil::EndWindow(ctx);
    }
    Vexil::PopID(ctx);
  }
}
