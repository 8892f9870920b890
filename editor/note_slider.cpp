/*
 * Turns typed note names into MIDI numbers and drives two fields that are text input and drag
 * slider at once. In each frame a field first runs its text input and handles a committed entry,
 * then runs and draws the slider only if it does not hold text focus. Both halves share one id,
 * the caller's text buffer and the edit state in the VexilContext, so a dragged value is written
 * to the text and handed to that edit state.
 */
#include "editor/note_slider.h"

#include <stdio.h>
#include <string.h>

#include "base/ut_string.h"
#include "core/note_text.h"
#include "vexil/vexil_window.h"

namespace {

constexpr u32 kNoteInputFlags = VexilTextInputFlags::CommitOnEnter | VexilTextInputFlags::TabToNext;
constexpr u32 kIntInputFlags =
    VexilTextInputFlags::DecimalOnly | VexilTextInputFlags::CommitOnEnter | VexilTextInputFlags::TabToNext;
// A double-click focuses; 0x20 is carried along unused by the behaviour.
constexpr u32 kFocusButtonFlags = VexilButtonFlags::DoubleClick | 0x20;

// Blanks are not in the set: ParseNoteText skips leading ones itself, and "C 3" is refused.
bool NoteCharAllowed(char c) {
  return (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g') || c == '#' || c == '-' || (c >= '0' && c <= '9');
}

// Edit state and focus back to nothing, as after a committed entry.
void DropFocus(VexilContext* ctx) { Vexil::SetTextInputFocus(ctx, 0, nullptr); }

void SelectAll(VexilContext* ctx) {
  ctx->textEditState.cursor = 0;
  ctx->textEditState.select_start = 0;
  ctx->textEditState.select_end = ctx->textEditLength;
}

void WriteInt(char* text, int size, int value) {
  if (text && size > 0) snprintf(text, (size_t)size, "%d", value);
}

}  // namespace

i32 ParseNoteText(char* text) {
  if (!text) return -1;
  char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  // The whole text is checked and upper-cased in place before it is parsed, so the code below
  // compares capitals only. A refused text may already be partly upper-cased.
  for (char* c = p; *c; ++c) {
    if (!NoteCharAllowed(*c)) return -1;
    if (*c >= 'a' && *c <= 'g') *c = (char)(*c - 'a' + 'A');
  }
  // Semitones above C, so C is 0 and A is 9.
  static const i32 pitchClass[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (*p < 'A' || *p > 'G') return -1;
  const char letter = *p++;
  i32 pc = pitchClass[letter - 'A'];
  if (*p == '#') {
    if (letter == 'E' || letter == 'B') return -1;
    pc += 1;
    ++p;
  } else if (*p == 'B') {
    // A flat ("Db3", typed "db3" and upper-cased): there is no Cb or Fb key name.
    if (letter == 'C' || letter == 'F') return -1;
    pc -= 1;
    ++p;
  }
  // "C#3" gives 1 + 36 + 24 = 61, "C-2" gives 0 and "G8" gives 127, while "G#8" reaches 128 and is
  // refused. The sum is 64-bit so that a saturated octave times 12 cannot overflow.
  const i64 note = (i64)pc + 12 * (i64)utParseIntSaturating(p, nullptr) + 24;
  return (note >= 0 && note <= 127) ? (i32)note : -1;
}

bool MidiNoteTextEditSlider(VexilStyle* style, unsigned id, TB::Rect rect, float& note, char* text, int textSize,
                            Vexil::SliderDrawFunction drawSlider, Vexil::TextInputDrawFunction drawTextInput) {
  if (!style || !style->context || !text || textSize <= 0) return false;
  VexilContext* ctx = style->context;
  // Not being typed into, the field shows the note in effect (an entry left
  // without Enter is dropped, not kept on display).
  if (!Vexil::TextInputHasFocus(ctx, id)) NoteText(text, textSize, (i32)note);

  bool result = false;
  if (Vexil::TextInput(style, id, rect, text, textSize, kNoteInputFlags, kFocusButtonFlags, drawTextInput)) {
    DropFocus(ctx);
    const i32 typed = ParseNoteText(text);
    if (typed >= 0) {
      note = (float)typed;
      result = true;
    } else {
      NoteText(text, textSize, (i32)note);
      Vexil::SetVexilTextEditState(ctx, text);
    }
  }
  if (Vexil::TextInputJustFocused(ctx, id)) SelectAll(ctx);
  if (Vexil::TextInputHasFocus(ctx, id)) return result;

  TB::Rect r = rect;
  Vexil::RegisterAndConvertRect(ctx, &r);
  f32 v = note / 128.0f;
  bool dragged = false;
  if (Vexil::SliderBehavior(ctx, r, id, v, 0.0f, 30.0f,
                            VexilSliderFlags::Relative | VexilSliderFlags::CommandClickResets)) {
    f32 n = v * 128.0f;
    // A v of 1 would give 128, one above the highest note.
    if (n > 127.0f) n = 127.0f;
    if (n < 0.0f) n = 0.0f;
    // A fraction of a note counts as a drag too, and note keeps it: 60.25 moved to 60.5 returns
    // true although both truncate to 60.
    dragged = (i32)n != (i32)note || n != note;
    note = n;
  }
  if (drawSlider) drawSlider(style, id, r, note / 128.0f);
  if (dragged) {
    NoteText(text, textSize, (i32)note);
    Vexil::SetVexilTextEditState(ctx, text);
    return true;
  }
  return result;
}

bool IntTextEditSlider(VexilStyle* style, unsigned id, TB::Rect rect, int& value, int min, int max, char* text,
                       int textSize, Vexil::SliderDrawFunction drawSlider, Vexil::TextInputDrawFunction drawTextInput) {
  // Refusing min == max also keeps the divisor max - min below from being zero.
  if (!style || !style->context || !text || textSize <= 0 || min >= max) return false;
  VexilContext* ctx = style->context;
  const int old = value;
  auto clamped = [&](int v) { return v < min ? min : v > max ? max : v; };

  // Not focused, the field shows the value in a buffer of its own.
  char scratch[64];
  char* shown = text;
  int shownSize = textSize;
  if (!Vexil::TextInputHasFocus(ctx, id)) {
    WriteInt(scratch, (int)sizeof scratch, value);
    shown = scratch;
    shownSize = (int)sizeof scratch;
  }
  if (Vexil::TextInput(style, id, rect, shown, shownSize, kIntInputFlags, kFocusButtonFlags, drawTextInput)) {
    DropFocus(ctx);
    const i32 typed = utParseIntSaturating(shown, nullptr);
    // An entry outside the range is dropped, not clamped: with 0..10, typing 12 leaves value as it
    // was.
    if (typed >= min && typed <= max) value = typed;
    WriteInt(text, textSize, clamped(value));
    Vexil::SetVexilTextEditState(ctx, text);
  }
  if (Vexil::TextInputJustFocused(ctx, id)) {
    // The field was showing scratch until now, so the edit text is filled from value first.
    // SelectAll comes last because it takes the end of the selection from the context's text
    // length.
    WriteInt(text, textSize, value);
    Vexil::SetVexilTextEditState(ctx, text);
    SelectAll(ctx);
  }
  if (!Vexil::TextInputHasFocus(ctx, id)) {
    TB::Rect r = rect;
    Vexil::RegisterAndConvertRect(ctx, &r);
    const int before = value;
    Vexil::SliderRangeBehavior(ctx, r, id, (i32)min, (i32)max, value, min, Vexil::DefaultSliderSensitivity, 0);
    if (drawSlider) drawSlider(style, id, r, (f32)(value - min) / (f32)(max - min));
    if (value != before) {
      WriteInt(text, textSize, clamped(value));
      Vexil::SetVexilTextEditState(ctx, text);
    }
  }
  return value != old;
}
