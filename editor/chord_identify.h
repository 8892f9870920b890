#pragma once
// Naming the chord that sounds: the sounding output notes are matched
// against 118 chord templates a short while after each change, and the name
// goes to the top bar's last-chord box.
#include "base/ut_types.h"

struct Corvane;

// Room IdentifyChord needs in its text; the longest text is far shorter.
constexpr i32 ChordTextSize = 128;

// Writes the name of the chord of count notes (MIDI notes, lowest first) into
// text (ChordTextSize bytes): "C Maj\n", "C Maj (bass E)\n", or the list of
// pitch classes "(C, D, F#) " when no template fits. Nothing to name
// (count 0 or less, or no notes) gives the empty text.
void IdentifyChord(char* text, const i32* notes, i32 count);

// The identification step of one frame, on the GUI thread: starts the wait
// after a change of the sounding notes (30 ms when notes were added, else
// 80 ms), schedules the frame it falls due in, and names the chord then into
// lastChordText, setting lastChordTime. Reads the context's clock.
void ChordIdentifyStep(Corvane* instance);
