#pragma once
// Text fields that are also vertical drag sliders: the note field (a MIDI
// note typed as a name such as "C#3") and the integer field.
#include "vexil/vexil_widgets.h"

// Reads a typed note name ("C3", "c#3", "Db3", " C-2"): the pitch letter, an
// optional '#' or 'b', then the octave (-2 to 8; none is octave 0). Lower-case
// letters are upper-cased in the text. Returns the note 0..127, or -1.
i32 ParseNoteText(char* text);

// A MIDI note as text; double-click to type a note name, drag vertically
// otherwise. The field uses id (drag) and id + 1 (the click that focuses).
// Returns true when the note changed this frame.
bool MidiNoteTextEditSlider(VexilStyle* style, unsigned id, TB::Rect rect, float& note, char* text, int textSize,
                            Vexil::SliderDrawFunction drawSlider, Vexil::TextInputDrawFunction drawTextInput);

// An integer in min..max; double-click to type it, drag vertically otherwise,
// Command-click resets to min. text (textSize bytes) is the edit text.
// Returns true only when the value changed.
bool IntTextEditSlider(VexilStyle* style, unsigned id, TB::Rect rect, int& value, int min, int max, char* text,
                       int textSize, Vexil::SliderDrawFunction drawSlider, Vexil::TextInputDrawFunction drawTextInput);
