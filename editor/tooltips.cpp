/*
 * Decides each frame whether a hovered control's tooltip is due, and draws it. The state between
 * frames lives in the caller's timer: movement, a click or the wheel resets it, the first still
 * frame arms it, and later frames wait for the due time. Once due, the box widens briefly without
 * text, then shows the wrapped lines.
 */
#include "editor/tooltips.h"

#include <float.h>
#include <math.h>
#include <stdint.h>

#include "vexil/vexil_context.h"
#include "vexil/vexil_widgets.h"

namespace {

constexpr i64 kTooltipDelayMs = 300;
constexpr f32 kTooltipGrowSeconds = 0.15f;
constexpr i32 kTooltipMaxLines = 16;

}  // namespace

// The largest possible due times make the wait test in DoTooltip hold until a still frame arms the
// timer.
void ResetTooltipTimer(TooltipTimer* timer) {
  timer->dueTime = FLT_MAX;
  timer->dueTimeMs = INT64_MAX;
  timer->lastMouseX = 0.0f;
  timer->lastMouseY = 0.0f;
  timer->waiting = false;
}

void DoTooltip(VexilStyle* style, unsigned id, TooltipTimer* timer, bool justMadeHot, bool hot, const char* text,
               TB::Rect* avoidRect, int* placement) {
  (void)id;
  if (!style || !style->context || !timer || !timer->tooltipsOn) return;
  VexilContext* ctx = style->context;
  const VexilIO& io = ctx->io;
  Vexil::GraphicsBuffer* overlay = &ctx->overlayBuffer;
  if (overlay->recording) overlay->ResetScissor();

  if (justMadeHot || io.mouseWheel != 0.0f || io.mouseDown[0] || io.mouseDown[1] || ctx->mouseDelta.X != 0.0f ||
      ctx->mouseDelta.Y != 0.0f)
    ResetTooltipTimer(timer);
  if (!hot) return;

  if (io.mousePos.X != timer->lastMouseX || io.mousePos.Y != timer->lastMouseY) {
    timer->waiting = false;
    ctx->redrawRequested = true;
  } else if (!timer->waiting) {
    // Armed only on the first still frame. Setting it again on later still frames would push the
    // due time ahead forever.
    timer->dueTime = ctx->time + 0.3f;
    timer->dueTimeMs = ctx->nowMs + kTooltipDelayMs;
    timer->waiting = true;
  }
  timer->lastMouseX = io.mousePos.X;
  timer->lastMouseY = io.mousePos.Y;

  if (ctx->nowMs <= timer->dueTimeMs) {
    // Nothing else may cause a frame while the mouse rests, so a redraw is booked for the due
    // time.
    Vexil::AbsSetRedrawAtTime(ctx, timer->dueTimeMs);
    return;
  }

  const f32 u = style->unit;
  const f32 m = 25.0f * u;
  const Vexil::UserFont* font = ctx->renderer.CurrentFont();
  const f32 s = font ? font->size : 0.0f;
  const f32 d = avoidRect ? 0.0f : u;
  const f32 t = (f32)(ctx->nowMs - timer->dueTimeMs) / 1000.0f;
  f32 x, y, width;
  bool withText;
  if (t < kTooltipGrowSeconds) {
    // Quarter sine: fast at first, then easing out. After 75 ms k is about 0.71, so the box is
    // about 17.7 units wide of its final 25.
    const f32 k = sinf(t / kTooltipGrowSeconds * 1.5707964f);
    ctx->redrawRequested = true;
    x = io.mousePos.X + d * k;
    y = io.mousePos.Y + d * k;
    width = m * k;
    withText = false;
  } else {
    x = io.mousePos.X + d;
    y = io.mousePos.Y + d;
    width = m;
    withText = true;
  }

  Vexil::WrappedTextLine lines[kTooltipMaxLines];
  i32 lineCount = 0;
  // Wrapped to the final width even while the box grows, so the height is right from the first
  // frame. The margin s is split into s / 2 on either side of the text.
  Vexil::WrapTextIntoLines(overlay, text ? text : "", m - s, lines, kTooltipMaxLines, &lineCount);
  const f32 height = 2.0f * s / 3.0f + (f32)lineCount * s;

  if (x + width > io.displayWidth) x = io.displayWidth - width;
  if (y + height > io.displayHeight) y = io.displayHeight - height;
  if (avoidRect && placement) {
    const TB::Rect& r = *avoidRect;
    if (*placement == 0 && r.x <= x && x < r.x + r.w) x = r.x - width;
    if (*placement == 1 && r.y <= y && y < r.y + r.h) y = r.y - height;
  }

  const TB::Rect box = {x, y, width, height};
  Vexil::Renderer* renderer = &ctx->renderer;
  Vexil::DisableScissor(ctx);
  renderer->colour = Vexil::Colour{0, 0, 0, 0x50};
  overlay->FillDropShadow(box, 3.0f, 8.0f);
  Vexil::EnableScissor(ctx);
  renderer->colour = style->colours[VexilStyleColour::CvnPopupBackground];
  overlay->FillRect(box, 0.0f);
  if (withText && lineCount > 0) {
    renderer->colour = style->colours[VexilStyleColour::CvnPopupText];
    const f32 buttonH = style->sizes[VexilStyleSize::ButtonH];
    for (i32 i = 0; i < lineCount; ++i) {
      const TB::Rect lineRect = {x + s / 2.0f, y + s / 3.0f + (f32)lines[i].index * s, m - s, buttonH};
      Vexil::DrawWrappedTextLine(overlay, lineRect, lines[i]);  // an empty line draws nothing
    }
  }
}
