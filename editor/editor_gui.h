#pragma once
// One editor frame and the pieces of the main window.
#include "vexil/vexil_context.h"
#include "vexil/vexil_style.h"

struct Corvane;

// Builds the whole editor window for one frame.
void DrawGUI(Corvane* instance);

// Window backgrounds of the main window (userData: the instance).
void DrawAppBackground(void* userData, VexilContext* ctx, VexilWindow* window);
void DrawTopBackground(void* userData, VexilContext* ctx, VexilWindow* window);

// The top bar's contents, inside the begun "TopWnd".
void DrawTopBar(Corvane* instance);

// The last-chord text's colour: from the flash colour back to the base
// colour within a second of lastChordTime (and a redraw request meanwhile).
Vexil::Colour LastChordColour(Corvane* instance);

// Pushes a font on the renderer's font stack for what follows; PopFont takes it off.
void PushFont(Corvane* instance, Vexil::UserFont* font);
void PopFont(Corvane* instance);

// Fills r (absolute) in the style's colour slot, rounding 0, into the current window's buffer.
void FillStyleRect(VexilStyle* style, u32 colourSlot, TB::Rect r);

// The top-bar row height: 0.8333334 u plus the "Montserrat" size.
f32 TopBarRowHeight(const Corvane* instance);
