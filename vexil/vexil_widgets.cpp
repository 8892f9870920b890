/*
 * Turns layout rects into working controls: a control converts its rect through the current
 * window, runs its behaviour on the result and hands the display rect to a draw callback. The
 * conversion comes first because behaviour and drawing both work in display coordinates. Text goes
 * a similar way: the printf-like calls format into the context's shared scratch buffer and end in
 * TextUnformatted, which aligns or insets the rect. PopupButton also begins the popup's window, so
 * a true result obliges the caller to end that window. The word wrapper needs no style and only
 * produces slices of the caller's text.
 */
#include "vexil/vexil_widgets.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "vexil/vexil_graphics_buffer.h"
#include "vexil/vexil_popup.h"
#include "vexil/vexil_window.h"

namespace {

constexpr u32 kVexilMenuItemFlags =
    VexilButtonFlags::ClosesPopup | VexilButtonFlags::LeftButton | VexilButtonFlags::FireOnRelease;
constexpr u32 kVexilPopupButtonFlags = VexilButtonFlags::LeftButton | VexilButtonFlags::FireOnRelease;
// Size handed to vsnprintf, terminator included, so the context's scratch must hold at least this
// many bytes.
constexpr i32 kVexilTextScratchBytes = 1024;

const Vexil::UserFont* VexilWidgetFont(VexilContext* ctx) { return ctx->renderer.CurrentFont(); }

// The popup at index depth of the popup stack, when it has this ID.
VexilWindow* VexilPopupAtDepth(VexilContext* ctx, u32 popupId) {
  // The number of popups being built is the nesting level of the calling code, so this is the
  // index where a popup opened from here sits: 0 outside popups, 1 inside the first.
  i32 depth = ctx->popupsBeingBuilt.size;
  if (depth < 0 || depth >= ctx->popupStack.size) return nullptr;
  VexilWindow* w = ctx->popupStack.data[depth];
  return (w && w->id == popupId) ? w : nullptr;
}

VexilWindow* VexilFirstPopupWithId(VexilContext* ctx, u32 popupId) {
  for (i32 i = 0; i < ctx->popupStack.size; ++i)
    if (ctx->popupStack.data[i] && ctx->popupStack.data[i]->id == popupId) return ctx->popupStack.data[i];
  return nullptr;
}

f32 VexilMeasure(VexilContext* ctx, const char* begin, const char* end) {
  const Vexil::UserFont* font = VexilWidgetFont(ctx);
  if (!font || end <= begin) return 0.0f;
  return ctx->renderer.GetStringWidth(font, begin, end);
}

void VexilTextV(VexilStyle* style, TB::Rect rect, i32 alignment, Vexil::TextDrawFunction draw, const char* format,
                va_list args) {
  if (!style || !style->context || !format) return;
  char* out = style->context->scratch;
  int n = vsnprintf(out, kVexilTextScratchBytes, format, args);
  // A failed format leaves no dependable contents behind, so it becomes an empty text.
  if (n < 0) out[0] = 0;
  // The stored text, cut to the buffer, not what the formatter would have written.
  i32 length = (i32)strnlen(out, kVexilTextScratchBytes - 1);
  Vexil::TextUnformatted(style, rect, alignment, draw, out, length);
}

}  // namespace

