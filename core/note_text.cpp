/*
 * Splits a note number into pitch class and octave, so 61 becomes remainder 1 and quotient 5: C#3.
 */
#include "core/note_text.h"

#include "base/ut_sprintf.h"

const char* const keyNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

char* NoteText(char* buffer, i32 size, i32 note) {
  if (!buffer || size <= 0) return buffer;
  if (note < 0) note = 0;
  if (note > 127) note = 127;
  stbsp_snprintf(buffer, size, "%s%d", keyNames[note % 12], note / 12 - 2);
  return buffer;
}
