#pragma once
// Note names: "%s%d" of the pitch-class name and the octave n / 12 - 2, so
// note 60 is C3, 0 is C-2 and 127 is G8.
#include "base/ut_types.h"

extern const char* const keyNames[12];

// Writes the text of MIDI note n (clamped to 0..127) into buffer; at most size
// bytes, zero-terminated when size > 0. Returns buffer.
char* NoteText(char* buffer, i32 size, i32 note);
