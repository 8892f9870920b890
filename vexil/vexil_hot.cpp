// The hot test of every item with its popup rules (submenu hover delay and
// safe triangle), and closing popups on a press outside them.
#include "base/ut_geometry.h"
#include "vexil/vexil_popup.h"

namespace {

inline f32 HotAbs(f32 v) { return v < 0 ? -v : v; }

// Whether the mouse heads from the menu item towards the submenu: inside the
// triangle from the previous mouse position to the submenu's near edge.
bool HotInsideSafeTriangle(VexilContext* ctx, VexilWindow* window, VexilWindow* submenu) {
  const TB::Rect& s = submenu->outerRect;
  bool toTheRight = s.x > window->outerRect.x;
  f32 nearX = toTheRight ? s.x : s.x + s.w;
  hmm_vec2 p = ctx->io.mousePos - ctx->mouseDelta;
  f32 tolerance = HotAbs(p.X - nearX) * 0.3f;
  if (tolerance < 5) tolerance = 5;
  if (tolerance > 30) tolerance = 30;
  hmm_vec2 a = HMM_Vec2(toTheRight ? p.X - 0.5f : p.X + 0.5f, p.Y);
  f32 top = s.y - tolerance, reach = p.Y - 100;
  hmm_vec2 b = HMM_Vec2(nearX, top > reach ? top : reach);
  hmm_vec2 c = HMM_Vec2(nearX, s.y + s.h);
  return utTriangleContainsPoint(a, b, c, ctx->io.mousePos);
}

}  // namespace

namespace Vexil {

bool SetHot(VexilContext* ctx, TB::Rect rect, u32 id, bool allowWhileActive, bool wholeWindow) {
  using namespace VexilWindowFlags;
  VexilWindow* window = ctx->currentWindow;
  VexilWindow* focused = ctx->focusedWindow;
  if (focused && focused != window) {
    if (ctx->activeItem.id != 0) ctx->popupDelayUntilMs = 0;
    const bool popupish = window && (window->flags & (Popup | NestedInsidePopup));
    if (ctx->hotId == id) {
      // Another item of the menu is hovered: the submenu's delay starts.
      if (ctx->pendingSubmenuOpenerId != 0 && ctx->pendingSubmenuOpenerId != id && ctx->popupDelayUntilMs == 0) {
        ctx->popupDelayUntilMs = ctx->nowMs + (i64)(ctx->submenuHoverDelay * 1000.0f);
        ctx->pendingSubmenuOpenerId = 0;
      }
      if (ctx->nowMs < ctx->popupDelayUntilMs) {
        AbsSetRedrawAtTime(ctx, ctx->popupDelayUntilMs);
      } else if (popupish) {
        ctx->insideSafeTriangle = false;
        VexilWindow* s = focused;
        if ((ctx->submenuOpenerId == 0 || ctx->submenuOpenerId != id) && ctx->submenuWindow &&
            focused != ctx->hoveredWindow) {
          if (HotInsideSafeTriangle(ctx, window, ctx->submenuWindow)) {
            ctx->insideSafeTriangle = true;
          } else {
            // The submenus above the menu being built close.
            ClosePopupToLevel(ctx, ctx->popupsBeingBuilt.size);
            ctx->insideSafeTriangle = false;
            ctx->popupDelayUntilMs = 0;
            s = ctx->focusedWindow;
          }
        }
        if (s == ctx->hoveredWindow) ctx->insideSafeTriangle = false;
        ctx->popupDelayUntilMs = 0;
      }
    }
    // While a popup has the focus, items of ordinary windows are never hot.
    if (!popupish) return false;
  }

  if (window != ctx->hoveredContentWindow && !(wholeWindow && window == ctx->hoveredWindow)) return false;
  if (!RectContains(rect, ctx->io.mousePos)) return false;
  ctx->nextHoveredId = id;
  if (ctx->activeItem.id != 0 && !allowWhileActive) return false;
  ctx->nextHotId = id;
  return true;
}

void ClosePopupsOnPressOutside(VexilContext* ctx) {
  using namespace VexilWindowFlags;
  Array<VexilWindow*>& stack = ctx->popupStack;
  if (!ctx->activeItem.justActivated || !ctx->activeItem.closePopups) return;
  if (stack.size == 0 || ctx->popupOpenedThisFrame != 0) return;
  if (stack.data[stack.size - 1]->flags & ModalPopup) return;

  VexilWindow* hovered = ctx->hoveredWindow;
  VexilWindow* target = nullptr;
  if (hovered && (hovered->flags & Popup))
    target = hovered;
  else if (hovered && (hovered->flags & NestedInsidePopup))
    target = hovered->root;
  if (!target) {
    stack.Clear();
    return;
  }
  for (i32 i = 0; i < stack.size - 1; ++i) {
    if (stack.data[i] == target) {
      // The popups above the pressed one close.
      ctx->focusedWindow = stack.data[i];
      stack.size = i + 1;
      return;
    }
  }
}

}  // namespace Vexil
