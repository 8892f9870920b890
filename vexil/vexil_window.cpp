// Windows: sizing, anchored placement, rects, background, scrollbars and
// content registration.
#include "vexil/vexil_window.h"

#include <float.h>
#include <stdio.h>
#include <string.h>

namespace {

inline f32 WinMin(f32 a, f32 b) { return a < b ? a : b; }
inline f32 WinMax(f32 a, f32 b) { return a > b ? a : b; }

// Cuts r at the right and bottom edges of clip.
void WinClipRightBottom(TB::Rect* r, const TB::Rect& clip) {
  // A rect that starts beyond the clip's edge ends up with a negative size: at x 120 against a
  // right edge of 100, w becomes -20.
  f32 right = clip.x + clip.w, bottom = clip.y + clip.h;
  if (r->x + r->w > right) r->w = right - r->x;
  if (r->y + r->h > bottom) r->h = bottom - r->y;
}

// Cuts r at the left and top edges of clip, keeping its right and bottom.
void WinClipLeftTop(TB::Rect* r, const TB::Rect& clip) {
  if (r->x < clip.x) {
    r->w -= clip.x - r->x;
    r->x = clip.x;
  }
  if (r->y < clip.y) {
    r->h -= clip.y - r->y;
    r->y = clip.y;
  }
}

// Side of the anchor an AutoPosition window is placed on.
struct WinPlacement {
  TB::Rect anchor;
  f32 pw, ph;          // size to place
  f32 limitX, limitY;  // the display less a margin of 8
  f32 fallbackX, fallbackY;
};

// Tests one side of the anchor and writes x and y only when the size fits there. A slot outside 0
// to 3 fits nowhere.
bool WinSlotFits(const WinPlacement& p, int slot, f32* x, f32* y) {
  const TB::Rect& a = p.anchor;
  switch (slot) {
    case 0:  // right
      if (p.pw <= p.limitX - (a.x + a.w) && p.ph <= p.limitY) {
        *x = a.x + a.w;
        *y = p.fallbackY;
        return true;
      }
      return false;
    case 1:  // below
      if (p.pw <= p.limitX && p.ph <= p.limitY - (a.y + a.h)) {
        *x = p.fallbackX;
        *y = a.y + a.h;
        return true;
      }
      return false;
    case 2:  // above
      if (p.pw <= p.limitX && p.ph <= a.y) {
        *x = p.fallbackX;
        *y = a.y - p.ph;
        return true;
      }
      return false;
    case 3:  // left
      if (p.pw <= a.x && p.ph <= p.limitY) {
        *x = a.x - p.pw;
        *y = p.fallbackY;
        return true;
      }
      return false;
  }
  return false;
}

// Places an AutoPosition window of size (w, h) beside the anchor given by
// (x, y, rw, rh), trying the remembered side first.
void WinPlaceBesideAnchor(VexilContext* ctx, VexilWindow* window, f32* x, f32* y, f32 rw, f32 rh, f32 w, f32 h) {
  using namespace VexilWindowFlags;
  WinPlacement p;
  // The anchor is narrowed by 5 at each end, so a window beside it overlaps the given rect a
  // little: for x 100 and width 80 it spans 105 to 175, and the right side starts at 175 instead
  // of 180.
  p.anchor = TB::Rect{*x + 5, *y, rw - 10, rh};
  VexilWindow* current = ctx->currentWindow;
  // Inside a popup the anchor is a full-height column as wide as the popup's content. That leaves
  // no room below or above for a window with any height, so it can only go to the right or left of
  // the whole popup.
  if (current && (current->flags & Popup))
    p.anchor = TB::Rect{current->contentRect.x, 0, current->contentRect.w, FLT_MAX};
  p.pw = w;
  p.ph = h;
  p.limitX = ctx->io.displayWidth - 8;
  p.limitY = ctx->io.displayHeight - 8;
  // Pulled back from the far edge but never below 0: with a limit of 792 and a width of 200, x 700
  // becomes 592.
  p.fallbackX = WinMax(0, WinMin(*x, p.limitX - p.pw));
  p.fallbackY = WinMax(0, WinMin(*y, p.limitY - p.ph));

  // The side used last time goes first, so the window does not jump between sides while that one
  // still fits. After it come right, below, above and left.
  int order[5] = {window->placementSlot, 0, 1, 2, 3};
  for (int i = 0; i < 5; ++i) {
    if (i == 0 && order[0] < 0) continue;
    f32 px, py;
    if (WinSlotFits(p, order[i], &px, &py)) {
      window->placementSlot = order[i];
      *x = px;
      *y = py;
      return;
    }
  }
  window->placementSlot = -1;
  f32 ax = *x;
  *x = WinMax(0, WinMin(ax + p.anchor.w, p.limitX - p.anchor.w));
  *y = WinMax(0, WinMin(*y + p.ph, p.limitY) - p.ph);
}

// Registers the content extent of r (content coordinates) in window.
void WinRegisterExtent(VexilWindow* window, const TB::Rect& r) {
  using namespace VexilWindowFlags;
  f32 right = r.x + r.w;
  if (right > window->contentSize.X) {
    // The bound must be read before contentSize grows. A fixed axis compares with the content
    // rect, an auto axis with the extent so far, so there any growth beyond 0.1 clears the flag.
    f32 bound = (window->flags & AutoWidth) ? window->contentSize.X : window->contentRect.w;
    window->contentSize.X = right;
    if (right > bound + 0.1f) window->fitsX = false;
  }
  f32 bottom = r.y + r.h;
  if (bottom > window->contentSize.Y) {
    f32 bound = (window->flags & AutoHeight) ? window->contentSize.Y : window->contentRect.h;
    window->contentSize.Y = bottom;
    if (bottom > bound + 0.1f) window->fitsY = false;
  }
}

// One scrollbar: the thumb is an item that drags the scroll position.
void Scrollbar(VexilContext* ctx, VexilWindow* window, bool vertical, f32 start, f32 visibleLength,
               f32 crossPosition, f32 contentLength, f32& scroll, f32& maxScroll, f32 mouse) {
  u32 id = Vexil::GetID(ctx, vertical ? "Vert" : "Horz");
  // The callers only ask when the content is longer than the visible part;
  // anything else (a window squeezed to nothing) has nothing to scroll.
  if (!(visibleLength > 0) || !(contentLength > visibleLength)) {
    scroll = 0;
    maxScroll = 0;
    return;
  }
  maxScroll = contentLength - visibleLength;
  if (scroll + visibleLength > contentLength) scroll = maxScroll;
  if (!(scroll > 0)) scroll = 0;  // from below too (and NaN)

  // The thumb takes the share of the track that the view takes of the content: 100 visible of 400
  // gives a thumb of 25 with 75 free, and a scroll of 150 out of 300 puts it 37.5 along.
  f32 thumbLength = visibleLength / contentLength * visibleLength;
  f32 free = visibleLength - thumbLength;
  f32 thumbStart = start + scroll / maxScroll * free;

  const VexilWindowStyle& style = window->style;
  f32 c = crossPosition + style.scrollbarGap, t = style.scrollbarWidth;
  TB::Rect track = vertical ? TB::Rect{c, start, t, visibleLength} : TB::Rect{start, c, visibleLength, t};
  TB::Rect thumb = vertical ? TB::Rect{c, thumbStart, t, thumbLength} : TB::Rect{thumbStart, c, thumbLength, t};

  // Sampled before the grab, so the frame of the press only records the offset and dragging starts
  // a frame later. The frame of the release still follows the mouse.
  bool wasActive = Vexil::IsActive(ctx, id);
  bool grabbed = false;
  if (Vexil::SetHot(ctx, thumb, id, false, true) && ctx->io.mouseDown[0]) {
    Vexil::SetActiveID(ctx, id, VexilActiveItemType::Widget, false);
    ctx->buttonRepeatAtMs = 0;
    grabbed = true;
  }
  if (Vexil::IsActive(ctx, id) && !ctx->io.mouseDown[0]) Vexil::ReleaseActiveIDOnMouseUp(ctx, id);
  if (grabbed) ctx->scrollbarGrabOffset = mouse - thumbStart;
  if (wasActive) {
    // The offset keeps the gripped point of the thumb under the mouse. With start 0, a thumb at
    // 37.5 gripped at 50 gives an offset of 12.5; the mouse at 65 then gives d 52.5, and with 75
    // free and a maxScroll of 300 a scroll of 210.
    f32 d = mouse - ctx->scrollbarGrabOffset - start;
    if (!(d > 0)) d = 0;
    if (d > free) d = free;
    thumbStart = start + d;
    scroll = d / free * maxScroll;
    if (vertical)
      thumb.y = thumbStart;
    else
      thumb.x = thumbStart;
  }
  if (style.scrollbarDraw) style.scrollbarDraw(ctx->userData, ctx, track, thumb, id);
}

}  // namespace

