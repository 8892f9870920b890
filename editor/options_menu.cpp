// The options menu.
#include "editor/options_menu.h"

#include <string.h>

#include "core/config_file.h"
#include "core/corvane.h"
#include "core/relaxed.h"
#include "core/state.h"
#include "editor/draw_callbacks.h"
#include "editor/editor_gui.h"
#include "editor/editor_state.h"
#include "editor/fonts.h"
#include "editor/keyswitch_macro.h"
#include "editor/themes.h"
#include "editor/tooltips.h"
#include "vexil/vexil_widgets.h"
#include "vexil/vexil_window.h"

// These strings also serve as the widget ids of the size rows, so they have to differ from one
// another.
const char* const windowSizeNames[9] = {"640, 412",   "720, 463",   "800, 515",   "880, 566",  "960, 618",
                                        "1040, 669", "1120, 721", "1200, 772", "1280, 824"};
const char* const windowSizeNames2[9] = {"1 (Small)", "2 ", "3 (Medium)",     "4 ",       "5 (Large)",
                                         "6 ",        "7 (Very Large)", "8 ", "9 (Huge)"};

namespace {

constexpr u32 OptionsEntryFlags =
    VexilButtonFlags::LeftButton | VexilButtonFlags::FireOnRelease | VexilButtonFlags::ClosesPopup;

// The entries share the one tooltipTimer of the instance. The hot state is looked up by id, so
// callers run this after the button with that id has been handled in the same frame.
void OptionsTooltip(Corvane* cv, u32 id, const char* text) {
  VexilContext* ctx = &cv->gui;
  DoTooltip(&cv->style, id, &cv->tooltipTimer, Vexil::WasJustMadeHot(ctx, id), Vexil::IsHot(ctx, id), text, nullptr,
            nullptr);
}

// Nine rows; the current size stands out unless the row is hot or active.
void DrawGuiSizeMenu(Corvane* cv) {
  VexilStyle* style = &cv->style;
  VexilContext* ctx = &cv->gui;
  const f32 u = style->unit, buttonH = style->sizes[VexilStyleSize::ButtonH];
  // The choice is only noted in the loop and applied after it. ChooseGuiSize resizes the style and
  // resets the fonts, while u and buttonH were read above; applying it at once would lay out the
  // remaining rows with a mixture of old and new sizes.
  i32 chosen = -1;
  for (i32 i = 0; i < ConfigGuiSizeCount; i++) {
    TB::Rect row = {0, (f32)i * buttonH, 30 * u, buttonH};
    Vexil::RegisterAndConvertRect(ctx, &row);
    const u32 id = Vexil::GetID(ctx, windowSizeNames[i]);
    if (Vexil::ButtonBehavior(ctx, row, id, OptionsEntryFlags)) chosen = i;
    // Without a buffer the row still reacts to input; only its drawing is left out.
    if (!ctx->currentBuffer) continue;
    u32 fill = Vexil::IsActive(ctx, id)   ? VexilStyleColour::ButtonActiveBg
               : Vexil::IsHot(ctx, id)    ? VexilStyleColour::ButtonHotBg
               : i == cv->guiSize         ? VexilStyleColour::CvnCurrentGuiSizeInMenu
                                          : VexilStyleColour::ButtonBg;
    FillStyleRect(style, fill, row);
    TB::Rect text = Vexil::TextInsetRect(style, row);
    ctx->renderer.colour = style->colours[VexilStyleColour::MenuText];
    ctx->currentBuffer->DrawText(text, windowSizeNames2[i], (int)strlen(windowSizeNames2[i]));
    const char* size = windowSizeNames[i];
    // The size text is right-aligned by its measured width: with an inset text box at x 10, 200
    // wide, a 50 wide string starts at 160 and ends at 210.
    f32 width = ctx->renderer.GetStringWidth(ctx->renderer.CurrentFont(), size, size + strlen(size));
    ctx->currentBuffer->DrawText(TB::Rect{text.x + text.w - width, text.y, text.w, text.h}, size, (int)strlen(size));
  }
  if (chosen >= 0) ChooseGuiSize(cv, chosen);
}

void DrawGuiThemeMenu(Corvane* cv) {
  VexilStyle* style = &cv->style;
  const f32 u = style->unit, buttonH = style->sizes[VexilStyleSize::ButtonH];
  const char* const names[ConfigThemeCount] = {"Original", "Dark", "Light"};
  bool pressed = false;
  // The |= evaluates its right side even when pressed is already true, so the rows after a pressed
  // one are still handled and drawn. A short-circuiting || could skip them. ChangeThemes then runs
  // once, after the last row.
  for (i32 i = 0; i < ConfigThemeCount; i++)
    pressed |= CvnDraw::GuiThemeMenuItem(style, TB::Rect{0, (f32)i * buttonH, 20 * u, buttonH}, names[i],
                                         cv->guiTheme, i);
  if (pressed) ChangeThemes(cv);
}

// An on/off entry; a press flips it and closes the menu.
void OptionsToggle(Corvane* cv, TB::Rect rect, const char* key, const char* label, bool& value,
                   const char* tooltip) {
  VexilContext* ctx = &cv->gui;
  // rect is this function's own copy, so converting it in place leaves the caller's row untouched.
  // The button, the drawing and the tooltip that follow use the same id.
  Vexil::RegisterAndConvertRect(ctx, &rect);
  const u32 id = Vexil::GetID(ctx, key);
  // The flip comes before the drawing, so the entry shows its new state in the frame of the press.
  if (Vexil::ButtonBehavior(ctx, rect, id, OptionsEntryFlags)) value = !value;
  CvnDraw::DrawToggleMenuItem(&cv->style, id, rect, label, value);
  OptionsTooltip(cv, id, tooltip);
}

// An option saved in the state blob (and read by the engine on the audio
// thread), flipped under the state lock.
void OptionsStateToggle(Corvane* cv, TB::Rect rect, const char* key, const char* label, bool& value,
                        const char* tooltip) {
  // OptionsToggle works on a local copy, so a press does not write the shared value directly. The
  // lock is taken only in a frame where the copy came back different, not on every redraw, and is
  // not held while the entry is drawn.
  bool shown = value;
  OptionsToggle(cv, rect, key, label, shown, tooltip);
  if (shown != value) {
    InstanceStateLock lock(cv);
    StoreRelaxed(value, shown);
  }
}

}  // namespace

