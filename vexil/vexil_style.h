#pragma once
// The style record: the colours and sizes every widget and drawing callback
// reads. Sizes are kept in units of one hundredth of the window width and
// scaled by Resize, so the whole editor follows the GUI size.
#include "base/ut_types.h"
#include "vexil/vexil_colour.h"

struct VexilContext;

// Colour slots; index VexilStyle::colours with these.
namespace VexilStyleColour {
enum : u32 {
#define VEXIL_STYLE_COLOUR_SLOTS
#include "vexil/vexil_style_slots.inc"
#undef VEXIL_STYLE_COLOUR_SLOTS
  Count = 149
};
}  // namespace VexilStyleColour

// Size slots; index VexilStyle::sizes and VexilStyle::baseSizes with these.
namespace VexilStyleSize {
enum : u32 {
#define VEXIL_STYLE_SIZE_SLOTS
#include "vexil/vexil_style_slots.inc"
#undef VEXIL_STYLE_SIZE_SLOTS
  Count = 51
};
}  // namespace VexilStyleSize

// No constructor: the instance record is zero-filled and then sets the file
// labels and the text padding; the first Resize writes the defaults.
struct VexilStyle {
  const char* coloursFileName;  // a label only: the theme's name
  const char* sizesFileName;    // a label only
  VexilContext* context;
  f32 unit;                     // window width / 100
  Vexil::Colour colours[VexilStyleColour::Count];
  f32 sizes[VexilStyleSize::Count];      // base size x unit
  f32 baseSizes[VexilStyleSize::Count];  // in units
  bool defaultsSet;
  f32 textPaddingX;  // -1: the widgets pick the padding from the rect height
  f32 textPaddingY;

  // Sets the unit from the window width and rescales every size; the first
  // call also writes the default colours and base sizes. height has no effect.
  void Resize(float width, float height);
};

// The colours and base sizes the first Resize writes.
extern const Vexil::Colour vexilStyleDefaultColours[VexilStyleColour::Count];
extern const f32 vexilStyleBaseSizes[VexilStyleSize::Count];
