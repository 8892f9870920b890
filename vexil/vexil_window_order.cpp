// Drawing order of the windows begun in a frame, the hover pick of the next
// frame, and wheel scrolling.
#include <stdlib.h>

#include "vexil/vexil_window.h"

int CompareWindowNesting(const void* a, const void* b) {
  const VexilWindow* wa = *(const VexilWindow* const*)a;
  const VexilWindow* wb = *(const VexilWindow* const*)b;
  if (wa->nestingOrder < wb->nestingOrder) return -1;
  if (wa->nestingOrder > wb->nestingOrder) return 1;
  return 0;
}

namespace {

void OrderFlushBuffer(VexilContext* ctx, Vexil::GraphicsBuffer* buffer) {
  if (buffer->used == 0) return;
  if (ctx->renderer.initialised) {
    ctx->renderer.FlushBuffer(buffer);
  } else {
    // Nothing to draw into (no editor window): the commands are dropped.
    buffer->used = 0;
    buffer->count = 0;
  }
}

void OrderFlushWindow(VexilContext* ctx, VexilWindow* window) {
  if (window->drawn) return;
  OrderFlushBuffer(ctx, &window->buffer);
  window->buffer.recording = false;
  window->drawn = true;
  ctx->hoverList.Push(window);
}

// Flushes root, then the windows nested under it in the order they began.
void OrderFlushTree(VexilContext* ctx, VexilWindow* root) {
  OrderFlushWindow(ctx, root);
  Array<VexilWindow*>& nested = ctx->drawScratch;
  nested.Clear();
  for (VexilWindow* window : ctx->windows)
    if (window->begun && window->root == root && window != root) nested.Push(window);
  if (nested.size > 1) qsort(nested.data, (size_t)nested.size, sizeof(VexilWindow*), CompareWindowNesting);
  for (VexilWindow* window : nested) OrderFlushWindow(ctx, window);
}

}  // namespace

namespace Vexil {

void DrawWindows(VexilContext* ctx) {
  for (VexilWindow* window : ctx->windows)
    if (window->begun && window->root == window && !(window->flags & VexilWindowFlags::Popup))
      OrderFlushTree(ctx, window);
  // A popup shows from the frame after the one that opened it.
  for (i32 i = 0; i < ctx->popupStack.size; ++i) {
    VexilWindow* popup = ctx->popupStack.data[i];
    if (popup->id == ctx->popupOpenedThisFrame || !popup->begun) continue;
    OrderFlushTree(ctx, popup);
  }
}

void FlushOverlay(VexilContext* ctx) {
  OrderFlushBuffer(ctx, &ctx->overlayBuffer);
  ctx->overlayBuffer.recording = false;
}

void PickHoveredWindow(VexilContext* ctx) {
  const hmm_vec2 mouse = ctx->io.mousePos;
  for (i32 i = ctx->hoverList.size - 1; i >= 0; --i) {
    VexilWindow* window = ctx->hoverList.data[i];
    if (window->flags & VexilWindowFlags::DrawingOnly) continue;
    if (!RectContains(window->hoverRect, mouse)) continue;
    ctx->hoveredWindow = window;
    if (RectContains(window->visibleRect, mouse)) ctx->hoveredContentWindow = window;
    break;
  }
  ctx->hoverList.Clear();
}

void ScrollHoveredWindowByWheel(VexilContext* ctx) {
  f32 wheel = ctx->io.mouseWheel;
  if (wheel == 0 || wheel != wheel || !ctx->hoveredWindow) return;
  // From the hovered window up its parents to its root; the walk is bounded
  // so that no parent chain can hold it.
  VexilWindow* window = ctx->hoveredWindow;
  for (i32 steps = 0; window && steps <= ctx->windows.size; ++steps) {
    if (window->needScrollY) {
#if defined(_WIN32)
      // Windows wheels report notches: one moves 4.8 hundredths of the width.
      f32 y = ((ctx->io.displayWidth / 100.0f) * 2.4f * 2.0f) * -wheel + window->scroll.Y;
#else
      f32 y = window->scroll.Y - wheel;
#endif
      if (y > window->maxScroll.Y) y = window->maxScroll.Y;
      if (!(y > 0)) y = 0;
      window->scroll.Y = y;
      return;
    }
    if (window == window->root) return;
    window = window->parent;
  }
}

}  // namespace Vexil
