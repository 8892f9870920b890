// The frame cycle: Begin rolls the input and item state over and begins the
// application window; End draws the windows and settles the active item and
// the popups.
#include "vexil/vexil_context.h"

namespace {

// The application window's ID is the number 4, not a hash.
const u32 kApplicationWindowId = 4;

}  // namespace

namespace Vexil {

void Begin(VexilContext* ctx) {
  VexilIO& io = ctx->io;
  // 1: the mouse delta is zero on the first frame back from outside.
  bool outside = MouseIsOutside(io.mousePos) || MouseIsOutside(ctx->mousePosPrev);
  ctx->mouseDelta = outside ? HMM_Vec2(0, 0) : io.mousePos - ctx->mousePosPrev;
  ctx->mousePosPrev = io.mousePos;

  // 2-4
  ctx->tabHandled = false;
  ctx->frameCount += 1;
  ctx->createdWindow = nullptr;
  ctx->redrawRequested = false;
  ctx->time += io.deltaTime;
  ctx->redrawAtSeconds = 0;
  ctx->redrawAtMs = 0;
  ctx->hoveredWindowPrev = ctx->hoveredWindow;
  ctx->currentWindow = nullptr;
  ctx->hoveredWindow = nullptr;
  ctx->hoveredContentWindow = nullptr;
  for (int b = 0; b < 3; ++b)
    if (io.mouseDown[b] && !ctx->mouseDownPrev[b]) ctx->mousePressPos[b] = io.mousePos;

  // Pushes the previous frame's GUI code left unpaired are dropped here, so
  // one mistake cannot grow the stacks frame after frame.
  ctx->windowStack.Clear();
  ctx->windowStackFlags.Clear();
  ctx->popupsBeingBuilt.Clear();
  if (ctx->idStack.size > 1) ctx->idStack.size = 1;
  while (ctx->scissorStacks.size > 1) {
    ctx->scissorStacks.data[ctx->scissorStacks.size - 1].Clear();
    ctx->scissorStacks.size--;
  }
  if (ctx->scissorStacks.size == 1) ctx->scissorStacks.data[0].Clear();
  ctx->scissorEnabled = false;

  // 5-6
  PickHoveredWindow(ctx);
  ScrollHoveredWindowByWheel(ctx);

  // 7
  for (VexilWindow* window : ctx->windows) {
    window->begun = false;
    window->drawn = false;
    window->children.Clear();
    window->buffer.used = 0;
    window->buffer.count = 0;
    window->buffer.recording = false;
    window->popupParent = nullptr;
  }

  // 8-9
  ctx->focusedWindow = ctx->popupStack.size > 0 ? ctx->popupStack.data[ctx->popupStack.size - 1] : nullptr;
  ctx->activeItem = ctx->nextActiveItem;
  ctx->activeButtons = ctx->nextActiveButtons;
  ctx->nextActiveItem.justActivated = false;
  ctx->hotId = ctx->nextHotId;
  ctx->hoveredId = ctx->nextHoveredId;
  ctx->nextHotId = ctx->nextHoveredId = 0;
  ctx->cursorRequest = 0;
  ctx->nextWindowContentSize = HMM_Vec2(0, 0);

  // 10-12
  ctx->renderer.StartFrame(io.displayWidth, io.displayHeight, io.displayScale);
  ctx->overlayBuffer.renderer = &ctx->renderer;
  ctx->overlayBuffer.recording = true;
  BeginWindow(ctx, AddWindowIfNotAlreadyThere(ctx, kApplicationWindowId),
              TB::Rect{0, 0, io.displayWidth, io.displayHeight}, "ApplicationWindow", ctx->defaultWindowFlags);
}

void End(VexilContext* ctx) {
  VexilIO& io = ctx->io;
  // 1: the application window, and any window the GUI code left open.
  while (ctx->windowStack.size > 0) EndWindow(ctx);

  // 2-5
  if (ctx->popupDelayUntilMs < ctx->nowMs) ctx->popupDelayUntilMs = 0;
  ctx->textInputHasFocus = ctx->focusedTextInput != 0;
  DrawWindows(ctx);
  FlushOverlay(ctx);

  // 6: a press on no item makes the background active.
  if (io.mouseDown[0]) {
    if (ctx->nextActiveItem.id == 0 && ctx->nextHotId == 0) {
      VexilWindow* hovered = ctx->hoveredWindow;
      bool closePopups = !hovered || !(hovered->flags & VexilWindowFlags::NeverClosesPopup);
      ctx->nextActiveItem = VexilActiveItem{1, VexilActiveItemType::Background, closePopups, true};
      ctx->nextActiveButtons = 1;
      if (hovered) ctx->focusedWindow = hovered;
      ctx->redrawRequested = true;
    }
  } else {
    ctx->dragSourceId = 0;
    ctx->dragPayloadKind = 0;
    ctx->dragPayloadValue = 0;
  }
  // An active item ends with the buttons that made it active (a right-button
  // press lasts while the right button is held), unless this frame already
  // released it or made another item active.
  u8 buttons = ctx->activeButtons ? ctx->activeButtons : 1;
  if (ctx->activeItem.id != 0 && ctx->nextActiveItem.id == ctx->activeItem.id &&
      !(HeldMouseButtons(ctx) & buttons))
    ReleaseActiveID(ctx);

  // 7
  ClosePopupsOnPressOutside(ctx);

  // 8: roll over.
  ctx->popupOpenedThisFrame = 0;
  ctx->activeIdPrev = ctx->activeItem.id;
  ctx->hotIdPrev = ctx->hotId;
  ctx->hoveredIdPrev = ctx->hoveredId;
  ctx->focusedTextInputPrev = ctx->focusedTextInput;
  for (int b = 0; b < 3; ++b) ctx->mouseDownPrev[b] = io.mouseDown[b];

  // 9: the per-frame input is consumed.
  io.mouseWheel = 0;
  for (int i = 0; i < 4; ++i) io.typedChars[i] = 0;
  for (bool& pressed : io.keysPressed) pressed = false;
  io.mouseDoubleClicked = false;

  ctx->renderer.EndFrame();
}

}  // namespace Vexil
