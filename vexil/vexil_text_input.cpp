#include "vexil/vexil_text_input.h"

#include <string.h>

#include "base/ut_utf8.h"
#include "vexil/vexil_behaviour.h"

// ---------------------------------------------------------------------------
// Text helpers. The edit buffer holds UTF-16 code units, one per i32; the
// functions here never split a surrogate pair and never let an unpaired half
// reach a conversion, a width measure or the clipboard.

namespace {

inline bool VexilTextIsHigh(i32 u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool VexilTextIsLow(i32 u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Bytes the character starting at units[i] takes in UTF-8 and how many units
// it spans; an unpaired surrogate half takes 0 bytes. out, when given, has
// room for 4 bytes.
i32 VexilTextCharUTF8(const i32* units, i32 count, i32 i, char* out, i32* span) {
  u32 c = (u32)units[i];
  *span = 1;
  if (VexilTextIsHigh((i32)c)) {
    if (i + 1 >= count || !VexilTextIsLow(units[i + 1])) return 0;
    *span = 2;
    c = (((c - 0xD800u) << 10) | ((u32)units[i + 1] - 0xDC00u)) + 0x10000u;
  } else if (VexilTextIsLow((i32)c) || c == 0 || c > 0xFFFF) {
    return 0;
  }
  char bytes[4];
  return utEncodeUTF8Char(c, out ? out : bytes);
}

// Decodes one UTF-8 character of the bytes [text, end) (end null: up to
// the terminator) as utDecodeUTF8Char does, never reading at or past end.
i32 VexilTextDecodeBounded(const char* text, const char* end, u32* cp) {
  if (end && end - text < 4) {
    char tail[5] = {};
    memcpy(tail, text, (size_t)(end - text));
    return utDecodeUTF8Char(tail, cp);
  }
  return utDecodeUTF8Char(text, cp);
}

// Decodes UTF-8 into at most maxUnits units (whole characters only; an
// invalid byte is skipped) and returns the number of units written. With
// byteLimit >= 0 no more than that many bytes are read, terminator or not.
i32 VexilTextFromUTF8(const char* text, i32* units, i32 maxUnits, i32 byteLimit = -1) {
  i32 count = 0;
  if (!text) return 0;
  const char* end = byteLimit >= 0 ? text + byteLimit : nullptr;
  for (;;) {
    if (end && text >= end) break;
    u32 cp;
    i32 n = VexilTextDecodeBounded(text, end, &cp);
    if (n == 0) break;
    if (n < 0) {
      ++text;
      continue;
    }
    text += n;
    if (cp >= 0x10000) {
      if (count + 2 > maxUnits) break;
      units[count++] = (i32)(0xD800 | ((cp - 0x10000) >> 10));
      units[count++] = (i32)(0xDC00 | ((cp - 0x10000) & 0x3FF));
    } else {
      if (count + 1 > maxUnits) break;
      units[count++] = (i32)cp;
    }
  }
  return count;
}

i32* VexilTextUnits(VexilContext* ctx) {
  if (ctx->textEditBuffer.size < Vexil::TextInputBufferUnits) ctx->textEditBuffer.Resize(Vexil::TextInputBufferUnits);
  return ctx->textEditBuffer.data;
}

// A position between the two halves of a pair moves to the pair's edge
// (dir > 0: after it, else before it).
i32 VexilTextSnap(VexilContext* ctx, i32 pos, i32 dir) {
  i32 len = ctx->textEditLength;
  if (pos < 0) return 0;
  if (pos > len) return len;
  const i32* u = VexilTextUnits(ctx);
  if (pos > 0 && pos < len && VexilTextIsHigh(u[pos - 1]) && VexilTextIsLow(u[pos])) return dir > 0 ? pos + 1 : pos - 1;
  return pos;
}

// stb_textedit callbacks ----------------------------------------------------

// Bounded: stb_textedit's undo reads at positions it recorded earlier.
i32 VexilTextGetChar(VexilContext* ctx, int i) {
  return (i >= 0 && i < Vexil::TextInputBufferUnits) ? VexilTextUnits(ctx)[i] : 0;
}

int VexilTextInsert(VexilContext* ctx, int pos, const i32* chars, int n) {
  i32 len = ctx->textEditLength;
  if (n <= 0 || pos < 0 || pos > len || len + n + 1 > Vexil::TextInputBufferUnits) return 0;
  i32* u = VexilTextUnits(ctx);
  if (VexilTextSnap(ctx, pos, 1) != pos) return 0;
  // The inserted run must be whole characters.
  for (int i = 0; i < n; ++i) {
    if (chars[i] <= 0 || chars[i] > 0xFFFF) return 0;
    if (VexilTextIsHigh(chars[i])) {
      if (i + 1 >= n || !VexilTextIsLow(chars[i + 1])) return 0;
      ++i;
    } else if (VexilTextIsLow(chars[i])) {
      return 0;
    }
  }
  if (Vexil::TextUnitsUTF8Length(u, len) + Vexil::TextUnitsUTF8Length(chars, n) + 1 > ctx->textInputByteLimit)
    return 0;
  memmove(u + pos + n, u + pos, (size_t)(len - pos) * sizeof(i32));
  memcpy(u + pos, chars, (size_t)n * sizeof(i32));
  ctx->textEditLength = len + n;
  u[ctx->textEditLength] = 0;
  return 1;
}

void VexilTextDelete(VexilContext* ctx, int pos, int n) {
  i32 len = ctx->textEditLength;
  if (pos < 0 || pos >= len || n <= 0) return;
  if (n > len - pos) n = len - pos;
  i32* u = VexilTextUnits(ctx);
  memmove(u + pos, u + pos + n, (size_t)(len - pos - n) * sizeof(i32));
  ctx->textEditLength = len - n;
  u[ctx->textEditLength] = 0;
}

}  // namespace

static void VexilTextLayoutRow(StbTexteditRow* row, VexilContext* ctx, int start);
static float VexilTextGetWidth(VexilContext* ctx, int lineStart, int i);

// The project's stb_textedit, configured in vexil_textedit_config.h. Dear
// ImGui's internal header defines its own copy's macros under the same names:
// start from a clean slate so this file always builds the configuration above.
#include "vexil/vexil_textedit_undef.inc"

#define STB_TEXTEDIT_STRING VexilContext
#define STB_TEXTEDIT_STRINGLEN(ctx) ((ctx)->textEditLength)
#define STB_TEXTEDIT_LAYOUTROW(row, ctx, start) VexilTextLayoutRow(row, ctx, start)
#define STB_TEXTEDIT_GETWIDTH(ctx, lineStart, i) VexilTextGetWidth(ctx, lineStart, i)
#define STB_TEXTEDIT_KEYTOTEXT(key) ((key) > 0 && (key) <= 0xFFFF ? (key) : -1)
#define STB_TEXTEDIT_GETCHAR(ctx, i) VexilTextGetChar(ctx, i)
#define STB_TEXTEDIT_NEWLINE '\n'
#define STB_TEXTEDIT_DELETECHARS(ctx, pos, n) VexilTextDelete(ctx, pos, n)
#define STB_TEXTEDIT_INSERTCHARS(ctx, pos, chars, n) VexilTextInsert(ctx, pos, chars, n)
#define STB_TEXTEDIT_K_LEFT 0x10000
#define STB_TEXTEDIT_K_RIGHT 0x10001
#define STB_TEXTEDIT_K_UP 0x10002
#define STB_TEXTEDIT_K_DOWN 0x10003
#define STB_TEXTEDIT_K_LINESTART 0x10004
#define STB_TEXTEDIT_K_LINEEND 0x10005
#define STB_TEXTEDIT_K_TEXTSTART 0x10006
#define STB_TEXTEDIT_K_TEXTEND 0x10007
#define STB_TEXTEDIT_K_DELETE 0x10008
#define STB_TEXTEDIT_K_BACKSPACE 0x10009
#define STB_TEXTEDIT_K_UNDO 0x1000A
#define STB_TEXTEDIT_K_REDO 0x1000B
#define STB_TEXTEDIT_K_PGUP 0x1000C
#define STB_TEXTEDIT_K_PGDOWN 0x1000D
#define STB_TEXTEDIT_K_SHIFT 0x20000
#define STB_TEXTEDIT_IMPLEMENTATION

#pragma push_macro("INCLUDE_STB_TEXTEDIT_H")
#pragma push_macro("STB_TEXTEDIT_CHARTYPE")
#pragma push_macro("STB_TEXTEDIT_POSITIONTYPE")
#pragma push_macro("STB_TEXTEDIT_UNDOSTATECOUNT")
#pragma push_macro("STB_TEXTEDIT_UNDOCHARCOUNT")
#undef STB_TEXTEDIT_CHARTYPE
#undef STB_TEXTEDIT_POSITIONTYPE
#undef STB_TEXTEDIT_UNDOSTATECOUNT
#undef STB_TEXTEDIT_UNDOCHARCOUNT
#define INCLUDE_STB_TEXTEDIT_H  // the declarations came with vexil_textedit.h
#include "vexil/vexil_textedit_config.h"
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_textedit.h>
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The implementation above must have been built for this state record: the
// undo arrays have the configured sizes and hold 32-bit characters.
static_assert(sizeof(((STB_TexteditState*)nullptr)->undostate.undo_rec) ==
                  STB_TEXTEDIT_UNDOSTATECOUNT * sizeof(StbUndoRecord),
              "stb_textedit undo record count");
static_assert(sizeof(((STB_TexteditState*)nullptr)->undostate.undo_char) == STB_TEXTEDIT_UNDOCHARCOUNT * sizeof(i32),
              "stb_textedit undo characters");

#pragma pop_macro("STB_TEXTEDIT_UNDOCHARCOUNT")
#pragma pop_macro("STB_TEXTEDIT_UNDOSTATECOUNT")
#pragma pop_macro("STB_TEXTEDIT_POSITIONTYPE")
#pragma pop_macro("STB_TEXTEDIT_CHARTYPE")
#pragma pop_macro("INCLUDE_STB_TEXTEDIT_H")

// The key codes given to stb_textedit; the macros go, so that nothing of this
// configuration reaches code included after this file in the unity build.
namespace VexilTextKey {
enum : int {
  Left = STB_TEXTEDIT_K_LEFT,
  Right = STB_TEXTEDIT_K_RIGHT,
  Delete = STB_TEXTEDIT_K_DELETE,
  Backspace = STB_TEXTEDIT_K_BACKSPACE,
};
}  // namespace VexilTextKey
#include "vexil/vexil_textedit_undef.inc"

static void VexilTextLayoutRow(StbTexteditRow* row, VexilContext* ctx, int start) {
  char text[512];
  const i32* u = VexilTextUnits(ctx);
  i32 len = ctx->textEditLength;
  if (start < 0 || start > len) start = len;
  i32 n = Vexil::TextUnitsToUTF8(u + start, len - start, text, (i32)sizeof(text));
  const Vexil::UserFont* font = ctx->renderer.CurrentFont();
  hmm_vec2 size = (font && n > 0) ? ctx->renderer.GetStringSize(font, text, n) : HMM_Vec2(0.0f, 0.0f);
  row->x0 = 0.0f;
  row->x1 = size.X;
  row->baseline_y_delta = size.Y;
  row->ymin = 0.0f;
  row->ymax = size.Y;
  row->num_chars = len - start;
}

static float VexilTextGetWidth(VexilContext* ctx, int lineStart, int i) {
  i32 index = lineStart + i;
  if (index < 0 || index >= ctx->textEditLength) return 0.0f;
  const Vexil::UserFont* font = ctx->renderer.CurrentFont();
  if (!font) return 0.0f;
  // A pair's width counts on its first half; the second half adds nothing.
  char ch[8] = {};
  i32 span = 0;
  if (VexilTextCharUTF8(VexilTextUnits(ctx), ctx->textEditLength, index, ch, &span) == 0) return 0.0f;
  return ctx->renderer.GetCharWidth(font, ch);
}

namespace {

void VexilTextClearState(STB_TexteditState* state) { stb_textedit_clear_state(state, 1); }

// byteLimit >= 0: the text is the caller's buffer of that many bytes, which
// need hold no terminator.
void VexilTextLoad(VexilContext* ctx, const char* text, i32 byteLimit = -1) {
  i32* u = VexilTextUnits(ctx);
  memset(u, 0, sizeof(i32) * Vexil::TextInputBufferUnits);
  ctx->textEditLength = VexilTextFromUTF8(text, u, Vexil::TextInputMaxUnits, byteLimit);
}

void VexilTextFocus(VexilContext* ctx, u32 id, const char* text, i32 byteLimit) {
  if (id == 0) {
    ctx->focusedTextInput = 0;
    VexilTextClearState(&ctx->textEditState);
    VexilTextLoad(ctx, nullptr);
    return;
  }
  if (id == ctx->focusedTextInput) return;
  ctx->focusedTextInput = id;
  VexilTextClearState(&ctx->textEditState);
  VexilTextLoad(ctx, text, byteLimit);
  ctx->caretVisible = true;
  ctx->caretBlinkAtMs = ctx->nowMs + (i64)(ctx->caretBlinkInterval * 1000.0f);
}

// Filters one typed or pasted UTF-16 unit; -1 drops it.
i32 VexilTextFilter(i32 ch, u32 flags) {
  if (ch <= 0 || ch > 0xFFFF) return -1;
  if (ch >= 0xE000 && ch <= 0xF8FF) return -1;  // platforms' function-key codes
  if (ch < 128 && ch != ' ' && (ch < 0x20 || ch > 0x7E)) return -1;
  if (flags & VexilTextInputFlags::DecimalOnly) {
    if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+' || ch == '*' || ch == '/')) return -1;
  }
  if (flags & VexilTextInputFlags::HexOnly) {
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'))) return -1;
  }
  if ((flags & VexilTextInputFlags::UpperCase) && ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
  if ((flags & VexilTextInputFlags::NoBlanks) &&
      (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'))
    return -1;
  return ch;
}

// Filters units[0, n) in place, keeping surrogate pairs whole (or dropping
// them whole); returns the new count.
i32 VexilTextFilterRun(i32* units, i32 n, u32 flags) {
  i32 out = 0;
  for (i32 i = 0; i < n; ++i) {
    i32 c = units[i];
    if (VexilTextIsHigh(c) || VexilTextIsLow(c)) {
      bool pair = VexilTextIsHigh(c) && i + 1 < n && VexilTextIsLow(units[i + 1]);
      bool keep = pair && !(flags & (VexilTextInputFlags::DecimalOnly | VexilTextInputFlags::HexOnly));
      if (keep) {
        units[out++] = c;
        units[out++] = units[i + 1];
      }
      if (pair) ++i;
      continue;
    }
    c = VexilTextFilter(c, flags);
    if (c > 0) units[out++] = c;
  }
  return out;
}

// Keeps the cursor and the selection on character boundaries.
void VexilTextSnapState(VexilContext* ctx, i32 cursorDir) {
  STB_TexteditState& st = ctx->textEditState;
  i32 lo = st.select_start < st.select_end ? st.select_start : st.select_end;
  i32 hi = st.select_start < st.select_end ? st.select_end : st.select_start;
  bool startIsLo = st.select_start <= st.select_end;
  lo = VexilTextSnap(ctx, lo, -1);
  hi = VexilTextSnap(ctx, hi, 1);
  st.select_start = startIsLo ? lo : hi;
  st.select_end = startIsLo ? hi : lo;
  st.cursor = VexilTextSnap(ctx, st.cursor, cursorDir);
}

int VexilTextLocate(VexilContext* ctx, TB::Rect rect) {
  // One line: the height of the click does not matter, only how far along it is.
  int c = stb_text_locate_coord(ctx, ctx->io.mousePos.X - rect.x, 0.0f);
  return VexilTextSnap(ctx, c, 1);
}

i32 VexilSelectionLow(const STB_TexteditState& st) { return st.select_start < st.select_end ? st.select_start : st.select_end; }
i32 VexilSelectionHigh(const STB_TexteditState& st) { return st.select_start < st.select_end ? st.select_end : st.select_start; }

// Whether chars[0, n) can replace the selection (or go in at the cursor):
// within the edit buffer's units and the caller's bytes. A replacement that
// does not fit leaves text and selection as they are.
bool VexilTextReplacementFits(VexilContext* ctx, const i32* chars, i32 n) {
  const STB_TexteditState& st = ctx->textEditState;
  const i32* u = VexilTextUnits(ctx);
  i32 len = ctx->textEditLength;
  i32 lo = VexilSelectionLow(st), hi = VexilSelectionHigh(st);
  if (lo < 0 || hi > len) lo = hi = 0;
  if (len - (hi - lo) + n > Vexil::TextInputMaxUnits) return false;
  i32 bytes = Vexil::TextUnitsUTF8Length(u, len) - Vexil::TextUnitsUTF8Length(u + lo, hi - lo) +
              Vexil::TextUnitsUTF8Length(chars, n);
  return bytes + 1 <= ctx->textInputByteLimit;
}

// The clipboard's text as the field takes it: decoded (invalid bytes
// skipped), each line break (CR LF, LF or CR) one blank, then filtered like
// typed text. Stops as soon as more than fits the edit buffer is kept
// (*tooLong), since such a paste inserts nothing.
i32 VexilTextPasteUnits(const char* clip, u32 flags, i32* out, bool* tooLong) {
  i32 count = 0;
  *tooLong = false;
  if (!clip) return 0;
  for (const char* p = clip; *p;) {
    u32 cp;
    i32 n = utDecodeUTF8Char(p, &cp);
    if (n < 0) {
      ++p;
      continue;
    }
    p += n;
    if (cp == '\r' || cp == '\n') {
      if (cp == '\r' && *p == '\n') ++p;
      cp = ' ';
    }
    i32 units[2];
    i32 k = 1;
    if (cp >= 0x10000) {
      units[0] = (i32)(0xD800 | ((cp - 0x10000) >> 10));
      units[1] = (i32)(0xDC00 | ((cp - 0x10000) & 0x3FF));
      k = 2;
    } else {
      units[0] = (i32)cp;
    }
    k = VexilTextFilterRun(units, k, flags);
    if (count + k > Vexil::TextInputMaxUnits) {
      *tooLong = true;
      break;
    }
    for (i32 i = 0; i < k; ++i) out[count++] = units[i];
  }
  return count;
}

void VexilTextWriteBack(VexilContext* ctx, char* buffer, int bufferSize, bool* changed) {
  char text[Vexil::TextInputBufferUnits * 4];
  i32 n = Vexil::TextUnitsToUTF8(VexilTextUnits(ctx), ctx->textEditLength, text, (i32)sizeof(text));
  if (!buffer || n < 0 || n + 1 > bufferSize) {
    *changed = false;  // nothing reached the caller: no change to report
    return;
  }
  memcpy(buffer, text, (size_t)n + 1);
}

}  // namespace

namespace Vexil {

i32 TextUnitsUTF8Length(const i32* units, i32 count) {
  i32 total = 0;
  for (i32 i = 0; i < count;) {
    i32 span = 1;
    total += VexilTextCharUTF8(units, count, i, nullptr, &span);
    i += span;
  }
  return total;
}

i32 TextUnitsToUTF8(const i32* units, i32 count, char* out, i32 size) {
  if (!out || size <= 0) return -1;
  i32 used = 0;
  for (i32 i = 0; i < count;) {
    char ch[4];
    i32 span = 1;
    i32 n = VexilTextCharUTF8(units, count, i, ch, &span);
    if (used + n + 1 > size) {
      out[0] = 0;
      return -1;
    }
    memcpy(out + used, ch, (size_t)n);
    used += n;
    i += span;
  }
  out[used] = 0;
  return used;
}

void SetTextInputFocus(VexilContext* ctx, u32 id, const char* text) { VexilTextFocus(ctx, id, text, -1); }

void SetVexilTextEditState(VexilContext* ctx, const char* text) {
  VexilTextClearState(&ctx->textEditState);
  VexilTextLoad(ctx, text);
}

bool TextInputJustFocused(VexilContext* ctx, u32 id) {
  return ctx->focusedTextInput == id && ctx->focusedTextInput != ctx->focusedTextInputPrev;
}

bool TextInputJustFocused(VexilContext* ctx) { return ctx->focusedTextInput != ctx->focusedTextInputPrev; }

bool TextInputHasFocus(VexilContext* ctx, u32 id) { return ctx->focusedTextInput == id; }

bool SingleLineTextInput(VexilContext* ctx, TB::Rect rect, u32 id, VexilTextInputResult* result, char* buffer,
                         int bufferSize, u32 flags, u32 buttonFlags) {
  if (!ctx || id == 0) return false;
  if (!buffer) bufferSize = 0;
  const char* initial = buffer ? buffer : "";
  VexilIO& io = ctx->io;
  STB_TexteditState& st = ctx->textEditState;
  i32 cursorAtStart = st.cursor;

  // The caller's buffer is read within its size, terminated or not: at most
  // the text such a buffer holds before its terminator.
  const i32 loadLimit = bufferSize > 0 ? bufferSize - 1 : 0;
  if (ctx->focusNextTextInput) {
    ctx->focusNextTextInput = false;
    VexilTextFocus(ctx, id, initial, loadLimit);
  }
  if (ctx->focusedTextInput != id) {
    if (ButtonBehavior(ctx, rect, id + 1, buttonFlags)) VexilTextFocus(ctx, id, initial, loadLimit);
    if (ctx->focusedTextInput != id) return false;
  }

  // Mouse: place the cursor on a press, select by dragging.
  if (ctx->nextActiveItem.id != id + 1) {
    bool grab = ActivateOnLeftPress(ctx, rect, id);
    if (ctx->activeItem.id == id && !io.mouseDown[0]) ReleaseActiveIDOnMouseUp(ctx, id);
    if (grab) {
      int c = VexilTextLocate(ctx, rect);
      st.cursor = st.select_start = st.select_end = c;
      st.has_preferred_x = 0;
    }
    if (ctx->activeItem.id == id) {
      if (io.mouseDown[0]) {
        int c = VexilTextLocate(ctx, rect);
        if (st.select_start == st.select_end) st.select_start = st.cursor;
        st.select_end = c;
        st.cursor = c;
      } else {
        ReleaseActiveID(ctx);
      }
    }
  }

  // A press on anything else ends the editing.
  u32 active = ctx->activeItem.id;
  if (active != 0 && active != id && active != id + 1) {
    SetTextInputFocus(ctx, 0, nullptr);
    return false;
  }

  ctx->textInputByteLimit = bufferSize;
  VexilTextSnapState(ctx, 1);
  bool changed = false;
  if (IsKeyPressed(ctx, VexilKey::Backspace)) {
    if (st.select_start == st.select_end) {
      i32 c = st.cursor;
      if (VexilTextSnap(ctx, c - 1, -1) != c - 1) { st.select_start = c - 2; st.select_end = c; }
    }
    stb_textedit_key(ctx, &st, VexilTextKey::Backspace);
    changed = true;
  } else if (IsKeyPressed(ctx, VexilKey::Delete)) {
    if (st.select_start == st.select_end) {
      i32 c = st.cursor;
      if (VexilTextSnap(ctx, c + 1, 1) != c + 1) { st.select_start = c; st.select_end = c + 2; }
    }
    stb_textedit_key(ctx, &st, VexilTextKey::Delete);
    changed = true;
  } else if (IsKeyPressed(ctx, VexilKey::Left)) {
    stb_textedit_key(ctx, &st, VexilTextKey::Left);
    VexilTextSnapState(ctx, -1);
  } else if (IsKeyPressed(ctx, VexilKey::Right)) {
    stb_textedit_key(ctx, &st, VexilTextKey::Right);
    VexilTextSnapState(ctx, 1);
  } else if (IsKeyPressed(ctx, VexilKey::Tab) && (flags & VexilTextInputFlags::TabToNext) && !ctx->tabHandled) {
    ctx->focusNextTextInput = true;
    ctx->tabHandled = true;
  } else if (IsKeyPressed(ctx, VexilKey::V) && io.keyCommand) {
    if (io.getClipboard) {
      // Only a paste that goes in whole changes anything.
      i32 units[Vexil::TextInputBufferUnits];
      bool tooLong = false;
      i32 n = VexilTextPasteUnits(io.getClipboard(ctx->userData), flags, units, &tooLong);
      if (!tooLong && n > 0 && VexilTextReplacementFits(ctx, units, n))
        changed = stb_textedit_paste(ctx, &st, units, n) != 0;
    }
  } else if ((IsKeyPressed(ctx, VexilKey::C) || IsKeyPressed(ctx, VexilKey::X)) && io.keyCommand) {
    if (io.setClipboard && st.select_start != st.select_end) {
      // Staged in the context's scratch space (no buffer shared between contexts).
      char* copied = ctx->scratch + 1024;
      i32 lo = VexilSelectionLow(st), hi = VexilSelectionHigh(st);
      TextUnitsToUTF8(VexilTextUnits(ctx) + lo, hi - lo, copied, (i32)sizeof(ctx->scratch) - 1024);
      io.setClipboard(ctx->userData, copied);
      if (IsKeyPressed(ctx, VexilKey::X)) {
        stb_textedit_cut(ctx, &st);
        changed = true;
      }
    }
  }

  // Typed characters; a surrogate pair is inserted as one character or not
  // at all. One that does not fit leaves the text and the selection alone;
  // one the filter drops still counts as a change.
  if (io.typedChars[0] != 0 && !io.keyCommand && ctx->textEditLength + 1 < bufferSize) {
    const i32 count = (i32)(sizeof(io.typedChars) / sizeof(io.typedChars[0]));
    bool inserted = false, refused = false;
    for (i32 i = 0; i < count && io.typedChars[i] != 0; ++i) {
      i32 chars[2] = {io.typedChars[i], 0};
      i32 n = 1;
      if (VexilTextIsHigh(chars[0]) || VexilTextIsLow(chars[0])) {
        if (!VexilTextIsHigh(chars[0]) || i + 1 >= count || !VexilTextIsLow(io.typedChars[i + 1])) continue;
        chars[1] = io.typedChars[++i];
        n = VexilTextFilterRun(chars, 2, flags);
      } else {
        chars[0] = VexilTextFilter(chars[0], flags);
        n = chars[0] > 0 ? 1 : 0;
      }
      if (n == 0) continue;
      if (!VexilTextReplacementFits(ctx, chars, n)) {
        refused = true;
        continue;
      }
      if (n == 2) stb_textedit_paste(ctx, &st, chars, 2);
      else stb_textedit_key(ctx, &st, chars[0]);
      inserted = true;
    }
    if (inserted || !refused) changed = true;
  }
  // The focused input takes this frame's typing: nothing typed reaches a
  // field that takes the focus later in the frame (after a Tab).
  io.typedChars[0] = 0;
  VexilTextSnapState(ctx, 1);
  if (changed) VexilTextWriteBack(ctx, buffer, bufferSize, &changed);

  // Caret: blinks while the cursor rests, shows at once when it moves.
  i64 blinkMs = (i64)(ctx->caretBlinkInterval * 1000.0f);
  if (st.cursor == cursorAtStart) {
    if (ctx->nowMs > ctx->caretBlinkAtMs) {
      ctx->caretVisible = !ctx->caretVisible;
      ctx->caretBlinkAtMs = ctx->nowMs + blinkMs;
    }
  } else {
    ctx->caretVisible = true;
    ctx->caretBlinkAtMs = ctx->nowMs + blinkMs;
  }
  AbsSetRedrawAtTime(ctx, ctx->caretBlinkAtMs);

  if (result) {
    result->cursor = st.cursor;
    result->selectionStart = VexilSelectionLow(st);
    result->selectionEnd = VexilSelectionHigh(st);
    result->caretVisible = ctx->caretVisible && io.windowActive;
  }

  if (IsKeyPressed(ctx, VexilKey::Enter)) {
    SetTextInputFocus(ctx, 0, nullptr);
    return changed || (flags & VexilTextInputFlags::CommitOnEnter);
  }
  return (flags & VexilTextInputFlags::CommitOnEnter) ? false : changed;
}

}  // namespace Vexil
