#pragma once
// The single-line text input: keyboard focus, editing on stb_textedit over
// the context's UTF-16 edit buffer, mouse selection, clipboard, character
// filters, caret blink and write-back into the caller's UTF-8 buffer.
#include "vexil/vexil_context.h"

namespace VexilTextInputFlags {
enum : u32 {
  DecimalOnly = 0x1,    // only 0-9 . - + * /
  HexOnly = 0x2,        // only 0-9 a-f A-F
  UpperCase = 0x4,      // a-z are inserted as A-Z
  NoBlanks = 0x8,       // white space is dropped
  CommitOnEnter = 0x10, // returns true exactly in the frame Enter is pressed
  TabToNext = 0x20,     // Tab hands the focus to the next text input
};
}  // namespace VexilTextInputFlags

// Filled while the input has the focus; positions in UTF-16 units.
struct VexilTextInputResult {
  i32 cursor;
  i32 selectionStart;  // never after selectionEnd
  i32 selectionEnd;
  bool caretVisible;
};

namespace Vexil {

// The edit buffer holds at most this many UTF-16 units (plus a terminator).
constexpr i32 TextInputMaxUnits = 63;
constexpr i32 TextInputBufferUnits = 64;

// rect in display coordinates; buffer holds bufferSize bytes of UTF-8 text;
// flags are VexilTextInputFlags, buttonFlags the VexilButtonFlags of the click
// that gives the focus. The buffer is rewritten only in frames that change the
// text, and never beyond bufferSize bytes. Returns whether the caller should
// take the text: on a change, or with CommitOnEnter only when Enter is pressed.
bool SingleLineTextInput(VexilContext* ctx, TB::Rect rect, u32 id, VexilTextInputResult* result, char* buffer,
                         int bufferSize, u32 flags, u32 buttonFlags);

// id 0 removes the focus; the ID that already has it changes nothing; any
// other ID takes the focus with text loaded into the edit buffer.
void SetTextInputFocus(VexilContext* ctx, u32 id, const char* text);
// Reloads the edit buffer from text without changing the focus.
void SetVexilTextEditState(VexilContext* ctx, const char* text);
bool TextInputJustFocused(VexilContext* ctx, u32 id);
bool TextInputJustFocused(VexilContext* ctx);
bool TextInputHasFocus(VexilContext* ctx, u32 id);

// UTF-8 of units[0, count): surrogate pairs become one character, an unpaired
// surrogate half is left out. Writes at most size bytes including the
// terminator and returns the length, or -1 (and an empty out) when it does not fit.
i32 TextUnitsToUTF8(const i32* units, i32 count, char* out, i32 size);
// The byte length TextUnitsToUTF8 would produce.
i32 TextUnitsUTF8Length(const i32* units, i32 count);

}  // namespace Vexil
