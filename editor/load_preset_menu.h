#pragma once
// The top bar's "Load Preset" popup: "Load From File" and the factory presets.
struct Corvane;

// The popup's content, inside the begun popup (its caller ends it).
void DrawLoadPresetMenu(Corvane* instance);
