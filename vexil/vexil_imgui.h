#pragma once
// Dear ImGui's draw list, font atlas and vector types under the framework's
// own names. There is no Dear ImGui context in the system: only the drawing
// and font code of the library is used.
#include <imgui.h>

namespace Vexil {
typedef ::ImVec2 ImVec2;
typedef ::ImVec4 ImVec4;
typedef ::ImFont ImFont;
}  // namespace Vexil
