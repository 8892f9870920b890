#pragma once
// The top bar's "Edit User Scales" popup: the four user scales (28 to 31),
// each with a submenu for its name and its twelve notes.
struct Corvane;

// The popup's content, inside the begun popup (its caller ends it).
void DrawUserScalesMenu(Corvane* instance);
