#pragma once
// Dear ImGui's internal header, for the one file that needs the draw list's
// shared data record. That header carries its own copy of stb_textedit inside
// namespace ImStb, under the include guard and configuration macros the text
// input's stb_textedit also uses: save them around it so both copies can meet
// in one translation unit (the unity build) in either order.
#pragma push_macro("INCLUDE_STB_TEXTEDIT_H")
#pragma push_macro("STB_TEXTEDIT_IMPLEMENTATION")
#pragma push_macro("STB_TEXTEDIT_STRING")
#pragma push_macro("STB_TEXTEDIT_CHARTYPE")
#pragma push_macro("STB_TEXTEDIT_POSITIONTYPE")
#pragma push_macro("STB_TEXTEDIT_GETWIDTH_NEWLINE")
#pragma push_macro("STB_TEXTEDIT_UNDOSTATECOUNT")
#pragma push_macro("STB_TEXTEDIT_UNDOCHARCOUNT")
#undef INCLUDE_STB_TEXTEDIT_H
#undef STB_TEXTEDIT_IMPLEMENTATION
#undef STB_TEXTEDIT_STRING
#undef STB_TEXTEDIT_CHARTYPE
#undef STB_TEXTEDIT_POSITIONTYPE
#undef STB_TEXTEDIT_GETWIDTH_NEWLINE
#undef STB_TEXTEDIT_UNDOSTATECOUNT
#undef STB_TEXTEDIT_UNDOCHARCOUNT

#include <imgui_internal.h>

#pragma pop_macro("STB_TEXTEDIT_UNDOCHARCOUNT")
#pragma pop_macro("STB_TEXTEDIT_UNDOSTATECOUNT")
#pragma pop_macro("STB_TEXTEDIT_GETWIDTH_NEWLINE")
#pragma pop_macro("STB_TEXTEDIT_POSITIONTYPE")
#pragma pop_macro("STB_TEXTEDIT_CHARTYPE")
#pragma pop_macro("STB_TEXTEDIT_STRING")
#pragma pop_macro("STB_TEXTEDIT_IMPLEMENTATION")
#pragma pop_macro("INCLUDE_STB_TEXTEDIT_H")
