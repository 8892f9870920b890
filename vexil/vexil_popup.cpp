// The popup stack: opening, beginning and closing popups and submenus.
#include "vexil/vexil_popup.h"

namespace {

// The popup depth: popups begun and not yet ended.
inline i32 PopupDepth(VexilContext* ctx) { return ctx->popupsBeingBuilt.size; }

// The popup at the current depth when the stack reaches it.
VexilWindow* PopupAtDepth(VexilContext* ctx) {
  i32 d = PopupDepth(ctx);
  return ctx->popupStack.size > d ? ctx->popupStack.data[d] : nullptr;
}

// Flags of a popup begun from the current window: a popup opened inside a
// popup is a submenu of it.
u32 PopupBeginFlags(VexilContext* ctx, VexilWindow* popup, u32 flags) {
  using namespace VexilWindowFlags;
  VexilWindow* current = ctx->currentWindow;
  if (current && (current->flags & (Popup | NestedInsidePopup))) {
    popup->popupParent = current;
    return flags | Popup | ChildPopup;
  }
  // A top-level anchored popup tries the side below its anchor first.
  if (flags & AutoPosition) popup->placementSlot = 1;
  return flags | Popup;
}

}  // namespace

namespace Vexil {

VexilWindow* OpenPopup(VexilContext* ctx, u32 id) {
  if (ctx->nowMs < ctx->popupDelayUntilMs) return nullptr;
  const i32 d = PopupDepth(ctx);
  const bool wereOpen = ctx->popupStack.size > 0;
  if (wereOpen) {
    // Every popup at level d and above closes. The popup being built may
    // itself have been closed already: then the top of the stack keeps focus.
    if (d >= 1)
      ctx->focusedWindow = ctx->popupStack.data[(d <= ctx->popupStack.size ? d : ctx->popupStack.size) - 1];
    else
      ctx->focusedWindow = ctx->popupStack.data[0]->parent;
    if (ctx->popupStack.size > d) ctx->popupStack.size = d;
  }
  VexilWindow* popup = AddWindowIfNotAlreadyThere(ctx, id);
  popup->contentSize = HMM_Vec2(0, 0);
  ctx->popupOpenedThisFrame = id;
  ctx->popupStack.Push(popup);
  ctx->focusedWindow = popup;
  ctx->redrawRequested = true;
  if (wereOpen && ctx->submenuOpenerId != 0 && ctx->nowMs > ctx->popupDelayUntilMs && !ctx->insideSafeTriangle) {
    ctx->pendingSubmenuOpenerId = ctx->submenuOpenerId;
    ctx->submenuWindow = popup;
  }
  return popup;
}

bool BeginPopup(VexilContext* ctx, u32 id, TB::Rect rect, const char* name, u32 flags) {
  VexilWindow* popup = PopupAtDepth(ctx);
  if (!popup || popup->id != id) return false;
  BeginWindow(ctx, popup, rect, name, PopupBeginFlags(ctx, popup, flags));
  return true;
}

bool BeginPopup(VexilContext* ctx, u32 id, TB::Rect rect, u32 flags) { return BeginPopup(ctx, id, rect, "", flags); }

bool BeginRightClickPopup(VexilContext* ctx, u32 itemId, u32 popupId, TB::Rect& rect, const char* name) {
  using namespace VexilWindowFlags;
  // Reopened every frame while the button is held, so the popup follows the
  // mouse and shows after the release. Once open it has the focus and the
  // item is no longer hot, so the hold itself keeps it following.
  if (!ctx->io.mouseDown[1]) {
    if (ctx->rightClickFollowId == popupId) ctx->rightClickFollowId = 0;
  } else if (ctx->hotId == itemId || (ctx->rightClickFollowId == popupId && IsPopupOpen(ctx, popupId))) {
    rect = TB::Rect{ctx->io.mousePos.X, ctx->io.mousePos.Y, 0, 0};
    if (OpenPopup(ctx, popupId)) ctx->rightClickFollowId = popupId;
  }
  VexilWindow* popup = PopupAtDepth(ctx);
  if (!popup || popup->id != popupId) return false;
  ctx->nextWindowStyle = ctx->defaultWindowStyle;
  ctx->nextWindowStyle.padding[0] = 0;
  ctx->nextWindowStyle.padding[2] = 0;
  BeginWindow(ctx, popup, rect, name, PopupBeginFlags(ctx, popup, AutoPosition | AutoHeight | AutoWidth));
  return true;
}

bool BeginRightClickPopup(VexilContext* ctx, u32 itemId, u32 popupId, TB::Rect& rect) {
  return BeginRightClickPopup(ctx, itemId, popupId, rect, "RightPopup");
}

bool IsPopupOpen(VexilContext* ctx, u32 id) {
  VexilWindow* popup = PopupAtDepth(ctx);
  return popup && popup->id == id;
}

VexilWindow* GetPopupFromID(VexilContext* ctx, u32 id) {
  for (VexilWindow* popup : ctx->popupStack)
    if (popup->id == id) return popup;
  return nullptr;
}

bool DidPopupMenuJustOpen(VexilContext* ctx, u32 id) { return ctx->popupOpenedThisFrame == id; }

void ClosePopupToLevel(VexilContext* ctx, int n) {
  Array<VexilWindow*>& stack = ctx->popupStack;
  if (n < 0) n = 0;
  // Nothing is open at level n or above: nothing closes.
  if (stack.size <= n) return;
  ctx->focusedWindow = n >= 1 ? stack.data[n - 1] : stack.data[0]->parent;
  stack.size = n;
}

void CloseTopPopupOnly(VexilContext* ctx) {
  if (ctx->popupStack.size > 0) ClosePopupToLevel(ctx, ctx->popupStack.size - 1);
}

void ClosePopup(VexilContext* ctx, u32 id) {
  // The named popup closes together with the submenus open above it.
  if (IsPopupOpen(ctx, id)) ClosePopupToLevel(ctx, PopupDepth(ctx));
}

void CloseCurrentPopup(VexilContext* ctx) {
  using namespace VexilWindowFlags;
  const i32 d = PopupDepth(ctx);
  Array<VexilWindow*>& stack = ctx->popupStack;
  if (d == 0 || stack.size < d) return;
  if (ctx->popupsBeingBuilt.data[d - 1]->id != stack.data[d - 1]->id) return;
  // Down the chain of submenus to the first popup that is not one.
  i32 k = d - 1;
  while (k >= 1 && (stack.data[k]->flags & ChildPopup)) k--;
  ClosePopupToLevel(ctx, k);
}

void SetMinimumPopupSize(VexilContext* ctx, f32 w, f32 h) {
  // Registered only; the rect itself is thrown away.
  TB::Rect extent = {0, 0, w, h};
  RegisterAndConvertRect(ctx, &extent);
}

}  // namespace Vexil