namespace Vexil {

// Later calls with the same ID find the same object, which is how content size, scroll and
// placement side carry over between frames.
VexilWindow* AddWindowIfNotAlreadyThere(VexilContext* ctx, u32 id) {
  if (VexilWindow* found = GetWindowFromID(ctx, id)) return found;
  VexilWindow* window = new VexilWindow(id, &ctx->renderer);
  ctx->windows.Push(window);
  ctx->createdWindow = window;
  return window;
}

// Works from what the window's previous frame measured: size, scrollbars and background use the
// old contentSize and fits flags, which are reset only at the end. It leaves a clip rect, an ID
// and, for popups and draw-on-top windows, a scissor stack for EndWindow to remove. A null window
// pushes nothing, so no EndWindow may be paired with it.
void BeginWindow(VexilContext* ctx, VexilWindow* window, TB::Rect rect, const char* name, u32 flags) {
  using namespace VexilWindowFlags;
  if (!window) return;
  // 1-3: name, flags, and what the next-window settings hand over.
  snprintf(window->name, sizeof(window->name), "%s", name ? name : "");
  // The next-window settings serve one window: they are reset as soon as they are taken, so
  // windows begun inside this one start from the defaults.
  window->userFlags = ctx->nextWindowUserFlags;
  ctx->nextWindowUserFlags = 0;
  window->flags = flags;
  window->begun = true;
  window->style = ctx->nextWindowStyle;
  ctx->nextWindowStyle = ctx->defaultWindowStyle;
  if (ctx->nextWindowContentSize.X != 0) window->contentSize.X = ctx->nextWindowContentSize.X;
  if (ctx->nextWindowContentSize.Y != 0) window->contentSize.Y = ctx->nextWindowContentSize.Y;
  ctx->nextWindowContentSize = HMM_Vec2(0, 0);

  const VexilWindowStyle& style = window->style;
  const bool popup = flags & Popup;
  const bool onTop = flags & DrawOnTop;
  const bool noPadding = flags & NoPadding;
  const bool autoWidth = flags & AutoWidth;
  bool autoHeight = flags & AutoHeight;
  const f32 sb = style.scrollbarGap + style.scrollbarWidth;
  const f32 padX = noPadding ? 0 : style.padding[0] + style.padding[2];
  const f32 padY = noPadding ? 0 : style.padding[1] + style.padding[3];

  // 4: size, on an auto axis from the content of the previous frame. With one
  // auto axis, room is kept for a scrollbar the fixed axis will need.
  f32 x = rect.x, y = rect.y, w = rect.w, h = rect.h;
  const hmm_vec2 content = window->contentSize;
  // With no content measured the size is 0, without padding, so the window takes no room on this
  // axis until content has been registered.
  if (autoWidth) w = content.X == 0 ? 0 : content.X + padX;
  if (autoHeight) h = content.Y == 0 ? 0 : content.Y + padY;
  // If the content was too tall for the fixed height, the vertical scrollbar will take sb from the
  // width; adding it here keeps the full width for the content. The 0.75 ignores small overshoots.
  if (autoWidth && !autoHeight && w != 0 && !(flags & NoScrollbarY) && content.Y > h - padY + 0.75f &&
      !window->fitsY)
    w += sb;
  if (autoHeight && !autoWidth && h != 0 && !(flags & NoScrollbarX) && content.X > w - padX + 0.75f &&
      !window->fitsX)
    h += sb;

  // 5: anchored placement.
  if (flags & AutoPosition) WinPlaceBesideAnchor(ctx, window, &x, &y, rect.w, rect.h, w, h);

  // 6: a nested window is content of its parent.
  VexilWindow* parent = ctx->currentWindow;
  // Popups and draw-on-top windows skip this: their rect is taken as display coordinates and does
  // not enlarge the parent's content.
  if (!popup && !onTop && parent) {
    TB::Rect placed = {x, y, w, h};
    RegisterAndConvertRect(ctx, &placed);
    x = placed.x;
    y = placed.y;
  }

  // 7: a popup reaching below the display gets a vertical scrollbar instead.
  const bool sizedNothing = w == 0 && h == 0;
  if (popup && y + h > ctx->io.displayHeight) {
    // With y 500 on a display 600 high, a popup of 200 is cut to 99.
    h = WinMax(0, ctx->io.displayHeight - 1 - y);
    w += sb;
    // Only the local copy changes. window->flags keeps AutoHeight, so WinRegisterExtent goes on
    // comparing with the extent so far and clears fitsY, without which step 15 would show no
    // scrollbar.
    autoHeight = false;
  }

  // 8: rects.
  window->outerRect = window->hoverRect = window->contentRect = TB::Rect{x, y, w, h};
  if (!noPadding && !sizedNothing)
    window->contentRect = TB::Rect{x + style.padding[0], y + style.padding[1], w - style.padding[0] - style.padding[2],
                                   h - style.padding[1] - style.padding[3]};
  // visibleRect is later clipped to the parent while contentRect is not, since that one is the
  // origin for converting content coordinates.
  window->visibleRect = window->contentRect;

  // 9: nesting.
  if (parent && !popup && !onTop) {
    if (parent->root && (parent->root->flags & Popup)) window->flags |= NestedInsidePopup;
    window->flags |= Nested;
    window->parent = parent;
    // Clipped on every side: a child scrolled out of its parent must not
    // take the mouse from what is drawn there.
    WinClipRightBottom(&window->hoverRect, parent->visibleRect);
    WinClipLeftTop(&window->hoverRect, parent->visibleRect);
    window->root = parent->root ? parent->root : parent;
    parent->children.Push(window);
    // The count restarts when the root itself begins, so nested windows are numbered 1, 2, 3 in
    // the order they begin, with the root at 0.
    window->root->nestedCount += 1;
    window->nestingOrder = window->root->nestedCount;
  } else {
    window->parent = nullptr;
    window->root = window;
    window->nestedCount = 0;
    window->nestingOrder = 0;
  }

  // 10-13: make it current.
  window->commandBuffer = &window->buffer;
  window->buffer.recording = true;
  ctx->currentBuffer = &window->buffer;
  ctx->currentWindow = window;
  ctx->windowStack.Push(window);
  // EndWindow goes by these flags and not by window->flags, so both stacks must grow and shrink
  // together.
  ctx->windowStackFlags.Push(flags & (Popup | DrawOnTop));
  if (popup || onTop) PushScissorStack(ctx);
  PushRectToCurrentScissorStack(ctx, window->hoverRect);
  // Pushed before the scrollbars ask for their IDs, whose names are the same in every window.
  PushID(ctx, (unsigned int)window->id);

  // 14: background, clipped to the hover rect.
  bool openedNow = ctx->popupOpenedThisFrame != 0 && window->id == ctx->popupOpenedThisFrame;
  bool emptyPopup = popup && window->contentSize.X == 0 && window->contentSize.Y == 0;
  if (!openedNow && !emptyPopup) {
    if (popup && style.popupBackgroundDraw)
      style.popupBackgroundDraw(ctx->userData, ctx, window);
    else if (style.windowBackgroundDraw)
      style.windowBackgroundDraw(ctx->userData, ctx, window);
  }

  // 15: scrollbars from the content of the previous frame.
  if (!(autoWidth && autoHeight)) {
    // Copied before the scrollbar strips are cut off, since the horizontal bar is still laid out
    // from the full size after the vertical one has narrowed contentRect.
    const f32 cw = window->contentRect.w, ch = window->contentRect.h;
    const hmm_vec2 size = window->contentSize;
    bool needY = size.Y > ch + 0.75f && !window->fitsY;
    bool needX = size.X > cw + 0.75f && !window->fitsX;
    // One scrollbar can bring on the other. With a rect of 100 by 100, sb 12 and content of 150 by
    // 95, the height fits until the horizontal bar leaves only 88. Registration against that
    // smaller rect clears fitsY, and the next begin adds the vertical bar.
    if (needX && !needY && size.Y > ch - sb && !window->fitsY)
      needY = true;
    else if (needY && !needX && size.X > cw - sb && !window->fitsX)
      needX = true;
    window->needScrollY = needY;
    window->needScrollX = needX;

    if (needY && !(flags & NoScrollbarY) && !autoHeight) {
      Scrollbar(ctx, window, true, window->contentRect.y, needX ? ch - sb : ch, window->contentRect.x + cw - sb,
                size.Y, window->scroll.Y, window->maxScroll.Y, ctx->io.mousePos.Y);
      window->visibleRect.w -= sb;
      window->contentRect.w -= sb;
    } else {
      // Without a bar the axis returns to its start, so a position set by SetYScroll on such a
      // window does not outlast this.
      window->scroll.Y = 0;
    }
    if (needX && !(flags & NoScrollbarX) && !autoWidth) {
      // Along the bottom edge of the content rect.
      Scrollbar(ctx, window, false, window->contentRect.x, needY ? cw - sb : cw, window->contentRect.y + ch - sb,
                size.X, window->scroll.X, window->maxScroll.X, ctx->io.mousePos.X);
      window->visibleRect.h -= sb;
      window->contentRect.h -= sb;
    } else {
      window->scroll.X = 0;
    }
  }

  // 16-18: the content is clipped to the visible rect, popups and draw-on-top
  // windows on a stack of their own.
  PopRectFromCurrentScissorStack(ctx);
  if (!popup && !onTop) {
    if (window->parent) {
      WinClipRightBottom(&window->visibleRect, window->parent->visibleRect);
      WinClipLeftTop(&window->visibleRect, window->parent->visibleRect);
    }
  } else {
    PopScissorStack(ctx);
    // Raises the depth PopupButton looks at, so a popup button inside this popup refers to the
    // next entry of the popup stack.
    if (popup) ctx->popupsBeingBuilt.Push(window);
    PushScissorStack(ctx);
  }
  PushRectToCurrentScissorStack(ctx, window->visibleRect);

  // 19: this frame's registration starts.
  window->contentSize = HMM_Vec2(0, 0);
  window->fitsX = !autoWidth;
  window->fitsY = !autoHeight;
}

void BeginWindow(VexilContext* ctx, VexilWindow* window, TB::Rect rect, u32 flags) {
  BeginWindow(ctx, window, rect, "", flags);
}

void BeginWindow(VexilContext* ctx, u32 id, TB::Rect rect, u32 flags) {
  BeginWindow(ctx, AddWindowIfNotAlreadyThere(ctx, id), rect, "", flags);
}

void BeginWindow(VexilContext* ctx, u32 id, TB::Rect rect, const char* name, u32 flags) {
  BeginWindow(ctx, AddWindowIfNotAlreadyThere(ctx, id), rect, name, flags);
}

void BeginWindow(VexilContext* ctx, TB::Rect rect, const char* name, u32 flags) {
  BeginWindow(ctx, AddWindowIfNotAlreadyThere(ctx, GetID(ctx, name)), rect, name, flags);
}

void EndWindow(VexilContext* ctx) {
  using namespace VexilWindowFlags;
  // An EndWindow without its BeginWindow is ignored.
  if (ctx->windowStack.size == 0) return;
  // The rect goes before the scissor stack, because it was pushed onto that stack.
  PopRectFromCurrentScissorStack(ctx);
  PopID(ctx);
  const u32 begun = ctx->windowStackFlags.size > 0 ? ctx->windowStackFlags.data[ctx->windowStackFlags.size - 1] : 0;
  if (begun & (Popup | DrawOnTop)) PopScissorStack(ctx);
  if ((begun & Popup) && ctx->popupsBeingBuilt.size > 0) ctx->popupsBeingBuilt.size--;
  ctx->windowStack.size--;
  if (ctx->windowStackFlags.size > 0) ctx->windowStackFlags.size--;
  if (ctx->windowStack.size > 0) {
    ctx->currentWindow = ctx->windowStack.data[ctx->windowStack.size - 1];
    ctx->currentBuffer = ctx->currentWindow->commandBuffer;
  } else {
    ctx->currentWindow = nullptr;
  }
}

VexilWindow* GetCurrentWindow(VexilContext* ctx) {
  return ctx->windowStack.size > 0 ? ctx->windowStack.data[ctx->windowStack.size - 1] : nullptr;
}

VexilWindow* GetWindowFromID(VexilContext* ctx, u32 id) {
  for (VexilWindow* window : ctx->windows)
    if (window->id == id) return window;
  return nullptr;
}

int GetWindowNamePrint(VexilContext* ctx, VexilWindow* window, char* buf, int size) {
  // With size 0 snprintf writes nothing and just returns the length the text needs. For other
  // sizes too the result is the full length, which can exceed what was stored.
  if (!buf || size < 0) size = 0;
  if (!window) return snprintf(buf, (size_t)size, "%d", -1);
  if (!window->root || window->root == window) return snprintf(buf, (size_t)size, "name: %s", window->name);
  return snprintf(buf, (size_t)size, "name: %s, root: %s", window->name, window->root->name);
}

// Replaces the whole style, so the setters below, which change one field each, have to be called
// after it.
void SetNextWindowStyle(VexilContext* ctx, VexilWindowStyle& style) { ctx->nextWindowStyle = style; }
void SetNextWindowScrollbarDrawFunction(VexilContext* ctx, WindowScrollbarDrawFunction fn) {
  ctx->nextWindowStyle.scrollbarDraw = fn;
}
void SetNextWindowBackgroundDrawFunction(VexilContext* ctx, WindowBackgroundDrawFunction fn) {
  ctx->nextWindowStyle.windowBackgroundDraw = fn;
}
void SetNextPopupBackgroundDrawFunction(VexilContext* ctx, WindowBackgroundDrawFunction fn) {
  ctx->nextWindowStyle.popupBackgroundDraw = fn;
}
void SetNextWindowUserFlags(VexilContext* ctx, u32 flags) { ctx->nextWindowUserFlags = flags; }
void SetNextWindowContentSize(VexilContext* ctx, hmm_vec2 size) { ctx->nextWindowContentSize = size; }

void RegisterAndConvertRect(VexilContext* ctx, TB::Rect* rect) {
  VexilWindow* window = ctx->currentWindow;
  if (!window || !rect) return;
  // Registered before the conversion, because the extent is kept in content coordinates. With
  // contentRect.x 50 and a scroll of 30, an x of 40 then becomes 60.
  WinRegisterExtent(window, *rect);
  rect->x += window->contentRect.x - window->scroll.X;
  rect->y += window->contentRect.y - window->scroll.Y;
}

// The same shift as in RegisterAndConvertRect, but the point is not registered and so does not
// enlarge the content.
hmm_vec2 RelWindowPosToAbsPos(VexilContext* ctx, hmm_vec2 p) {
  VexilWindow* window = ctx->currentWindow;
  if (!window) return p;
  return HMM_Vec2(p.X + window->contentRect.x - window->scroll.X, p.Y + window->contentRect.y - window->scroll.Y);
}

// Puts the bottom of the content registered so far at the fraction f of the view: with 500 of
// content and a view of 200, f 1 gives a scroll of 300 and f 0.5 gives 400.
void SetScrollHere(VexilContext* ctx, f32 f) {
  VexilWindow* window = ctx->currentWindow;
  if (!window) return;
  // May be negative here; the scrollbar clamps it at the next begin.
  window->scroll.Y = window->contentSize.Y - f * window->contentRect.h;
  // Rects converted earlier in this frame still used the old scroll, so another frame is needed to
  // show them in place.
  ctx->redrawRequested = true;
}

// Rects converted later in this frame already use the new value; it is limited to the valid range
// only when the vertical scrollbar next runs.
void SetYScroll(VexilContext* ctx, f32 y) {
  if (!ctx->currentWindow) return;
  ctx->currentWindow->scroll.Y = y;
  ctx->redrawRequested = true;
}

void SetXScroll(VexilContext* ctx, f32 x) {
  if (!ctx->currentWindow) return;
  ctx->currentWindow->scroll.X = x;
  ctx->redrawRequested = true;
}

bool IsWindowHovered(VexilContext* ctx, u32 id) { return ctx->hoveredWindow && ctx->hoveredWindow->id == id; }
bool IsWindowHovered(VexilContext* ctx, VexilWindow* window) { return window && IsWindowHovered(ctx, window->id); }

bool WasWindowJustHovered(VexilContext* ctx, u32 id) {
  // Having had no hovered window before counts as a change too.
  return IsWindowHovered(ctx, id) && (!ctx->hoveredWindowPrev || ctx->hoveredWindowPrev->id != id);
}
bool WasWindowJustHovered(VexilContext* ctx, VexilWindow* window) {
  return window && WasWindowJustHovered(ctx, window->id);
}

bool WasWindowJustUnhovered(VexilContext* ctx, u32 id) {
  return !IsWindowHovered(ctx, id) && ctx->hoveredWindowPrev && ctx->hoveredWindowPrev->id == id;
}
bool WasWindowJustUnhovered(VexilContext* ctx, VexilWindow* window) {
  return window && WasWindowJustUnhovered(ctx, window->id);
}

bool WasWindowJustCreated(VexilContext* ctx, VexilWindow* window) {
  return window && ctx->createdWindow == window;
}
bool WasWindowJustCreated(VexilContext* ctx, u32 id) {
  return id != 0 && ctx->createdWindow && ctx->createdWindow->id == id;
}

}  // namespace Vexil