namespace Vexil {

TB::Rect TextInsetRect(const VexilStyle* style, TB::Rect r) {
  // Only textPaddingX is tested for the automatic value -1; textPaddingY is then ignored as well.
  if (style && style->textPaddingX != -1.0f) {
    return TB::Rect{r.x + style->textPaddingX, r.y + style->textPaddingY, r.w - 2.0f * style->textPaddingX,
                    r.h - 2.0f * style->textPaddingY};
  }
  // For a rect 20 high p is 7.6: the text starts 7.6 in and 3.8 down, and loses 15.2 of width and
  // 7.6 of height.
  f32 p = 0.38f * r.h;
  return TB::Rect{r.x + p, r.y + p / 2.0f, r.w - 2.0f * p, r.h - p};
}

bool TextButton(VexilStyle* style, TB::Rect rect, const char* label, u32 buttonFlags, ButtonDrawFunction draw) {
  if (!style || !style->context) return false;
  VexilContext* ctx = style->context;
  if (!label) label = "";
  u32 id = GetID(ctx, label);
  RegisterAndConvertRect(ctx, &rect);
  bool pressed = ButtonBehavior(ctx, rect, id, buttonFlags);
  // Drawing follows the behaviour, since callbacks such as DrawMenuItem choose their colours from
  // ctx->activeItem and ctx->hotId.
  if (draw) draw(style, id, rect, label, false);
  return pressed;
}

bool MenuItem(VexilStyle* style, TB::Rect rect, const char* label, ButtonDrawFunction draw) {
  return TextButton(style, rect, label, kVexilMenuItemFlags, draw);
}

void MenuItemValue(VexilStyle* style, TB::Rect rect, const char* label, i32& value, i32 valueWhenChosen,
                   ButtonDrawFunction draw) {
  if (!style || !style->context) return;
  VexilContext* ctx = style->context;
  if (!label) label = "";
  u32 id = GetID(ctx, label);
  RegisterAndConvertRect(ctx, &rect);
  if (ButtonBehavior(ctx, rect, id, kVexilMenuItemFlags)) value = valueWhenChosen;
  if (draw) draw(style, id, rect, label, false);
}

bool PopupButton(VexilStyle* style, u32 popupId, TB::Rect rect, const char* label, bool zeroSidePadding,
                 ButtonDrawFunction draw) {
  if (!style || !style->context) return false;
  VexilContext* ctx = style->context;
  if (!label) label = "";
  RegisterAndConvertRect(ctx, &rect);
  // The button needs an ID apart from the popup's, so popupId + 1 must not belong to another
  // control.
  u32 buttonId = popupId + 1;

  // Set only around the behaviour and the opening, and cleared before the draw callback runs.
  ctx->submenuOpenerId = buttonId;
  bool pressed = ButtonBehavior(ctx, rect, buttonId, kVexilPopupButtonFlags);
  // Outside popups a click opens the popup; inside them hovering does.
  if (ctx->popupsBeingBuilt.size == 0) {
    if (pressed) OpenPopup(ctx, popupId);
  } else if (ctx->hotId == buttonId && !VexilPopupAtDepth(ctx, popupId)) {
    // Skipped while the popup already sits at this depth, so resting on the button does not open
    // it again every frame.
    OpenPopup(ctx, popupId);
  }
  ctx->submenuOpenerId = 0;

  // Has to come before BeginWindow, which switches ctx->currentBuffer to the popup's buffer.
  if (draw) draw(style, buttonId, rect, label, false);

  if (!VexilPopupAtDepth(ctx, popupId)) return false;
  if (zeroSidePadding) {
    // Starts from the default style, so a style set earlier for the next window is replaced.
    // Entries 0 and 2 are the left and right padding.
    ctx->nextWindowStyle = ctx->defaultWindowStyle;
    ctx->nextWindowStyle.padding[0] = 0.0f;
    ctx->nextWindowStyle.padding[2] = 0.0f;
  }
  // Not null: the lookup by depth has just found a window with this ID on the same stack.
  VexilWindow* popup = VexilFirstPopupWithId(ctx, popupId);
  VexilWindow* current = ctx->currentWindow;
  u32 flags = VexilWindowFlags::Popup | VexilWindowFlags::AutoPosition | VexilWindowFlags::AutoHeight |
              VexilWindowFlags::AutoWidth;
  if (current && (current->flags & (VexilWindowFlags::Popup | VexilWindowFlags::NestedInsidePopup))) {
    popup->popupParent = current;
    flags |= VexilWindowFlags::ChildPopup;
  } else {
    // Written on every call, so a popup opened from outside popups tries this side first each
    // frame, while a child popup starts with the side it was last placed on.
    popup->placementSlot = 1;  // below the anchor
  }
  // rect is in display coordinates by now, which suits a popup: BeginWindow does not convert it
  // again.
  BeginWindow(ctx, popup, rect, label, flags);
  return true;
}

bool TextInput(VexilStyle* style, u32 id, TB::Rect rect, char* buffer, i32 bufferSize, u32 inputFlags,
               u32 buttonFlags, TextInputDrawFunction draw) {
  if (!style || !style->context) return false;
  VexilContext* ctx = style->context;
  RegisterAndConvertRect(ctx, &rect);
  TB::Rect textRect = TextInsetRect(style, rect);
  VexilTextInputResult r = {};
  bool result = SingleLineTextInput(ctx, textRect, id, &r, buffer, bufferSize, inputFlags, buttonFlags);
  // Read after the input has run, because that call can change the focus.
  bool focused = ctx->focusedTextInput == id;

  TB::Rect caretRect = {}, selectionRect = {};
  if (focused) {
    // Positions are in edit-buffer units; measure the same text as UTF-8.
    char text[TextInputBufferUnits * 4];
    const i32* units = ctx->textEditBuffer.data;
    i32 len = ctx->textEditLength;
    if (units && TextUnitsToUTF8(units, len, text, (i32)sizeof(text)) >= 0) {
      // Clamps a position to the text and turns it into a byte offset: after one two-byte
      // character and one ASCII character, position 2 gives 3.
      auto bytesAt = [&](i32 pos) { return TextUnitsUTF8Length(units, pos < 0 ? 0 : (pos > len ? len : pos)); };
      if (r.selectionStart != r.selectionEnd) {
        i32 s = bytesAt(r.selectionStart), e = bytesAt(r.selectionEnd);
        selectionRect = TB::Rect{textRect.x + VexilMeasure(ctx, text, text + s), textRect.y,
                                 VexilMeasure(ctx, text + s, text + e), textRect.h};
      }
      if (r.caretVisible) {
        i32 c = bytesAt(r.cursor);
        caretRect = TB::Rect{textRect.x + VexilMeasure(ctx, text, text + c), textRect.y, 2.0f, textRect.h};
      }
    }
  }
  if (draw) draw(style, id, rect, focused, buffer ? buffer : "", textRect, caretRect, selectionRect);
  return result;
}

void TextUnformatted(VexilStyle* style, TB::Rect rect, i32 alignment, TextDrawFunction draw, const char* text,
                     i32 length) {
  if (!style || !style->context || !text) return;
  VexilContext* ctx = style->context;
  RegisterAndConvertRect(ctx, &rect);
  if (alignment == 1 || alignment == 2) {
    const UserFont* font = VexilWidgetFont(ctx);
    f32 textWidth = font ? ctx->renderer.GetStringSize(font, text, length).X : 0.0f;
    // In a rect 100 wide, a text 40 wide moves by 30 when centred and by 60 when right aligned. A
    // text wider than the rect starts left of it.
    rect.x += alignment == 1 ? (rect.w - textWidth) / 2.0f : rect.w - textWidth;
  } else {
    rect = TextInsetRect(style, rect);
  }
  // A length of 0 is an empty text (an empty wrapped line), never "to the end".
  if (draw && length > 0) draw(style, rect, text, length);
}

void Text(VexilStyle* style, TB::Rect rect, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VexilTextV(style, rect, 0, CvnDraw::DefaultDrawText, format, args);
  va_end(args);
}

void Text(VexilStyle* style, TB::Rect rect, TextDrawFunction draw, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VexilTextV(style, rect, 0, draw, format, args);
  va_end(args);
}

void Text(VexilStyle* style, TB::Rect rect, i32 alignment, TextDrawFunction draw, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VexilTextV(style, rect, alignment, draw, format, args);
  va_end(args);
}

void WrapTextIntoLines(GraphicsBuffer* buffer, const char* text, f32 width, WrappedTextLine* lines, i32 maxLines,
                       i32* lineCount) {
  if (lineCount) *lineCount = 0;
  if (!text || !lines || maxLines <= 0) return;
  Renderer* renderer = buffer ? buffer->renderer : nullptr;
  const UserFont* font = renderer ? renderer->CurrentFont() : nullptr;
  // Without a font every width is 0, so for a width of 0 or more only line feeds break the text.
  auto measure = [&](const char* b, const char* e) {
    return (font && e > b) ? renderer->GetStringWidth(font, b, e) : 0.0f;
  };
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  auto skipBlanks = [&](const char* p) {
    while (isBlank(*p)) ++p;
    return p;
  };

  i32 n = 0;
  const char* lineStart = text;
  const char* cut = nullptr;
  const char* next = text;  // where the search for the next break position starts
  // Stores the text from lineStart to end as a line and returns false once the array is full,
  // which ends the loop.
  auto emit = [&](const char* end) {
    lines[n].index = n;
    lines[n].start = lineStart;
    lines[n].length = (i32)(end - lineStart);
    ++n;
    return n < maxLines;
  };
  for (;;) {
    // Break positions skipped over at a line start belong to no line.
    if (next < lineStart) next = lineStart;
    // Each round tests the text from lineStart to the next blank, line feed or end. With room for
    // "aa bb", the text "aa bb cc" sets cut to 2 and then 5; up to 8 it is too wide, so 0 to 5 is
    // emitted and the next line starts at 6.
    const char* pos = next;
    while (*pos && !isBlank(*pos) && *pos != '\n') ++pos;
    bool atEnd = *pos == 0;
    bool fits = measure(lineStart, pos) <= width;
    if (fits && (atEnd || *pos == '\n')) {
      // An empty text, or what follows a final line feed, comes through here as a line of length
      // 0.
      if (!emit(pos) || atEnd) break;
      lineStart = skipBlanks(pos + 1);
      cut = nullptr;
      next = lineStart;
    } else if (!fits && cut) {
      if (!emit(cut)) break;
      // cut points at a blank whenever it is set, so stepping over it cannot pass the end of the
      // text.
      lineStart = skipBlanks(cut + 1);
      cut = nullptr;
      next = pos;  // the same break position again, for the new line
    } else if (!fits) {
      // The first word alone is too wide: it stays whole on its own line.
      if (!emit(pos) || atEnd) break;
      lineStart = skipBlanks(pos + 1);
      cut = nullptr;
      next = lineStart;
    } else {
      cut = pos;
      next = pos + 1;
    }
  }
  if (lineCount) *lineCount = n;
}

void DrawWrappedTextLine(GraphicsBuffer* buffer, TB::Rect rect, const WrappedTextLine& line) {
  if (!buffer || !line.start || line.length <= 0) return;
  buffer->DrawText(rect, line.start, line.length);
}

}  // namespace Vexil

