#pragma once
// The top bar's "Menu" popup: GUI size, GUI theme, five options, the
// keyswitch macro, the licence and About entries.
#include "base/ut_types.h"

struct Corvane;

// Labels of the nine GUI sizes (configGuiSizes) in the size submenu.
extern const char* const windowSizeNames[9];
extern const char* const windowSizeNames2[9];

// The popup's entries, inside the begun "Menu" popup (its caller ends it).
void DrawOptionsMenu(Corvane* instance);

// A GUI size chosen (0..8): the host is asked for the window size, and the
// style and fonts follow the size the window then has.
void ChooseGuiSize(Corvane* instance, i32 size);
