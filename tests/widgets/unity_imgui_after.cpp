// Compiled, never linked: the other order. Nothing of the text input's
// stb_textedit configuration may leak into Dear ImGui's internal header.
#include "vexil/vexil_text_input.cpp"
#include "vexil/vexil_imgui_internal.h"

static_assert(sizeof(ImStb::STB_TexteditState().undostate.undo_char[0]) == sizeof(ImWchar),
              "Dear ImGui's copy keeps its own character type");