namespace CvnDraw {

void DrawMenuItem(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool state) {
  (void)state;
  if (!style || !style->context) return;
  VexilContext* ctx = style->context;
  Vexil::GraphicsBuffer* buffer = ctx->currentBuffer;
  if (!buffer) return;
  Vexil::Renderer* renderer = buffer->renderer ? buffer->renderer : &ctx->renderer;
  // An item can be active and hot at once; active is tested first and wins.
  u32 slot = ctx->activeItem.id == id ? VexilStyleColour::ButtonActiveBg
             : ctx->hotId == id       ? VexilStyleColour::ButtonHotBg
                                      : VexilStyleColour::ButtonBg;
  renderer->colour = style->colours[slot];
  buffer->FillRect(rect, 0.0f);
  renderer->colour = style->colours[VexilStyleColour::MenuText];
  // An empty label must not reach DrawText, which takes a length of 0 as the whole text.
  if (label && label[0]) buffer->DrawText(Vexil::TextInsetRect(style, rect), label, (int)strlen(label));
}

void DefaultDrawText(VexilStyle* style, TB::Rect rect, const char* text, i32 length) {
  if (!style || !style->context || !text || length <= 0) return;
  VexilContext* ctx = style->context;
  Vexil::GraphicsBuffer* buffer = ctx->currentBuffer;
  if (!buffer) return;
  Vexil::Renderer* renderer = buffer->renderer ? buffer->renderer : &ctx->renderer;
  renderer->colour = style->colours[VexilStyleColour::RegText];
  buffer->DrawText(rect, text, length);
}

}  // namespace CvnDraw
