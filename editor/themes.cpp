/*
 * Copies one column of a slot-by-theme colour table into a style, together with the label of the
 * same column.
 */
#include "editor/themes.h"

#include "core/corvane.h"
#include "vexil/vexil_style.h"

namespace CvnThemes {

// Columns: Original, Dark, Light.
const Vexil::Colour colours[VexilStyleColour::Count][kThemeCount] = {
#include "editor/theme_colours.inc"
};

const char* const labels[kThemeCount] = {
  "colours - original.def",
  "colours - dark.def",
  "colours - light.def",
};

}  // namespace CvnThemes

bool ApplyTheme(VexilStyle* style, i32 theme) {
  // The index is checked before the first write, so a refused theme leaves both label and colours
  // as they were.
  if (!style || theme < 0 || theme >= kThemeCount) return false;
  style->coloursFileName = CvnThemes::labels[theme];
  for (u32 i = 0; i < VexilStyleColour::Count; ++i) style->colours[i] = CvnThemes::colours[i][theme];
  return true;
}

void ChangeThemes(Corvane* instance) {
  if (instance) ApplyTheme(&instance->style, instance->guiTheme);
}
