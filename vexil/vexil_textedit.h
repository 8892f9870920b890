#pragma once
// Declarations of stb_textedit (STB_TexteditState and friends) with the
// framework's configuration.
//
// Dear ImGui's imgui_internal.h carries its own copy of stb_textedit under
// the same include guard and with other configuration macros. The guard and
// the macros are saved around the include and restored afterwards, so the two
// copies can meet in one translation unit (the unity build) in either order.
//
// The implementation side (one .cpp) includes this header first and then,
// with the guard defined so the declarations are not repeated:
//   #define STB_TEXTEDIT_IMPLEMENTATION ... its key and layout macros ...
//   #pragma push_macro("INCLUDE_STB_TEXTEDIT_H")
//   #define INCLUDE_STB_TEXTEDIT_H
//   #include "vexil/vexil_textedit_config.h"
//   #include <stb/stb_textedit.h>
//   #pragma pop_macro("INCLUDE_STB_TEXTEDIT_H")
#pragma push_macro("INCLUDE_STB_TEXTEDIT_H")
#pragma push_macro("STB_TEXTEDIT_CHARTYPE")
#pragma push_macro("STB_TEXTEDIT_POSITIONTYPE")
#pragma push_macro("STB_TEXTEDIT_UNDOSTATECOUNT")
#pragma push_macro("STB_TEXTEDIT_UNDOCHARCOUNT")
#undef INCLUDE_STB_TEXTEDIT_H
#undef STB_TEXTEDIT_CHARTYPE
#undef STB_TEXTEDIT_POSITIONTYPE
#undef STB_TEXTEDIT_UNDOSTATECOUNT
#undef STB_TEXTEDIT_UNDOCHARCOUNT

#include "vexil/vexil_textedit_config.h"
#include <stb/stb_textedit.h>

#pragma pop_macro("STB_TEXTEDIT_UNDOCHARCOUNT")
#pragma pop_macro("STB_TEXTEDIT_UNDOSTATECOUNT")
#pragma pop_macro("STB_TEXTEDIT_POSITIONTYPE")
#pragma pop_macro("STB_TEXTEDIT_CHARTYPE")
#pragma pop_macro("INCLUDE_STB_TEXTEDIT_H")

// The undo limits as compiled into STB_TexteditState.
constexpr int kVexilTextEditUndoStates = (int)(sizeof(StbUndoState::undo_rec) / sizeof(StbUndoRecord));
constexpr int kVexilTextEditUndoChars = (int)(sizeof(StbUndoState::undo_char) / sizeof(StbUndoState{}.undo_char[0]));
static_assert(sizeof(StbUndoState{}.undo_char[0]) == 4, "text input characters are 32-bit");
