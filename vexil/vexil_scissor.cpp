// Scissor stacks: the effective clip rect is the intersection of the rects of
// the current stack, re-emitted into the current command buffer on each change.
#include "vexil/vexil_scissor.h"

#include <string.h>

namespace {

inline f32 ScissorMin(f32 a, f32 b) { return a < b ? a : b; }
inline f32 ScissorMax(f32 a, f32 b) { return a > b ? a : b; }

// Intersects the rects of one stack in push order. A width that becomes 0 or
// less stays so and clips everything; the position moves only while the
// intersection is non-empty both ways.
void ScissorRecompute(VexilContext* ctx, const VexilScissorStack& stack) {
  if (stack.size == 0) {
    ctx->scissorEnabled = false;
    return;
  }
  ctx->scissorEnabled = true;
  TB::Rect r = stack.data[0];
  for (i32 i = 1; i < stack.size; ++i) {
    const TB::Rect& s = stack.data[i];
    f32 w = ScissorMin(r.x + r.w, s.x + s.w) - ScissorMax(r.x, s.x);
    if (w <= 0) {
      r.w = w;
      continue;
    }
    f32 h = ScissorMin(r.y + r.h, s.y + s.h) - ScissorMax(r.y, s.y);
    r.w = w;
    r.h = h;
    if (h > 0) {
      r.x = ScissorMax(r.x, s.x);
      r.y = ScissorMax(r.y, s.y);
    }
  }
  ctx->scissorRect = r;
}

void OnScissorChanged(VexilContext* ctx) {
  Vexil::GraphicsBuffer* buffer = ctx->currentBuffer;
  if (!buffer) return;
  if (ctx->scissorEnabled)
    buffer->PushScissor(ctx->scissorRect);
  else
    buffer->ResetScissor();
}

VexilScissorStack* CurrentScissorStack(VexilContext* ctx) {
  return ctx->scissorStacks.size > 0 ? &ctx->scissorStacks.data[ctx->scissorStacks.size - 1] : nullptr;
}

}  // namespace

namespace Vexil {

void PushScissorStack(VexilContext* ctx) {
  Array<VexilScissorStack>& stacks = ctx->scissorStacks;
  if (stacks.size == stacks.capacity) {
    i32 old = stacks.capacity;
    i32 grown = old == 0 ? 8 : old + old / 2;
    if (!stacks.SetCapacity(grown)) return;
    // Entries past the size are kept empty or holding reusable storage.
    memset((void*)(stacks.data + old), 0, (size_t)(grown - old) * sizeof(VexilScissorStack));
  }
  // Reuse the storage an earlier stack left in this slot.
  stacks.data[stacks.size].Clear();
  stacks.size++;
}

void PopScissorStack(VexilContext* ctx) {
  // The base stack stays.
  if (ctx->scissorStacks.size <= 1) return;
  ctx->scissorStacks.data[ctx->scissorStacks.size - 1].Clear();
  ctx->scissorStacks.size--;
  ScissorRecompute(ctx, *CurrentScissorStack(ctx));
  OnScissorChanged(ctx);
}

void PushRectToCurrentScissorStack(VexilContext* ctx, const TB::Rect& rect) {
  VexilScissorStack* stack = CurrentScissorStack(ctx);
  if (!stack) return;
  stack->Push(rect);
  ScissorRecompute(ctx, *stack);
  OnScissorChanged(ctx);
}

void PopRectFromCurrentScissorStack(VexilContext* ctx) {
  VexilScissorStack* stack = CurrentScissorStack(ctx);
  if (!stack || stack->size == 0) return;
  stack->size--;
  ScissorRecompute(ctx, *stack);
  OnScissorChanged(ctx);
}

void DisableScissor(VexilContext* ctx) {
  ctx->scissorEnabled = false;
  OnScissorChanged(ctx);
}

void EnableScissor(VexilContext* ctx) {
  ctx->scissorEnabled = true;
  OnScissorChanged(ctx);
}

bool IsRectVisible(VexilContext* ctx, TB::Rect r) {
  const TB::Rect& s = ctx->scissorRect;
  f32 w = ScissorMin(r.x + r.w, s.x + s.w) - ScissorMax(r.x, s.x);
  f32 h = ScissorMin(r.y + r.h, s.y + s.h) - ScissorMax(r.y, s.y);
  return w > 0 && h > 0;
}

}  // namespace Vexil
