// The "Load Preset" popup.
#include "editor/load_preset_menu.h"

#include "core/corvane.h"
#include "editor/draw_callbacks.h"
#include "editor/preset_dialogs.h"
#include "editor/preset_files.h"
#include "vexil/vexil_widgets.h"
#include "vexil/vexil_window.h"

// A file is merely requested here, whereas a factory preset is loaded at once, in the middle of
// the frame.
void DrawLoadPresetMenu(Corvane* cv) {
  VexilStyle* style = &cv->style;
  VexilContext* ctx = &cv->gui;
  const f32 u = style->unit, buttonH = style->sizes[VexilStyleSize::ButtonH];
  // The dialog runs once this frame has ended.
  if (Vexil::MenuItem(style, TB::Rect{0, 0, 20 * u, buttonH}, "Load From File", CvnDraw::DrawMenuItem))
    RequestPresetDialog(cv, PresetDialog_Load);
  if (Vexil::PopupButton(style, Vexil::GetID(ctx, "Load Factory Preset"), TB::Rect{0, buttonH, 20 * u, buttonH},
                         "Load Factory Preset", true, CvnDraw::DrawSubMenuButton)) {
    // One row per name, placed by index: the third name, i = 2, sits at 2 * buttonH.
    for (i32 i = 0; i < cv->factoryPresetNames.size; i++) {
      const char* name = cv->factoryPresetNames[i];
      if (Vexil::MenuItem(style, TB::Rect{0, (f32)i * buttonH, 12 * u, buttonH}, name, CvnDraw::DrawMenuItem))
        LoadFactoryPreset(cv, name);
    }
    // Ends the window that the open submenu began, so it has to stay inside the if; a closed
    // submenu has none to end.
    Vexil::EndWindow(ctx);
  }
}
