/*
 * Assembles one frame of the main window and provides the font and background helpers it uses.
 * DrawGUI sets the window defaults, pushes the base font, then runs the top bar, middle band,
 * keyboard band and popups between Vexil::Begin and Vexil::End. A background function is set just
 * before the window it belongs to is begun.
 */
#include "editor/editor_gui.h"

#include "core/corvane.h"
#include "editor/chord_picker.h"
#include "editor/draw_callbacks.h"
#include "editor/editor_state.h"
#include "editor/keyboard.h"
#include "editor/popups.h"

void PushFont(Corvane* instance, Vexil::UserFont* font) { instance->gui.renderer.fontStack.Push(font); }

void PopFont(Corvane* instance) {
  // The base entry stays: it is the stack's one permanent font.
  Array<Vexil::UserFont*>& stack = instance->gui.renderer.fontStack;
  if (stack.size > 1) stack.size--;
}

void FillStyleRect(VexilStyle* style, u32 colourSlot, TB::Rect r) {
  VexilContext* ctx = style ? style->context : nullptr;
  // The range check keeps a bad slot number from reading past the colour array.
  if (!ctx || !ctx->currentBuffer || colourSlot >= VexilStyleColour::Count) return;
  ctx->currentBuffer->renderer->colour = style->colours[colourSlot];
  ctx->currentBuffer->FillRect(r, 0.0f);
}

void DrawAppBackground(void* userData, VexilContext* ctx, VexilWindow* window) {
  Corvane* instance = (Corvane*)userData;
  if (!instance || !window || !ctx->currentBuffer) return;
  ctx->renderer.colour = instance->style.colours[VexilStyleColour::AppBg];
  ctx->currentBuffer->FillRect(window->outerRect, 0.0f);
}

void DrawTopBackground(void* userData, VexilContext* ctx, VexilWindow* window) {
  Corvane* instance = (Corvane*)userData;
  if (!instance || !window || !ctx->currentBuffer) return;
  const VexilStyle& style = instance->style;
  const TB::Rect r = window->outerRect;
  ctx->renderer.colour = style.colours[VexilStyleColour::TopBg];
  // The flat fill goes under the gradient, so it shows through wherever the gradient's colours are
  // translucent.
  ctx->currentBuffer->FillRect(r, 0.0f);
  ctx->currentBuffer->FillGradientRect(r, HMM_Vec2(r.x, r.y), HMM_Vec2(r.x, r.y + r.h),
                                       style.colours[VexilStyleColour::CvnTopGradient1],
                                       style.colours[VexilStyleColour::CvnTopGradient2], 0.0f);
}

void DrawGUI(Corvane* instance) {
  if (!instance) return;
  VexilContext* ctx = &instance->gui;
  VexilStyle* style = &instance->style;
  EditorState* state = EditorStateOf(instance);
  if (!state) return;
  // Cleared before any widget runs, so a request left from the previous frame cannot open a popup
  // again.
  state->licenceRequest = false;
  state->aboutRequest = false;

  // 1: the default window style of this frame.
  for (f32& padding : ctx->defaultWindowStyle.padding) padding = style->sizes[VexilStyleSize::Padding];
  ctx->defaultWindowStyle.scrollbarWidth = style->sizes[VexilStyleSize::Scrollbar];

  // The early returns all come before this push, which keeps it paired with the PopFont at the
  // end.
  PushFont(instance, &instance->fontMontserrat);
  Vexil::SetNextWindowBackgroundDrawFunction(ctx, DrawAppBackground);
  Vexil::Begin(ctx);
  const VexilWindow* app = Vexil::GetCurrentWindow(ctx);
  const f32 appWidth = app ? app->contentRect.w : ctx->io.displayWidth;

  Vexil::SetNextWindowBackgroundDrawFunction(ctx, DrawTopBackground);
  Vexil::BeginWindow(ctx, TB::Rect{0, 0, appWidth, style->sizes[VexilStyleSize::TopH]}, "TopWnd", 0);
  DrawTopBar(instance);
  Vexil::EndWindow(ctx);

  // The middle band: the four harmony channel panels and the chord picker;
  // then the bottom band with the on-screen keyboard.
  DoMiddleBand(instance);
  DoKeyboardBand(instance);

  // Runs after the bars and bands, so requests they raise in this frame are already set when read
  // here.
  DrawFramePopups(instance, state->licenceRequest, state->aboutRequest);

  Vexil::End(ctx);
  PopFont(instance);
}
