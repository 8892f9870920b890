#pragma once
// The editor's six fonts, sized from the style's unit so that text follows
// the GUI size.
struct Corvane;

// Requests the six fonts from the renderer (built at the next frame start)
// and makes "Montserrat" the one base entry of the font stack. The style
// must have been resized first.
void SetFonts(Corvane* instance);
