#pragma once
// Ready-made controls: each does the bookkeeping (ID, layout registration,
// behaviour, text measuring) and leaves every pixel to a draw callback the
// application passes in. All take the style first; the style leads to the
// context through its context pointer.
#include "vexil/vexil_behaviour.h"
#include "vexil/vexil_style.h"
#include "vexil/vexil_text_input.h"

namespace Vexil {

// state: the on state for callbacks that draw toggles (false here).
typedef void (*ButtonDrawFunction)(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool state);
// rect is already inset for text; length in bytes (0 draws nothing).
typedef void (*TextDrawFunction)(VexilStyle* style, TB::Rect rect, const char* text, i32 length);
// Rects that do not apply are all zero.
typedef void (*TextInputDrawFunction)(VexilStyle* style, u32 id, TB::Rect rect, bool focused, const char* text,
                                      TB::Rect textRect, TB::Rect caretRect, TB::Rect selectionRect);

// value in 0..1.
typedef void (*SliderDrawFunction)(VexilStyle* style, u32 id, TB::Rect rect, f32 value);

// One line of wrapped text. A length of 0 is an empty line: draw lines with
// DrawWrappedTextLine, since GraphicsBuffer::DrawText takes 0 as "the whole text".
struct WrappedTextLine {
  i32 index;
  const char* start;
  i32 length;  // bytes, never negative
};

// The rect inset for text: by the style's padding, or with p = 0.38 x height
// by (p, p/2) on the sides when the padding is automatic (-1).
TB::Rect TextInsetRect(const VexilStyle* style, TB::Rect rect);

bool TextButton(VexilStyle* style, TB::Rect rect, const char* label, u32 buttonFlags, ButtonDrawFunction draw);
// True when the popup is open and its window has been begun; the caller
// fills it and ends the window.
bool PopupButton(VexilStyle* style, u32 popupId, TB::Rect rect, const char* label, bool zeroSidePadding,
                 ButtonDrawFunction draw);
bool MenuItem(VexilStyle* style, TB::Rect rect, const char* label, ButtonDrawFunction draw);
// Stores valueWhenChosen into value when clicked, before drawing.
void MenuItemValue(VexilStyle* style, TB::Rect rect, const char* label, i32& value, i32 valueWhenChosen,
                   ButtonDrawFunction draw);
bool TextInput(VexilStyle* style, u32 id, TB::Rect rect, char* buffer, i32 bufferSize, u32 inputFlags,
               u32 buttonFlags, TextInputDrawFunction draw);
// alignment: 1 centred, 2 right (rect not inset), anything else left in the
// text inset. length bytes of text; 0 draws nothing.
void TextUnformatted(VexilStyle* style, TB::Rect rect, i32 alignment, TextDrawFunction draw, const char* text,
                     i32 length);
// Formatted text (at most 1023 bytes); the user's texts must never be the format.
void Text(VexilStyle* style, TB::Rect rect, const char* format, ...);
void Text(VexilStyle* style, TB::Rect rect, TextDrawFunction draw, const char* format, ...);
void Text(VexilStyle* style, TB::Rect rect, i32 alignment, TextDrawFunction draw, const char* format, ...);

// Greedy word wrap measured in the current font of the buffer's renderer.
// Writes at most maxLines lines; the rest of the text is dropped.
void WrapTextIntoLines(GraphicsBuffer* buffer, const char* text, f32 width, WrappedTextLine* lines, i32 maxLines,
                       i32* lineCount);
// Draws one wrapped line in rect; an empty line draws nothing.
void DrawWrappedTextLine(GraphicsBuffer* buffer, TB::Rect rect, const WrappedTextLine& line);

}  // namespace Vexil

namespace CvnDraw {
// The editor's default looks, which the widgets above fall back to.
void DrawMenuItem(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool state);
void DefaultDrawText(VexilStyle* style, TB::Rect rect, const char* text, i32 length);
}  // namespace CvnDraw