void ChooseGuiSize(Corvane* cv, i32 size) {
  // Both the size tables and configGuiSizes are indexed by this number, so anything outside
  // 0..ConfigGuiSizeCount - 1 is ignored before guiSize is stored.
  if (size < 0 || size >= ConfigGuiSizeCount) return;
  Plugin* plugin = cv->plugin;
  cv->guiSize = size;
  Plugin_SizeWindow(plugin, configGuiSizes[size][0], configGuiSizes[size][1]);
  // The size the window has now, which a host may have refused or changed.
  cv->style.Resize((f32)plugin->platform.width, (f32)plugin->platform.height);
  // Comes after Resize, so that the fonts are set for the new style size.
  SetFonts(cv);
}

void DrawOptionsMenu(Corvane* cv) {
  VexilStyle* style = &cv->style;
  VexilContext* ctx = &cv->gui;
  const f32 u = style->unit, buttonH = style->sizes[VexilStyleSize::ButtonH];
  // Rows are stacked by index from the top of the popup: row(3) starts at 3 * buttonH. A new entry
  // needs an index of its own, or it covers another.
  auto row = [&](i32 y) { return TB::Rect{0, (f32)y * buttonH, 40 * u, buttonH}; };

  // A true result means that the submenu's window has been begun, so EndWindow belongs inside the
  // branch; the same holds for the other two submenus.
  if (Vexil::PopupButton(style, Vexil::GetID(ctx, "GUI Size"), row(0), "GUI Size", true, CvnDraw::DrawSubMenuButton)) {
    DrawGuiSizeMenu(cv);
    Vexil::EndWindow(ctx);
  }
  if (Vexil::PopupButton(style, Vexil::GetID(ctx, "GUI Theme"), row(1), "GUI Theme", true,
                         CvnDraw::DrawSubMenuButton)) {
    DrawGuiThemeMenu(cv);
    Vexil::EndWindow(ctx);
  }
  OptionsStateToggle(cv, row(2), "search", "Default Constrain Search Down", cv->searchDown,
                   "Sets the constrain algorithm to search down notes to find the first valid note.");
  OptionsStateToggle(cv, row(3), "retrigger", "Repeated Notes Retrigger", cv->retrigger,
                   "Sets whether repeated notes are retriggered with a new MIDI note-on, or just sustained.");
  OptionsStateToggle(cv, row(4), "names", "Show Interval Names", cv->showIntervalNames,
                   "Show interval names on the chord picker UI.");
  OptionsStateToggle(cv, row(5), "showGuiKey", "Always Show Key & Scale on GUI Keyboard", cv->showKeyOnKeyboard,
                   "Always show the key and scale on the GUI keyboard, even when constrain is turned off.");
  // This flag lives in the tooltip timer and goes through OptionsToggle directly, so it is flipped
  // without the state lock.
  OptionsToggle(cv, row(6), "togTooltips", "Show Tooltips", cv->tooltipTimer.tooltipsOn,
              "Show tooltips after hovering on a control for a moment.");

  const u32 macroId = Vexil::GetID(ctx, "macro");
  if (Vexil::PopupButton(style, macroId, row(7), "Set All Keyswitches Macro", false, CvnDraw::DrawSubMenuButton)) {
    DrawKeyswitchMacro(cv);
    Vexil::EndWindow(ctx);
  }
  OptionsTooltip(cv, macroId + 1, "Set all the keyswitches in sequence.");

  EditorState* state = EditorStateOf(cv);
  // The test of state stands after MenuItem so that the entry is drawn even when there is no
  // editor state. A press only raises a flag: standalone popups are looked up by popup depth, and
  // opening one here would place it inside the menu.
  if (Vexil::MenuItem(style, row(8), "Third-Party Licences", CvnDraw::DrawMenuItem) && state)
    state->licenceRequest = true;
  if (Vexil::MenuItem(style, row(9), "About", CvnDraw::DrawMenuItem) && state) state->aboutRequest = true;
}
