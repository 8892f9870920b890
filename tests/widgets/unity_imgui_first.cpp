// Compiled, never linked: the text input's stb_textedit must build with its
// own configuration when Dear ImGui's internal header (and its copy of
// stb_textedit under the same guard) came first in the translation unit, as
// it can in the unity build. The static_asserts in the source check the
// state record's undo sizes and character type.
#include "vexil/vexil_imgui_internal.h"
#include "vexil/vexil_text_input.cpp"

static_assert(sizeof(STB_TexteditState) != sizeof(ImStb::STB_TexteditState),
              "the framework's stb_textedit state is its own, with 32-bit characters");
