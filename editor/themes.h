#pragma once
// The editor's three colour themes: 0 Original, 1 Dark, 2 Light.
#include "base/ut_types.h"

struct Corvane;
struct VexilStyle;

enum : i32 { kThemeCount = 3 };

// Writes all colour slots and the colours label of theme `theme` into the
// style. Any other index changes nothing and returns false.
bool ApplyTheme(VexilStyle* style, i32 theme);

// Applies the instance's guiTheme to its style (nothing for an unknown index).
void ChangeThemes(Corvane* instance);
