/*
 * Fills two default tables from one include, a macro picking the section, and scales base sizes
 * into live ones.
 */
#include "vexil/vexil_style.h"

const Vexil::Colour vexilStyleDefaultColours[VexilStyleColour::Count] = {
#define VEXIL_STYLE_DEFAULT_COLOURS
#include "vexil/vexil_style_defaults.inc"
#undef VEXIL_STYLE_DEFAULT_COLOURS
};

const f32 vexilStyleBaseSizes[VexilStyleSize::Count] = {
#define VEXIL_STYLE_BASE_SIZES
#include "vexil/vexil_style_defaults.inc"
#undef VEXIL_STYLE_BASE_SIZES
};

void VexilStyle::Resize(float width, float height) {
  (void)height;
  unit = width / 100.0f;
  // Edits made before the first call are overwritten; later ones survive.
  if (!defaultsSet) {
    for (u32 i = 0; i < VexilStyleColour::Count; ++i) colours[i] = vexilStyleDefaultColours[i];
    for (u32 i = 0; i < VexilStyleSize::Count; ++i) baseSizes[i] = vexilStyleBaseSizes[i];
    defaultsSet = true;
  }
  // Starting from baseSizes keeps repeated calls from compounding: base 2 at width 1500 gives 30.
  for (u32 i = 0; i < VexilStyleSize::Count; ++i) sizes[i] = baseSizes[i] * unit;
}
