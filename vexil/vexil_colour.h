#pragma once
// A colour as four bytes in memory order red, green, blue, alpha.
#include "base/ut_types.h"

namespace Vexil {

struct Colour {
  u8 r, g, b, a;
};

// Dear ImGui's packed colour: red in the low byte, alpha in the high byte.
inline u32 PackColour(Colour c) {
  return (u32)c.r | ((u32)c.g << 8) | ((u32)c.b << 16) | ((u32)c.a << 24);
}

}  // namespace Vexil
