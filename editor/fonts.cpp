/*
 * Builds six renderer font requests from a constant table and the instance's style, puts
 * Montserrat at the bottom of the renderer's font stack, then hands the requests over in one call.
 * Sizes are read from the style at call time, so a new GUI size reaches the text through another
 * call made after the style was resized.
 */
#include "editor/fonts.h"

#include "core/corvane.h"
#include "resources/binary_data.h"

namespace {

struct FontRequest {
  Vexil::UserFont Corvane::*handle;
  const char* name;
  f32 unitsOrTitle;  // size in style units; 0 for the title's scaled size
  const unsigned char* data;
  const int* dataSize;
  // Position in the same table of the entry whose font data is reused, or -1 for an entry with its
  // own data. Montserrat13 and Montserrat11 point at entry 1, so reordering the table means
  // renumbering them.
  i32 shareIndex;
};

}  // namespace

void SetFonts(Corvane* instance) {
  if (!instance) return;
  const f32 unit = instance->style.unit;
  const f32 titleSize = instance->style.sizes[VexilStyleSize::TitleFontH];
  static const FontRequest table[6] = {
      {&Corvane::fontMontserratBlack, "MontserratBlack", 1.3541666f, binary_data::MontserratBlack_ttf,
       &binary_data::MontserratBlack_ttfSize, -1},
      {&Corvane::fontMontserrat, "Montserrat", 1.8750001f, binary_data::MontserratRegular_ttf,
       &binary_data::MontserratRegular_ttfSize, -1},
      {&Corvane::fontMontserrat13, "Montserrat13", 1.6666667f, nullptr, nullptr, 1},
      {&Corvane::fontMontserrat11, "Montserrat11", 1.1458334f, nullptr, nullptr, 1},
      {&Corvane::fontMontserratBold, "MontserratBold", 1.6666667f, binary_data::MontserratBold_ttf,
       &binary_data::MontserratBold_ttfSize, -1},
      {&Corvane::fontTextMeOne, "TextMeOne", 0.0f, binary_data::TextMeOneRegular_ttf,
       &binary_data::TextMeOneRegular_ttfSize, -1},
  };
  Vexil::UserFontConfig requests[6];
  for (int i = 0; i < 6; ++i) {
    const FontRequest& t = table[i];
    requests[i].font = &(instance->*t.handle);
    requests[i].name = t.name;
    // With a unit of 12, 1.6666667 gives a size of about 20; TextMeOne's 0 fails the test and
    // takes titleSize.
    requests[i].size = t.unitsOrTitle > 0.0f ? t.unitsOrTitle * unit : titleSize;
    requests[i].fromMemory = true;
    requests[i].shareIndex = t.shareIndex;
    requests[i].data = t.data;
    requests[i].dataSize = t.dataSize ? *t.dataSize : 0;
  }
  // Exactly one base entry, whatever the stack held or whether the fonts were
  // built yet: entries pushed on top of it during a frame stay where they are.
  Vexil::Renderer& renderer = instance->gui.renderer;
  if (renderer.fontStack.size == 0) {
    renderer.fontStack.Push(&instance->fontMontserrat);
  } else {
    renderer.fontStack.data[0] = &instance->fontMontserrat;
  }
  renderer.SetNewFonts(requests, 6);
}
