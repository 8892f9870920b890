/*
 * Paints the editor's windows, buttons, text boxes and sliders by recording shapes and text into
 * the current window's buffer. A callback builds a Pen from the style, or from the instance for
 * window callbacks, and draws nothing if there is no buffer. Colour and line width live in the
 * renderer and stay until set again, so they are set ahead of the shapes that use them, back to
 * front. Shared helpers hold the geometry while the public functions choose the colour slots.
 * GuiThemeMenuItem also handles input.
 */
#include "editor/draw_callbacks.h"

#include <math.h>
#include <string.h>

#include "core/corvane.h"
#include "vexil/vexil_window.h"

namespace {

// The buffer and renderer a style callback records into; false when the
// context is not recording.
struct Pen {
  VexilStyle* style;
  VexilContext* ctx;
  Vexil::GraphicsBuffer* buffer;
  Vexil::Renderer* renderer;

  // The helpers below use the style, context and renderer unchecked, so this must be tested first;
  // a pen made from a null style holds only null pointers.
  bool Ready() const { return buffer != nullptr; }
  void Colour(u32 slot) const { renderer->colour = style->colours[slot]; }
  f32 Size(u32 slot) const { return style->sizes[slot]; }
  f32 Unit() const { return style->unit; }
  bool Hot(u32 id) const { return ctx->hotId == id; }
  bool Active(u32 id) const { return ctx->activeItem.id == id; }
  // Draws in whatever colour was set last, inside the style's text inset; a null or empty label
  // records nothing.
  void Label(TB::Rect rect, const char* label) const {
    if (label && label[0]) buffer->DrawText(Vexil::TextInsetRect(style, rect), label, (int)strlen(label));
  }
};

Pen PenOf(VexilStyle* style) {
  Pen pen = {style, nullptr, nullptr, nullptr};
  if (!style || !style->context) return pen;
  pen.ctx = style->context;
  pen.buffer = pen.ctx->currentBuffer;
  // The buffer's own renderer comes first, the context's is the fallback, so colour changes reach
  // the renderer that belongs to the buffer.
  if (pen.buffer) pen.renderer = pen.buffer->renderer ? pen.buffer->renderer : &pen.ctx->renderer;
  return pen;
}

// The window callbacks reach the style through the instance.
Pen PenOf(void* userData, VexilContext* ctx) {
  Corvane* instance = (Corvane*)userData;
  Pen pen = PenOf(instance ? &instance->style : nullptr);
  // A context other than the instance's own clears the buffer, which makes Ready() false and the
  // callback a no-op.
  if (pen.ctx != ctx) pen.buffer = nullptr;
  return pen;
}

// Unlike Pen::Label, this uses rect as given and takes the length from the caller instead of
// measuring the text.
void LabelText(VexilStyle* style, TB::Rect rect, const char* text, i32 length, u32 slot) {
  Pen pen = PenOf(style);
  if (!pen.Ready() || !text || length <= 0) return;
  pen.Colour(slot);
  pen.buffer->DrawText(rect, text, length);
}

// Placed from the right and top edges in style units, in the colour the caller set. With a unit of
// 24 the corners lie 12.5 and 32.5 left of the right edge at y + 30, and the tip 22.5 left at y +
// 42.5. The height of r plays no part, so a taller button does not recentre it.
void DownTriangle(const Pen& pen, TB::Rect r) {
  const f32 u = pen.Unit();
  pen.buffer->FillTriangle(r.x + r.w - 0.5208334f * u, r.y + 1.25f * u, r.x + r.w - 0.93750006f * u,
                           r.y + 1.7708334f * u, r.x + r.w - 1.3541666f * u, r.y + 1.25f * u);
}

// Active is tested before hot, so a button that is both shows its pressed colour.
u32 TopButtonBackground(const Pen& pen, u32 id) {
  return pen.Active(id) ? VexilStyleColour::CvnTopPopupButtonActiveBG
         : pen.Hot(id)  ? VexilStyleColour::CvnTopPopupButtonHotBG
                        : VexilStyleColour::CvnTopPopupButtonBG;
}

u32 MenuBackground(const Pen& pen, u32 id) {
  return pen.Active(id) ? VexilStyleColour::ButtonActiveBg
         : pen.Hot(id)  ? VexilStyleColour::ButtonHotBg
                        : VexilStyleColour::ButtonBg;
}

// Members are slot numbers into the style's colours, not colours. In the off state one slot paints
// outline, circle and text; in the on state the circle and text share onCircle.
struct OnOffColours {
  u32 offBg, offHotBg, onBg, onHotBg, onCircle;
};

void OnOffShapes(VexilStyle* style, u32 id, TB::Rect r, bool on, const OnOffColours& c) {
  Pen pen = PenOf(style);
  if (!pen.Ready()) return;
  const f32 lw = pen.Size(VexilStyleSize::OnOffLineWeight);
  const f32 cs = pen.Size(VexilStyleSize::OnOffCircleSize);
  const f32 co = pen.Size(VexilStyleSize::OnOffCircleOffs);
  const f32 rounding = pen.Size(VexilStyleSize::OnOffRounding);
  // Shrunk by half the line weight on each side, so a stroke centred on this edge reaches the
  // border of r and no further. A 40 wide r with weight 2 gives x + 1 and width 38.
  const TB::Rect inner = {r.x + lw / 2.0f, r.y + lw / 2.0f, r.w - lw, r.h - lw};
  const Vexil::UserFont* font = pen.renderer->CurrentFont();
  // Without a current font the text box gets height 0 at the vertical middle. Otherwise it is
  // centred: height 30 and font size 14 put its top at y + 8.
  const f32 s = font ? font->size : 0.0f;
  const f32 textY = r.y + r.h / 2.0f - s / 2.0f;
  const f32 textW = 2.6041665f * pen.Unit();
  const bool hot = pen.Hot(id) || pen.Active(id);
  if (on) {
    pen.Colour(hot ? c.onHotBg : c.onBg);
    pen.buffer->FillRect(inner, rounding);
    pen.Colour(c.onCircle);
    // The circle sits at the right when on and at the left when off, with the same margin. For
    // width 40, circle 16 and offset 4 it starts at x + 20 here and at x + 4 in the other branch.
    pen.buffer->FillEllipse(TB::Rect{r.x + r.w - (cs + co), r.y + co, cs, cs});
    pen.buffer->DrawText(TB::Rect{r.x + pen.Size(VexilStyleSize::OnOffOnOffs), textY, textW, s}, "ON", 2);
  } else {
    // Needed in this branch alone, since the on state strokes nothing.
    pen.renderer->lineWidth = lw;
    pen.Colour(hot ? c.offHotBg : c.offBg);
    pen.buffer->StrokeRect(inner, rounding);
    pen.buffer->FillEllipse(TB::Rect{r.x + co, r.y + co, cs, cs});
    pen.buffer->DrawText(TB::Rect{r.x + pen.Size(VexilStyleSize::OnOffOffOffs), textY, textW, s}, "OFF", 3);
  }
}

struct TextInputColours {
  u32 bg, outline, selection, text, cursor;
};

// Layers run from back to front: background, hover tint, outline, selection, text, caret. Moving
// the selection after the text would paint over the selected characters. The caller supplies the
// text, caret and selection rectangles, and a width of 0 means there is no caret or selection to
// draw.
void TextInputShapes(VexilStyle* style, u32 id, TB::Rect rect, const char* text, TB::Rect textRect,
                     TB::Rect caretRect, TB::Rect selectionRect, const TextInputColours& c, bool hoverTint) {
  Pen pen = PenOf(style);
  if (!pen.Ready()) return;
  pen.Colour(c.bg);
  pen.buffer->FillRect(rect, 0.0f);
  // Compares with id + 1, unlike Pen::Hot, which compares hotId with the id itself: a box with ID
  // 40 is tinted when hoveredId is 41. The tint is a second fill, so it must follow the
  // background.
  if (hoverTint && pen.ctx->hoveredId == id + 1) {
    pen.Colour(VexilStyleColour::ChanTitleHotBG);
    pen.buffer->FillRect(rect, 0.0f);
  }
  pen.renderer->lineWidth = 1.0f;
  pen.Colour(c.outline);
  pen.buffer->StrokeRect(rect, 0.0f);
  if (selectionRect.w != 0.0f) {
    pen.Colour(c.selection);
    pen.buffer->FillRect(selectionRect, 0.0f);
  }
  if (text && text[0]) {
    pen.Colour(c.text);
    pen.buffer->DrawText(textRect, text, (int)strlen(text));
  }
  if (caretRect.w != 0.0f) {
    pen.Colour(c.cursor);
    pen.buffer->FillRect(caretRect, 0.0f);
  }
}

// Two stacked triangles at the right edge, up above down. With a unit of 20 the margin is 8 and
// the width 12; a height of 56 leaves 40 between the margins, split into 16 for the upper arrow, a
// gap of 8 and 16 for the lower.
void Arrows(VexilStyle* style, u32 id, TB::Rect r, u32 colour, u32 hotColour) {
  Pen pen = PenOf(style);
  if (!pen.Ready()) return;
  const f32 u = pen.Unit();
  const f32 p = 0.4f * u, a = 0.6f * u;
  const f32 x0 = r.x + r.w - p - a, t = r.y + p, g = r.h - 2.0f * p;
  pen.Colour(pen.Hot(id) ? hotColour : colour);
  pen.buffer->FillTriangle(x0 + a / 2.0f, t, x0 + a, t + 0.4f * g, x0, t + 0.4f * g);
  pen.buffer->FillTriangle(x0, t + 0.6f * g, x0 + a, t + 0.6f * g, x0 + a / 2.0f, t + g);
}

// Keeps the centre and takes the amount off all four sides: 50 wide inset by 6 becomes 38.
TB::Rect Inset(TB::Rect r, f32 by) { return TB::Rect{r.x + by, r.y + by, r.w - 2.0f * by, r.h - 2.0f * by}; }

}  // namespace

