// Hot, hovered and active item queries, activation and release, mouse and key
// queries, and redraw scheduling.
#include "vexil/vexil_context.h"

namespace Vexil {

bool IsHot(VexilContext* ctx, u32 id) { return ctx->hotId == id; }
bool IsActive(VexilContext* ctx, u32 id) { return ctx->activeItem.id == id; }
bool IsHovered(VexilContext* ctx, u32 id) { return ctx->hoveredId == id; }
bool WasJustMadeHot(VexilContext* ctx, u32 id) { return ctx->hotId == id && ctx->hotIdPrev != id; }
bool WasJustMadeUnhot(VexilContext* ctx, u32 id) { return ctx->hotId != id && ctx->hotIdPrev == id; }
bool WasJustActivated(VexilContext* ctx, u32 id) { return ctx->activeItem.id == id && ctx->activeIdPrev != id; }
bool WasJustDeactivated(VexilContext* ctx, u32 id) { return ctx->activeItem.id != id && ctx->activeIdPrev == id; }
bool WasJustHovered(VexilContext* ctx, u32 id) { return ctx->hoveredId == id && ctx->hoveredIdPrev != id; }
bool WasJustUnhovered(VexilContext* ctx, u32 id) { return ctx->hoveredId != id && ctx->hoveredIdPrev == id; }

void SetActiveID(VexilContext* ctx, u32 id, VexilActiveItemType type, bool closePopups) {
  ctx->nextActiveItem.id = id;
  ctx->nextActiveItem.type = type;
  ctx->nextActiveItem.closePopups = closePopups;
  ctx->nextActiveItem.justActivated = id != 0;
  ctx->nextActiveButtons = HeldMouseButtons(ctx);
  ctx->redrawRequested = true;
}

void ReleaseActiveID(VexilContext* ctx) {
  ctx->nextActiveItem = VexilActiveItem{0, VexilActiveItemType::Background, false, false};
  ctx->nextActiveButtons = 0;
  ctx->redrawRequested = true;
}

u8 HeldMouseButtons(VexilContext* ctx) {
  const bool* down = ctx->io.mouseDown;
  return (u8)((down[0] ? 1 : 0) | (down[1] ? 2 : 0) | (down[2] ? 4 : 0));
}

void ReleaseActiveIDOnMouseUp(VexilContext* ctx, u32 id) {
  ReleaseActiveID(ctx);
  ctx->hotId = ctx->nextHotId = id;
  ctx->hoveredId = ctx->nextHoveredId = id;
  ctx->io.mouseDown[0] = false;
}

bool RectContains(TB::Rect rect, hmm_vec2 p) {
  return rect.x <= p.X && p.X < rect.x + rect.w && rect.y <= p.Y && p.Y < rect.y + rect.h;
}

bool ContainsCursor(VexilContext* ctx, TB::Rect rect) { return RectContains(rect, ctx->io.mousePos); }

// Button indices outside 0..2 are no button.
static bool VexilValidButton(int b) { return b >= 0 && b < 3; }

bool MouseJustWentDown(VexilContext* ctx, int b) {
  return VexilValidButton(b) && ctx->io.mouseDown[b] && !ctx->mouseDownPrev[b];
}

bool MouseJustWentUp(VexilContext* ctx, int b) {
  return VexilValidButton(b) && !ctx->io.mouseDown[b] && ctx->mouseDownPrev[b];
}

bool MouseJustWentDownInRegion(VexilContext* ctx, int b, TB::Rect rect) {
  return MouseJustWentDown(ctx, b) && ContainsCursor(ctx, rect);
}

bool MouseJustWentUpInRegion(VexilContext* ctx, int b, TB::Rect rect) {
  return MouseJustWentUp(ctx, b) && ContainsCursor(ctx, rect);
}

bool MouseJustWentDownAndUpInRegion(VexilContext* ctx, int b, TB::Rect rect) {
  return MouseJustWentUpInRegion(ctx, b, rect) && RectContains(rect, ctx->mousePressPos[b]);
}

bool IsKeyPressed(VexilContext* ctx, int key) {
  if (key < 0 || key >= VexilKey::Count) return false;
  int code = ctx->io.keyMap[key];
  // A key code the platform filled wrongly presses nothing.
  if (code < 0 || code >= (int)(sizeof(ctx->io.keysPressed) / sizeof(ctx->io.keysPressed[0]))) return false;
  return ctx->io.keysPressed[code];
}

void AbsSetRedrawAtTime(VexilContext* ctx, i64 ms) {
  if (ctx->redrawAtMs == 0 || ms < ctx->redrawAtMs) ctx->redrawAtMs = ms;
}

bool AbsRedrawAtInterval(VexilContext* ctx, i64& dueMs, f32 intervalSeconds) {
  // A due time of 0 fires now; merging it would wipe the times other timers
  // asked for.
  if (dueMs != 0) AbsSetRedrawAtTime(ctx, dueMs);
  if (ctx->nowMs < dueMs) return false;
  // A wild interval (NaN, negative, huge) is taken as none or a day.
  f32 ms = intervalSeconds * 1000.0f;
  if (!(ms > 0)) ms = 0;
  if (ms > 86400000.0f) ms = 86400000.0f;
  dueMs = ctx->nowMs + (i64)ms;
  // Ask for the next tick too, or a timer that fired would not be drawn again.
  if (dueMs != 0) AbsSetRedrawAtTime(ctx, dueMs);
  return true;
}

}  // namespace Vexil
