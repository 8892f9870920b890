// Text measuring with a font handle: Dear ImGui's text size rules without
// wrapping, at the handle's size.
#include <float.h>
#include <string.h>

#include "vexil/vexil_imgui.h"
#include "vexil/vexil_renderer.h"

// Dear ImGui's UTF-8 decoder (declared in its internal header).
IMGUI_API int ImTextCharFromUtf8(unsigned int* out_char, const char* in_text, const char* in_text_end);

namespace Vexil {

namespace {

// Walks the text character by character, keeping the width of the running line and the widest
// finished one. Without a usable font the result is (0, 0); a null text with a font measures as an
// empty text, which is one line high.
hmm_vec2 TextMeasureRange(const UserFont* handle, const char* text, const char* end) {
  hmm_vec2 result = HMM_Vec2(0.0f, 0.0f);
  if (!handle || !handle->font || !(handle->font->FontSize > 0.0f)) return result;
  if (!text) text = end = "";
  const ImFont* font = handle->font;
  const float size = handle->size;
  // The advances belong to FontSize, so at FontSize 20 and size 10 an advance of 8 counts as 4.
  const float scale = size / font->FontSize;
  float widest = 0.0f, line = 0.0f, height = 0.0f;
  const char* s = text;
  while (s < end) {
    unsigned int c = (unsigned char)*s;
    if (c < 0x80) {
      s += 1;
    } else {
      s += ImTextCharFromUtf8(&c, s, end);
    }
    if (c == 0) break;
    if (c == '\n') {
      if (line > widest) widest = line;
      height += size;
      line = 0.0f;
      continue;
    }
    if (c == '\r') continue;
    const float advance = ((int)c < font->IndexAdvanceX.Size ? font->IndexAdvanceX.Data[c] : font->FallbackAdvanceX) * scale;
    if (line + advance >= FLT_MAX) break;
    line += advance;
  }
  if (line > widest) widest = line;
  // The last line adds its height only when it has width or no line feed came before it: "a" and
  // "a\n" are both one line high, "a\nb" is two.
  if (line > 0.0f || height == 0.0f) height += size;
  result.X = widest;
  result.Y = height;
  return result;
}

}  // namespace

hmm_vec2 Renderer::GetStringSize(const UserFont* font, const char* text, int length) {
  if (!text || length < 0) length = 0;
  return TextMeasureRange(font, text, text ? text + length : nullptr);
}

float Renderer::GetStringWidth(const UserFont* font, const char* begin, const char* end) {
  if (!begin) return 0.0f;
  if (!end) end = begin + strlen(begin);
  return TextMeasureRange(font, begin, end).X;
}

float Renderer::GetCharWidth(const UserFont* font, const char* s) {
  if (!s || *s == 0) return 0.0f;
  const unsigned char lead = (unsigned char)*s;
  // The lead byte gives the sequence length: 0xC3 gives 2, 0xE2 gives 3, and a stray continuation
  // byte counts as 1.
  int bytes = (lead & 0xF8) == 0xF0 ? 4 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xE0) == 0xC0 ? 2 : 1;
  // A sequence cut short by the terminating zero ends there: never read past it.
  for (int i = 1; i < bytes; i++) {
    if (s[i] == 0) {
      bytes = i;
      break;
    }
  }
  return TextMeasureRange(font, s, s + bytes).X;
}

}  // namespace Vexil