namespace CvnDraw {

void WindowScrollbar(void* userData, VexilContext* ctx, TB::Rect track, TB::Rect thumb, u32 scrollbarId) {
  Pen pen = PenOf(userData, ctx);
  if (!pen.Ready()) return;
  pen.Colour(VexilStyleColour::DefaultScrollbarBG);
  pen.buffer->FillRect(track, 0.0f);
  // Hot is tested before active here, the reverse of the button helpers, so a thumb that is both
  // takes the hot colour.
  pen.Colour(pen.Hot(scrollbarId)      ? VexilStyleColour::DefaultScrollbarHot
             : pen.Active(scrollbarId) ? VexilStyleColour::DefaultScrollbarActive
                                       : VexilStyleColour::DefaultScrollbar);
  pen.buffer->FillRect(thumb, 0.0f);
}

void WindowBG(void* userData, VexilContext* ctx, VexilWindow* window) {
  Pen pen = PenOf(userData, ctx);
  if (!pen.Ready() || !window) return;
  pen.Colour(VexilStyleColour::DefaultWindowBG);
  pen.buffer->FillRect(window->outerRect, 0.0f);
  // Reset between fill and outline, so the clip that applied to the fill no longer governs the
  // border.
  pen.buffer->ResetScissor();
  pen.renderer->lineWidth = 1.0f;
  pen.Colour(VexilStyleColour::DefaultWindowOutline);
  pen.buffer->StrokeRect(window->outerRect, 0.0f);
}

void PopupWindowBG(void* userData, VexilContext* ctx, VexilWindow* window) {
  Pen pen = PenOf(userData, ctx);
  if (!pen.Ready() || !window) return;
  // The shadow spreads outside the window's rectangle and would be cut off by the scissor, so
  // clipping is off just for it. The background is filled afterwards and covers the shadow's inner
  // part.
  Vexil::DisableScissor(ctx);
  // A fixed black at alpha 80 of 255, about 31 percent, independent of the theme's slots.
  pen.renderer->colour = Vexil::Colour{0, 0, 0, 0x50};
  pen.buffer->FillDropShadow(window->outerRect, 3.0f, 8.0f);
  Vexil::EnableScissor(ctx);
  pen.Colour(VexilStyleColour::DefaultWindowBG);
  pen.buffer->FillRect(window->outerRect, 0.0f);
}

void ChannelSliderLabels(VexilStyle* style, TB::Rect rect, const char* text, i32 length) {
  LabelText(style, rect, text, length, VexilStyleColour::ChanSliderLabels);
}

void TopSectionLabels(VexilStyle* style, TB::Rect rect, const char* text, i32 length) {
  LabelText(style, rect, text, length, VexilStyleColour::TopSectionLabelText);
}

void TopSectionButton(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool) {
  Pen pen = PenOf(style);
  if (!pen.Ready()) return;
  pen.Colour(TopButtonBackground(pen, id));
  pen.buffer->FillRect(rect, 0.0f);
  pen.Colour(VexilStyleColour::CvnTopPopupButtonText);
  pen.Label(rect, label);
}

void TopSectionMenuButton(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool state) {
  Pen pen = PenOf(style);
  if (!pen.Ready()) return;
  // Runs first because it fills the background, which would otherwise cover the triangle.
  TopSectionButton(style, id, rect, label, state);
  pen.Colour(VexilStyleColour::CvnTopPopupButtonText);
  DownTriangle(pen, rect);
}

// Has no background of its own; hovering shows only in the colour shared by the label and the
// triangle.
void ChannelPresetsPopupButton(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool) {
  Pen pen = PenOf(style);
  if (!pen.Ready()) return;
  pen.Colour(pen.Hot(id) ? VexilStyleColour::ChanPresetButtonTextHot : VexilStyleColour::ChanPresetButtonText);
  pen.Label(rect, label);
  DownTriangle(pen, rect);
}

void DrawSubMenuButton(VexilStyle* style, u32 id, TB::Rect r, const char* label, bool) {
  Pen pen = PenOf(style);
  if (!pen.Ready()) return;
  const f32 u = pen.Unit();
  pen.Colour(MenuBackground(pen, id));
  pen.buffer->FillRect(r, 0.0f);
  pen.Colour(VexilStyleColour::MenuIcon);
  // Points right. With a unit of 24 the flat side is 40 left of the right edge from y + 20 to y +
  // 40, and the tip 25 left at y + 30.
  pen.buffer->FillTriangle(r.x + r.w - 1.6666667f * u, r.y + 0.8333334f * u, r.x + r.w - 1.0416667f * u,
                           r.y + 1.25f * u, r.x + r.w - 1.6666667f * u, r.y + 1.6666667f * u);
  pen.Colour(VexilStyleColour::MenuText);
  pen.Label(r, label);
}

void DrawToggleMenuItem(VexilStyle* style, u32 id, TB::Rect r, const char* label, bool state) {
  Pen pen = PenOf(style);
  if (!pen.Ready()) return;
  const f32 u = pen.Unit();
  const f32 d = 0.7291667f * u;
  pen.Colour(MenuBackground(pen, id));
  pen.buffer->FillRect(r, 0.0f);
  pen.Colour(VexilStyleColour::MenuIcon);
  // Ends 1.0416667 units from the right edge, in line with the tip of the submenu triangle. It is
  // filled when on and outlined when off.
  const TB::Rect circle = {r.x + r.w - (d + 1.0416667f * u), r.y + 1.0416667f * u, d, d};
  if (state) {
    pen.buffer->FillEllipse(circle);
  } else {
    pen.renderer->lineWidth = 1.0f;
    pen.buffer->StrokeEllipse(circle);
  }
  pen.Colour(VexilStyleColour::MenuText);
  pen.Label(r, label);
}

void DrawOnOffButton(VexilStyle* style, u32 id, TB::Rect rect, const char*, bool state) {
  OnOffShapes(style, id, rect, state,
              OnOffColours{VexilStyleColour::OnOffButtonOffBG, VexilStyleColour::OnOffButtonOffHotBG,
                           VexilStyleColour::OnOffButtonOnBG, VexilStyleColour::OnOffButtonOnHotBG,
                           VexilStyleColour::OnOffButtonOnCircle});
}

// The flag is inverted on the way to OnOffShapes: bypassed true draws "OFF" with the circle at the
// left.
void DrawBypassButton(VexilStyle* style, u32 id, TB::Rect rect, const char*, bool bypassed) {
  // The plug-in working is the on state.
  OnOffShapes(style, id, rect, !bypassed,
              OnOffColours{VexilStyleColour::OnOffV2ButtonOffBG, VexilStyleColour::OnOffV2ButtonOffHotBG,
                           VexilStyleColour::OnOffV2ButtonOnBG, VexilStyleColour::OnOffV2ButtonOnHotBG,
                           VexilStyleColour::OnOffV2ButtonOnCircle});
}

void DrawTextInput(VexilStyle* style, u32 id, TB::Rect rect, bool focused, const char* text, TB::Rect textRect,
                   TB::Rect caretRect, TB::Rect selectionRect) {
  using namespace VexilStyleColour;
  const TextInputColours c = focused ? TextInputColours{TextInputFocusedBG, TextInputFocusedOutline,
                                                        TextInputFocusedSelectedRegion, TextInputFocusedText,
                                                        TextInputFocusedCursor}
                                     : TextInputColours{TextInputUnfocusedBG, TextInputUnfocusedOutline,
                                                        TextInputUnfocusedSelectedRegion, TextInputUnfocusedText,
                                                        TextInputUnfocusedCursor};
  // The hover tint is offered only while the box is unfocused; the other two text inputs pass
  // false and never tint.
  TextInputShapes(style, id, rect, text, textRect, caretRect, selectionRect, c, !focused);
}

void DrawTextInputV2(VexilStyle* style, u32 id, TB::Rect rect, bool focused, const char* text, TB::Rect textRect,
                     TB::Rect caretRect, TB::Rect selectionRect) {
  using namespace VexilStyleColour;
  const TextInputColours c = focused ? TextInputColours{TextInputV2FocusedBG, TextInputV2FocusedOutline,
                                                        TextInputV2FocusedSelectedRegion, TextInputV2FocusedText,
                                                        TextInputV2FocusedCursor}
                                     : TextInputColours{TextInputV2UnfocusedBG, TextInputV2UnfocusedOutline,
                                                        TextInputV2UnfocusedSelectedRegion,
                                                        TextInputV2UnfocusedText, TextInputV2UnfocusedCursor};
  TextInputShapes(style, id, rect, text, textRect, caretRect, selectionRect, c, false);
}

void TopSectionTextInput(VexilStyle* style, u32 id, TB::Rect rect, bool focused, const char* text,
                         TB::Rect textRect, TB::Rect caretRect, TB::Rect selectionRect) {
  using namespace VexilStyleColour;
  const TextInputColours c =
      focused ? TextInputColours{TopSecTextBoxFocusedBG, TopSecTextBoxFocusedOutline,
                                 TopSecTextBoxFocusedSelectedRegion, TopSecTextBoxFocusedText,
                                 TopSecTextBoxFocusedCursor}
              : TextInputColours{TopSecTextBoxUnfocusedBG, TopSecTextBoxUnfocusedOutline,
                                 TopSecTextBoxUnfocusedSelectedRegion, TopSecTextBoxUnfocusedText,
                                 TopSecTextBoxUnfocusedCursor};
  TextInputShapes(style, id, rect, text, textRect, caretRect, selectionRect, c, false);
}

void DrawRangeSliderArrows(VexilStyle* style, u32 id, TB::Rect rect, f32) {
  Arrows(style, id, rect, VexilStyleColour::UpDownArrows, VexilStyleColour::UpDownArrowsHot);
}

void DrawDarkRangeSliderArrows(VexilStyle* style, u32 id, TB::Rect rect, f32) {
  Arrows(style, id, rect, VexilStyleColour::DarkUpDownArrows, VexilStyleColour::DarkUpDownArrowsHot);
}

void DrawSlider(VexilStyle* style, u32 id, TB::Rect r, f32 v) {
  Pen pen = PenOf(style);
  if (!pen.Ready()) return;
  // Turns a value from 0 to 1 into an angle measured from straight down, matching the 270 degree
  // arc below. Value 0 gives 315 degrees (lower left), 0.5 gives 180 (straight up) and 1 gives 45
  // (lower right). Nothing clamps it, so a value outside the range points past the arc's ends.
  const f32 theta = (1.0f - v) * 4.712389f + 2.3561945f - 1.5707964f;
  const f32 cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f;
  pen.Colour(pen.Hot(id) || pen.Active(id) ? VexilStyleColour::SliderArcHot : VexilStyleColour::SliderArc);
  pen.renderer->lineWidth = pen.Size(VexilStyleSize::SliderArcWeight);
  pen.buffer->StrokeArc(cx, cy, r.w / 2.0f - 0.1f * r.w, 2.3561945f, 7.0685835f);
  const f32 sr = 0.7291667f * pen.Unit();
  pen.Colour(VexilStyleColour::SliderShadow);
  pen.buffer->FillDropShadow(TB::Rect{r.x + sr, r.y + sr, r.w - 2.0f * sr, r.h - 2.0f * sr}, r.h - 2.0f * sr, 8.0f);
  // These sizes are insets from r, not diameters, so a larger value makes a smaller circle.
  const f32 back = pen.Size(VexilStyleSize::SliderBackCircle);
  pen.Colour(VexilStyleColour::SliderBackCircle);
  pen.buffer->FillEllipse(Inset(r, back));
  pen.Colour(VexilStyleColour::SliderFrontCircle);
  pen.buffer->FillEllipse(Inset(r, pen.Size(VexilStyleSize::SliderFrontCircle)));
  // The back circle's radius, so the pointer line ends on that circle's rim: width 50 and inset 6
  // give 19.
  const f32 q = r.w / 2.0f - back;
  pen.Colour(VexilStyleColour::SliderLine);
  pen.renderer->lineWidth = pen.Size(VexilStyleSize::SliderLineWeight);
  pen.buffer->StrokeLine(cx, cy, cx + q * sinf(theta), cy + q * cosf(theta));
}

bool GuiThemeMenuItem(VexilStyle* style, TB::Rect rect, const char* label, int& current, int value) {
  if (!style || !style->context) return false;
  VexilContext* ctx = style->context;
  // Takes rect by address and may change it, so this comes before the hit test and the drawing,
  // which must agree on the same rectangle.
  Vexil::RegisterAndConvertRect(ctx, &rect);
  const u32 id = Vexil::GetID(ctx, label ? label : "");
  const bool pressed = Vexil::ButtonBehavior(
      ctx, rect, id, VexilButtonFlags::LeftButton | VexilButtonFlags::FireOnRelease | VexilButtonFlags::ClosesPopup);
  // Stored before drawing, so the clicked entry is compared with the new value in this same frame.
  // The click counts even when there is no buffer to draw into.
  if (pressed) current = value;
  Pen pen = PenOf(style);
  if (pen.Ready()) {
    // Active and hot outrank the current-choice colour, which therefore shows only on an entry the
    // user is not pointing at or pressing.
    pen.Colour(pen.Active(id)           ? VexilStyleColour::ButtonActiveBg
               : pen.Hot(id)            ? VexilStyleColour::ButtonHotBg
               : current == value       ? VexilStyleColour::CvnCurrentGuiSizeInMenu
                                        : VexilStyleColour::ButtonBg);
    pen.buffer->FillRect(rect, 0.0f);
    pen.Colour(VexilStyleColour::MenuText);
    pen.Label(rect, label);
  }
  return pressed;
}

}  // namespace CvnDraw
